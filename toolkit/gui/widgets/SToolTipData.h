// SPDX-License-Identifier: MIT
// One control's tooltip content: drawable objects laid out once, when the
// help text is set, with the box around them, and where the tip sits
// relative to the pointer (separately for a tip placed on the flipped side).
#pragma once

#include <vector>

#include "toolkit/data/datastring.h"
#include "toolkit/gui/SControl.h"
#include "toolkit/gui/widgets/SDrawObject.h"

namespace vexa {
namespace gui {

class SToolTip;

class SToolTipData {
public:
    using Point = math::geom::Point<int, 2>;
    using Rectangle = math::geom::Rectangle<int, 2>;
    using Text = data::datastring<32, char>;

    // `direction` is the side of the control the tip goes to: 0 above,
    // 1 right, 2 below, 3 left.
    SToolTipData(SToolTip* tooltip, SControl* control, int direction);
    // Deletes the objects. A tooltip window still showing this record
    // closes and forgets it, and stops serving the control.
    ~SToolTipData();
    SToolTipData(const SToolTipData&) = delete;
    SToolTipData& operator=(const SToolTipData&) = delete;

    // Takes ownership of `object`.
    void AddObject(SDrawObject* object, unsigned flags);
    // One line of text in `box`, in the tooltip window's colours and text
    // font.
    void AddText(const char* text, Rectangle& box, unsigned flags);
    void AddText(const char* text, const Rectangle& box, unsigned flags);
    // Lays out a help text of one or more lines ("\n") centred in a label
    // with room for the pointer arrow; returns Calculate()'s result.
    int AddLabel(const char* text, unsigned flags);
    int AddLabel(Text& text, unsigned flags);
    int AddLabel(const Text& text, unsigned flags);
    // Recomputes the box around all objects and widens every object to a
    // grown box; 0 while there are no objects (the box is then kept).
    int Calculate();
    // The offset in use: the flipped one while the window is flipped.
    void SetOffset(const Point& p, bool = false);
    Point* GetOffset();
    void Close();

    int TextWidth() const { return right - left; }
    int TextHeight() const { return bottom - top; }

    SToolTip* tooltip;
    SControl* control;
    std::vector<SDrawObject*> objects;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    Point offset;
    Point flippedOffset;
    std::vector<Text> lines;
    std::vector<Rectangle> lineBoxes;
    int direction;
    int labelWidth = 16;
    int labelHeight = 16;
};

}  // namespace gui
}  // namespace vexa
