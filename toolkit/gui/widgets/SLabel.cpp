// SPDX-License-Identifier: MIT
// Splitting a label into lines and measuring them in its font, placing the
// block by the alignment flags, and drawing the text, rounded background and
// outline; presses go to listeners as commands.
#include "toolkit/gui/widgets/SLabel.h"

#include <algorithm>
#include <cstring>

#include "toolkit/globals.h"
#include "toolkit/gui/SStaticData.h"
#include "toolkit/gui/context/SDrawing.h"

namespace vexa {
namespace gui {

// Only forwards to SWindow; the font, colours and alignment keep their defaults until set, and
// nothing is laid out before SetLabel runs with a font.
SLabel<false>::SLabel(SGlobals* globals, SControl* parent, unsigned id, const char* name, int style,
                      int x, int y, int w, int h, int hostWindow, bool flag)
    : SWindow(globals, parent, id, name, style, x, y, w, h, hostWindow, flag) {}

SLabel<false>::~SLabel() {
    // Dispatch must end before the lines and boxes it draws from go.
    Retire();
}

// Stores both colours; GetLabelColour chooses between them at each draw, so changing them shows at
// the next repaint.
void SLabel<false>::SetLabelColours(int enabled, int disabled) {
    labelColour = enabled;
    labelColourDisabled = disabled;
}

int SLabel<false>::GetLabelColour() {
    return Enabled() ? labelColour : labelColourDisabled;
}

// Font and alignment are stored before the text so that the layout in SetLabel(text) measures with
// the new font; a null font leaves the label and its lines as they were.
void SLabel<false>::SetLabel(const char* text, context::SDrawFont* newFont, int flags) {
    font = newFont;
    alignment = flags;
    SetLabel(text);
}

void SLabel<false>::SetLabel(const Text& text, context::SDrawFont* newFont, int flags) {
    font = newFont;
    alignment = flags;
    SetLabel(text);
}

void SLabel<false>::SetLabel(const Text& text) {
    SetLabel(text.Data());
}

namespace {

// Width and height of one line as the label measures it: the extents'
// overall width and the font's ascent + descent.
void Measure(context::SDrawFont* font, const char* text, std::size_t length, int& width, int& height) {
    width = height = 0;
    // A null font, a font without metrics or a zero length leave both sizes at zero.
    if (!font || !font->record || length == 0) return;
    int direction = 0, ascent = 0, descent = 0;
    XCharStruct overall{};
    XTextExtents(font->record, text, static_cast<int>(length), &direction, &ascent, &descent, &overall);
    width = overall.width;
    // The height comes from the font and not from these characters, so every non-empty line in one
    // font counts the same height.
    height = font->record->ascent + font->record->descent;
}

}  // namespace

void SLabel<false>::SetLabel(const char* text) {
    if (!font) return;
    // The text may be our own label's buffer (SetLabel(GetLabel())).
    Text fresh;
    // A null text becomes an empty label.
    if (text) fresh.Append(text);
    label = fresh;
    lines.clear();
    lineBoxes.clear();
    const char* all = label.Data();
    // A single line takes the whole control as its box; blockWidth and blockHeight are not updated
    // on this path.
    if (!std::strchr(all, '\n')) {
        lines.push_back(label);
        lineBoxes.push_back(Box());
        return;
    }

    // Empty lines count in the height although they are not drawn: each
    // takes the height of the last non-empty line before the first of them
    // (or of "W"), fixed once.
    int width = 0, height = 0, recent = 0, empty = -1;
    // Example with line height 12: "ab\n\ncd" counts 12 + 12 + 12 = 36. A trailing newline leaves
    // `start` on the terminator, so it counts as one more empty line.
    for (const char* start = all;;) {
        const char* end = std::strchr(start, '\n');
        const std::size_t length = end ? static_cast<std::size_t>(end - start) : std::strlen(start);
        if (length > 0) {
            int w = 0, h = 0;
            Measure(font, start, length, w, h);
            width = std::max(width, w);
            height += h;
            recent = h;
        } else {
            if (empty < 0) {
                int w = 0;
                empty = recent;
                // A text that starts with empty lines has no earlier height, so the height of "W"
                // is used.
                if (recent == 0) Measure(font, "W", 1, w, empty);
            }
            height += empty;
        }
        if (!end) break;
        start = end + 1;
    }
    blockWidth = width;
    blockHeight = height;
    // The drawn lines come from Tokenize with these separators, while the height above comes from
    // the newline scan alone.
    label.Tokenize(lines, "\n\t\r");
    PlaceBlock();
}

void SLabel<false>::RedrawLabel() {
    // Nothing is laid out before SetLabel has run with a font.
    if (!font || lines.empty()) return;
    lineBoxes.clear();
    if (!std::strchr(label.Data(), '\n')) {
        lineBoxes.push_back(Box());
        return;
    }
    PlaceBlock();
}

void SLabel<false>::PlaceBlock() {
    const int w = client.Width();
    const int h = client.Height();
    int x = 0, y = 0, settled = 0;
    // With right alignment, x and `settled` put the block at the right and bottom edges. With
    // neither right nor left, both centre it. Left keeps 0 for both. Example: a 100 x 40 control
    // and a 60 x 20 block centred give x = 20 and y = 10. A block larger than the control gives
    // negative offsets.
    if (alignment & context::kAlignRight) {
        x = w - blockWidth;
        settled = h - blockHeight;
    } else if (!(alignment & context::kAlignLeft)) {
        x = (w - blockWidth) >> 1;
        settled = (h - blockHeight) >> 1;
    }
    // Bottom alone keeps the position the horizontal rule chose.
    if (alignment & context::kAlignTop)
        y = 0;
    else if (alignment & context::kAlignBottom)
        y = settled;
    else
        y = (h - blockHeight) >> 1;

    const Rectangle block(x, y, x + blockWidth, y + blockHeight);
    const int n = static_cast<int>(lines.size());
    // One line takes the whole block.
    if (n == 1) {
        lineBoxes.push_back(block);
        return;
    }
    // Example: blockHeight 37 and 3 lines give a step of 12, so the bands are 0–12 and 12–24, and
    // the last band 24–37 takes the remainder. With no lines, no boxes are made.
    const int step = n > 0 ? blockHeight / n : 0;
    for (int k = 0; k < n; ++k) {
        const int bottom = k == n - 1 ? block.bottom : block.top + (k + 1) * step;
        lineBoxes.emplace_back(block.left, block.top + k * step, block.right, bottom);
    }
}

// The colour is stored even when the state is unchanged, so the next outline draw uses it without
// a repaint.
void SLabel<false>::Highlight(bool on, int colour, int, int) {
    highlightColour = colour;
    if (on == highlighted) return;
    highlighted = on;
    RefreshOutlines();
}

void SLabel<false>::SetSize(int w, int h) {
    SControl::SetSize(w, h);
    // The new client size changes the alignment offsets, so the block is placed again.
    RedrawLabel();
}

void SLabel<false>::MouseStateChanged(bool* state, int code) {
    SWindow::MouseStateChanged(state, code);
    // Only press and double-press codes send a command; other codes only update the state.
    SendPress(this, code);
}

void SLabel<false>::ApplyPen(int colour) {
    drawing->SetPen(statdata.pens.FindColour(colour));
}

void SLabel<false>::Outline(const Rectangle& box) {
    if (style & kStyleRounded)
        drawing->DrawRoundedRect(box, rounding, rounding);
    else
        drawing->DrawRect(box);
}

// Pen and brush both take the background colour, so the rounded edge blends into the fill.
void SLabel<false>::FillRounded(const Rectangle& box) {
    const int colour = drawing->GetBackgroundColour();
    drawing->SetPen(statdata.pens.FindColour(colour));
    drawing->SetBrush(statdata.FindBrush(colour));
    drawing->FillRoundedRect(box, rounding, rounding);
}

void SLabel<false>::DrawLine(Text& text, const Rectangle& box) {
    if (vertical)
        drawing->DrawVerticalLabel(text, box, 8, alignment, labelOffset, false, false, nullptr);
    else
        drawing->DrawLabel(text, box, alignment, labelOffset);
}

void SLabel<false>::DrawLines() {
    // Only lines that have a box are drawn.
    const std::size_t n = std::min(lines.size(), lineBoxes.size());
    for (std::size_t k = 0; k < n; ++k) DrawLine(lines[k], lineBoxes[k]);
}

void SLabel<false>::DrawLabel() {
    if (lines.empty() || !font || !drawing) return;
    drawing->SetFont(font);
    const int colour = GetLabelColour();
    drawing->SetTextColour(colour, false);
    ApplyPen(colour);
    DrawLines();
}

// Without kStyleRounded, the base control draws the frame and no outline is drawn here. With it,
// the background, fill and text come first, and the outline is drawn last so that nothing covers
// it.
void SLabel<false>::Draw(const Rectangle&) {
    if (!drawing) return;
    const Rectangle box = Box();
    if (!(style & kStyleRounded)) {
        SControl::Draw(box);
        DrawLabel();
        return;
    }
    drawing->DrawBackground(box, true);
    FillRounded(box);
    DrawLabel();
    DrawOutlines(box);
}

void SLabel<false>::DrawOutlines(const Rectangle& box) {
    if (!drawing) return;
    int colour = highlightColour;
    // While highlighted, the highlight colour is drawn even without kStyleOutline. Otherwise the
    // frame colour is drawn only with that style.
    if (!highlighted) {
        if (!(style & kStyleOutline)) return;
        colour = drawing->GetFrameColour(Enabled(), false);
    }
    ApplyPen(colour);
    Outline(box);
}

}  // namespace gui
}  // namespace vexa
