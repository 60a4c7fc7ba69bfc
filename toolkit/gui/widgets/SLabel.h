// SPDX-License-Identifier: MIT
// A multi-line text label: the text is split into lines at newlines and laid
// out as one block aligned in the control (SetLabel, RedrawLabel), drawn in
// the enabled or disabled colour, optionally over a rounded background with
// an outline (style flag kStyleRounded). Presses are reported to listeners as
// command events (type 3, first value 1, second 1/3/2 for left/right/middle).
#pragma once

#include <vector>

#include "toolkit/data/datastring.h"
#include "toolkit/gui/SWindow.h"
#include "toolkit/gui/widgets/SPress.h"

namespace vexa {
namespace gui {
namespace context {
class SDrawFont;
}

template <bool B>
class SLabel;

template <>
class SLabel<false> : public SWindow {
public:
    using Text = data::datastring<32, char>;

    SLabel() = default;
    SLabel(SGlobals* globals, SControl* parent, unsigned id, const char* name, int style, int x,
           int y, int w, int h, int hostWindow, bool flag);
    ~SLabel() override;

    void Draw(const Rectangle& r) override;
    void DrawOutlines(const Rectangle& r) override;
    void MouseStateChanged(bool* state, int code) override;
    Text& GetLabel() override { return label; }
    void SetAlignment(int flags) override { alignment = flags; }
    void SetLabelOffset(Point& offset) override { labelOffset = offset; }
    // Stores the colour; an on/off change repaints the outline.
    void Highlight(bool on, int colour, int, int) override;
    // Resizes, then lays the stored lines out again for the new size.
    void SetSize(int w, int h) override;

    virtual void SetLabelColours(int enabled, int disabled);
    // The enabled colour while Enabled(), else the disabled colour.
    virtual int GetLabelColour();
    // Without a font nothing is stored or laid out.
    virtual void SetLabel(const char* text);
    virtual void SetLabel(const Text& text);
    virtual void SetLabel(const char* text, context::SDrawFont* newFont, int flags);
    virtual void SetLabel(const Text& text, context::SDrawFont* newFont, int flags);
    // Places the stored block again for the current size and alignment.
    virtual void RedrawLabel();
    virtual void SetLabelOffset(const Point& offset) { labelOffset = offset; }
    virtual void SetLabelRounding(int corner) { rounding = corner; }
    virtual void DrawLabel();

    // Lines are drawn turned by 90 degrees while set.
    void SetVertical(bool on) { vertical = on; }

    context::SDrawFont* font = nullptr;
    int textSize = 10;
    Text label;
    std::vector<Text> lines;
    std::vector<Rectangle> lineBoxes;
    int blockWidth = 1;
    int blockHeight = 1;
    int labelColour = 0;
    int labelColourDisabled = 0;
    Point labelOffset{0, 0};
    int alignment = 0;
    bool vertical = false;
    int rounding = 7;
    bool highlighted = false;
    int highlightColour = 0;

protected:
    // The whole control in its own coordinates.
    Rectangle Box() const { return Rectangle(0, 0, client.Width(), client.Height()); }
    // Draws the stored lines in their boxes with the current font and text
    // colour.
    void DrawLines();
    // Draws one text over `box`, turned when vertical.
    void DrawLine(Text& text, const Rectangle& box);
    // Applies the first shared pen of `colour`.
    void ApplyPen(int colour);
    // Outline of `box` in the current pen: rounded with kStyleRounded.
    void Outline(const Rectangle& box);
    // Applies the shared pen and brush of the current background and fills
    // `box` rounded.
    void FillRounded(const Rectangle& box);

private:
    // Steps 8 and 9 of the layout: places the measured block and splits it
    // into one band per line.
    void PlaceBlock();
};

}  // namespace gui
}  // namespace vexa
