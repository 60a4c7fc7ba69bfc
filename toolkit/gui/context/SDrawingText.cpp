// SPDX-License-Identifier: MIT
// Text at a point, aligned in a box, and measured.
#include <cstring>

#include "toolkit/globals.h"
#include "toolkit/gui/context/SDrawing.h"

namespace vexa {
namespace gui {
namespace context {

bool SDrawing::CanDrawText(const char* text) const {
    // Needs a font, the font's record, and a non-empty string.
    return font && font->record && text && text[0];
}

void SDrawing::DrawText(const char* text, int x, int y) {
    Display* d;
    GC gc;
    Drawable w;
    if (!CanDrawText(text) || !Target(d, gc, w)) return;
    // y is the text's top, but X draws at the baseline, so the ascent is added. For example, y =
    // 10 with ascent 12 puts the baseline at 22.
    XDrawString(d, w, gc, x, y + font->record->ascent, text, static_cast<int>(std::strlen(text)));
}

void SDrawing::DrawText(const char* text, const Point& p) {
    DrawText(text, p.x, p.y);
}

void SDrawing::DrawText(Text& text, int x, int y) {
    Display* d;
    GC gc;
    Drawable w;
    // One less than Length() characters are drawn. For example, Length() 6 draws 5. A result below
    // 1 draws nothing.
    const int length = static_cast<int>(text.Length()) - 1;
    if (length < 1 || !CanDrawText(text.Data()) || !Target(d, gc, w)) return;
    XDrawString(d, w, gc, x, y + font->record->ascent, text.Data(), length);
}

void SDrawing::DrawText(Text& text, const Point& p) {
    DrawText(text, p.x, p.y);
}

void SDrawing::Label(const char* text, int length, Rectangle box, int flags, const Point& offset) {
    Display* d;
    GC gc;
    Drawable w;
    if (length < 1 || !CanDrawText(text) || !Target(d, gc, w)) return;
    // box is a copy, so the offset does not change the caller's rectangle.
    box.Offset(offset.x, offset.y);
    const int ascent = font->record->ascent;
    const int descent = font->record->descent;
    int baseline;
    // Top alignment puts the baseline one ascent below box.top, and bottom alignment puts it one
    // descent above box.bottom. Otherwise it is centred: top 0, bottom 20, ascent 10 give 0 + 5 +
    // 10 - 1 = 14.
    if (flags & kAlignTop)
        baseline = box.top + ascent;
    else if (flags & kAlignBottom)
        baseline = box.bottom - descent;
    else
        baseline = box.top + (ascent >> 1) + ((box.bottom - box.top) >> 1) - 1;
    int x;
    // Left alignment skips measuring. For centring, left 0, right 100 and width 30 give 50 - 15 =
    // 35.
    if (flags & kAlignLeft) {
        x = box.left;
    } else {
        const int width = XTextWidth(font->record, text, length);
        x = (flags & kAlignRight) ? box.right - width
                                  : box.left + ((box.right - box.left) >> 1) - (width >> 1);
    }
    XDrawString(d, w, gc, x, baseline, text, length);
}

void SDrawing::DrawLabel(const char* text, Rectangle box, int flags, const Point& offset) {
    if (text) Label(text, static_cast<int>(std::strlen(text)), box, flags, offset);
}

void SDrawing::DrawLabel(Text& text, Rectangle box, int flags, const Point& offset) {
    Label(text.Data(), static_cast<int>(text.Length()) - 1, box, flags, offset);
}

void SDrawing::DrawLabelRect(const char* text, const Rectangle& box, int colour, const Point& offset) {
    Display* display = CurrentDisplay();
    GC gc = device ? device->Get() : nullptr;
    if (!display || !gc) return;
    // Only the GC is changed; the context's foreground slot still holds its earlier value after
    // this call.
    XSetForeground(display, gc, static_cast<unsigned long>(static_cast<unsigned>(colour)));
    FillRect(box);
    // The box colour is still the foreground; the text takes the context's
    // normal text colour so that it shows on the box.
    XSetForeground(display, gc, static_cast<unsigned long>(static_cast<unsigned>(textNormal)));
    // With flags 0 neither bit of either pair is set, so the text is centred both ways in the same
    // box.
    DrawLabel(text, box, 0, offset);
}

void SDrawing::DrawLabelRect(Text& text, const Rectangle& box, int colour, const Point& offset) {
    DrawLabelRect(text.Data(), box, colour, offset);
}

void SDrawing::GetTextDimensions(const char* text, int* width, int* height, SDrawFont* measured) {
    int w = 0, h = 0;
    // Measures with the font passed in, not the current font. The height comes from the font's
    // metrics rather than the string's extents, so every string in a font gets the same height.
    if (text && text[0] && measured && measured->record) {
        int direction = 0, ascent = 0, descent = 0;
        XCharStruct overall{};
        XTextExtents(measured->record, text, static_cast<int>(std::strlen(text)), &direction, &ascent,
                     &descent, &overall);
        w = overall.width;
        h = measured->record->ascent + measured->record->descent;
    }
    if (width) *width = w;
    if (height) *height = h;
}

}  // namespace context
}  // namespace gui
}  // namespace vexa
