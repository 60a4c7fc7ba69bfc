// SPDX-License-Identifier: MIT
// Text turned by 90 degrees or any angle. X core fonts cannot turn, so the
// text is rendered unturned into a one-bit pixmap, read back, turned
// (STextTurn.cpp) and painted by filling a rectangle through the result as
// a stipple, in the colour of the device's GC.
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>

#include "toolkit/globals.h"
#include "toolkit/gui/context/SDrawing.h"
#include "toolkit/gui/context/STextTurn.h"

namespace vexa {
namespace gui {
namespace context {

namespace {

// A one-bit image over a copy of `plane`'s bits (or zeroed), most
// significant byte and bit first; XDestroyImage frees the copy.
XImage* BitImage(Display* display, const SBitPlane& plane) {
    const size_t bytes = plane.bits.size();
    // At least one byte is allocated, so an empty plane still gets a buffer. When XCreateImage
    // succeeds the image owns the bits, and XDestroyImage frees them.
    char* bits = static_cast<char*>(std::calloc(bytes ? bytes : 1, 1));
    if (!bits) return nullptr;
    if (bytes) std::memcpy(bits, plane.bits.data(), bytes);
    XImage* image = XCreateImage(display, DefaultVisual(display, DefaultScreen(display)), 1, XYBitmap, 0,
                                 bits, static_cast<unsigned>(plane.width),
                                 static_cast<unsigned>(plane.height), 8, plane.rowBytes);
    if (!image) {
        std::free(bits);
        return nullptr;
    }
    // The orders are set after creation and XInitImage is run again, so X's image functions read
    // the bits in the plane's most-significant-first layout.
    image->byte_order = MSBFirst;
    image->bitmap_bit_order = MSBFirst;
    XInitImage(image);
    return image;
}

}  // namespace

void SDrawing::DrawVerticalLabel(const char* text, Rectangle box, int, int flags, const Point& offset,
                                 bool, bool, const char*) {
    // The angle, the two flags and the trailing string are ignored; the text always takes the
    // quarter-turn path.
    if (CanDrawText(text)) Turned(text, box, 90, true, flags, offset);
}

void SDrawing::DrawVerticalLabel(Text& text, Rectangle box, int angle, int flags, const Point& offset,
                                 bool a, bool b, const char* c) {
    DrawVerticalLabel(text.Data(), box, angle, flags, offset, a, b, c);
}

void SDrawing::DrawRotatedText(const char* text, Rectangle box, int angle, int flags,
                               const Point& offset) {
    if (!CanDrawText(text)) return;
    while (angle > 359) angle -= 360;
    while (angle < -359) angle += 360;
    if (angle == 0) {
        DrawLabel(text, box, flags, offset);
        return;
    }
    // The general turn gets a box one pixel larger on each side.
    Turned(text, Rectangle(box.left - 1, box.top - 1, box.right + 1, box.bottom + 1), angle, false, flags,
           offset);
}

void SDrawing::DrawRotatedText(Text& text, Rectangle box, int angle, int flags, const Point& offset) {
    DrawRotatedText(text.Data(), box, angle, flags, offset);
}

void SDrawing::Turned(const char* text, Rectangle box, int angle, bool vertical, int flags,
                      const Point& offset) {
    Display* display;
    GC deviceGc;
    Drawable drawable;
    if (!Target(display, deviceGc, drawable)) return;
    const int length = static_cast<int>(std::strlen(text));
    int direction = 0, ascent = 0, descent = 0;
    XCharStruct overall{};
    // The width comes from the string's extents and the height from the font, as in
    // GetTextDimensions.
    XTextExtents(font->record, text, length, &direction, &ascent, &descent, &overall);
    const int w = overall.width;
    const int h = font->record->ascent + font->record->descent;
    if (w <= 0 || h <= 0) return;

    GC drawGc = XCreateGC(display, drawable, 0, nullptr);
    // The temporary GC copies the function, plane mask and both colours, so the stippled fill
    // follows SetLogic and the current colour without changing the device GC's fill style.
    XCopyGC(display, deviceGc, GCFunction | GCPlaneMask | GCForeground | GCBackground, drawGc);

    // Render unturned: the quarter turn samples the bare w x h text, the
    // general turn a copy padded by a pixel on each side.
    SBitPlane source = vertical ? SBitPlane(w, h, ((w - 1) >> 3) + 1)
                                : SBitPlane(w + 2, h + 2, ((w + 1) >> 3) + 1);
    // For example, with w = 30 and h = 14 the quarter-turn plane is 30 x 14 with 4 bytes a row,
    // and the clear is 31 x 15; X clips it to the pixmap.
    const int clearW = vertical ? w + 1 : w + 3;
    const int clearH = vertical ? h + 1 : h + 3;
    Pixmap renderPixmap = XCreatePixmap(display, DefaultRootWindow(display),
                                        static_cast<unsigned>(source.width),
                                        static_cast<unsigned>(source.height), 1);
    XGCValues values{};
    values.background = 0;
    values.font = font->record->fid;
    // Background 0 and the font id are set. The foreground is 0 for the clear and 1 for the text,
    // so the set bits are exactly the glyph pixels.
    GC renderGc = XCreateGC(display, renderPixmap, GCBackground | GCFont, &values);
    XSetForeground(display, renderGc, 0);
    XFillRectangle(display, renderPixmap, renderGc, 0, 0, static_cast<unsigned>(clearW),
                   static_cast<unsigned>(clearH));
    XSetForeground(display, renderGc, 1);
    XDrawString(display, renderPixmap, renderGc, 0, font->record->ascent, text, length);
    // The image is built over a zeroed copy of the plane, filled from the pixmap, then copied
    // back. If BitImage fails, the plane stays zero and nothing is painted.
    if (XImage* image = BitImage(display, source)) {
        XGetSubImage(display, renderPixmap, 0, 0, static_cast<unsigned>(source.width),
                     static_cast<unsigned>(source.height), 1, XYPixmap, image, 0, 0);
        std::memcpy(source.bits.data(), image->data, source.bits.size());
        XDestroyImage(image);
    }

    const SBitPlane turned = vertical ? TurnQuarter(source) : TurnAngle(source, angle);
    // The turned plane's width and height set the size of the stipple and of the final fill.
    Pixmap stipple = XCreatePixmap(display, DefaultRootWindow(display), static_cast<unsigned>(turned.width),
                                   static_cast<unsigned>(turned.height), 1);
    if (XImage* image = BitImage(display, turned)) {
        XPutImage(display, stipple, renderGc, image, 0, 0, 0, 0, static_cast<unsigned>(turned.width),
                  static_cast<unsigned>(turned.height));
        XDestroyImage(image);
    }
    // The render GC and pixmap are freed once their bits have been read back.
    XFreeGC(display, renderGc);
    XFreePixmap(display, renderPixmap);

    // With a stippled fill, only pixels under set stipple bits are painted, in drawGc's
    // foreground; all other pixels are left as they were.
    XSetFillStyle(display, drawGc, FillStippled);
    XSetStipple(display, drawGc, stipple);
    if (!vertical)
        XSetForeground(display, deviceGc, static_cast<unsigned long>(static_cast<unsigned>(textNormal)));

    box.Offset(offset.x, offset.y);
    int x, y;
    // Alignment works as in Label, but with the turned size. For example, a box from 0 to 100 and
    // a turned width of 20 centre at 40.
    if (flags & kAlignLeft)
        x = box.left;
    else if (flags & kAlignRight)
        x = box.right - turned.width;
    else
        x = box.left + ((box.right - box.left - turned.width) >> 1);
    if (flags & kAlignTop)
        y = box.top;
    else if (flags & kAlignBottom)
        y = box.bottom - turned.height;
    else
        y = box.top + ((box.bottom - box.top - turned.height) >> 1);
    // Moves the stipple's origin to the fill corner so the pattern's (0, 0) lines up with (x, y);
    // otherwise it would tile from the drawable's origin.
    XSetTSOrigin(display, drawGc, x, y);
    XFillRectangle(display, drawable, drawGc, x, y, static_cast<unsigned>(turned.width),
                   static_cast<unsigned>(turned.height));
    // Only the temporary GC and the stipple are freed; the device GC keeps its own fill style.
    XFreeGC(display, drawGc);
    XFreePixmap(display, stipple);
}

}  // namespace context
}  // namespace gui
}  // namespace vexa
