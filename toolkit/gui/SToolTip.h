// Tooltips, as far as controls and the event dispatch use them: the window
// that shows a control's record next to it, the record with its text box and
// offsets, and the placement of the tip around the control.
//
// The record's text layout (measured lines and drawable objects) and the
// tooltip window's drawing, fonts and switching on and off come with the
// widget work; until then a record keeps its label text and a zero text box.
#pragma once

#include <vector>

#include "toolkit/data/datastring.h"
#include "toolkit/gui/SControl.h"

namespace vexa {
namespace gui {

class SWindow;
class SToolTipData;

class SToolTip : public SControl {
public:
    explicit SToolTip(SWindow* owner, bool = false);
    ~SToolTip() override;

    // Shows `data` at a screen point: sized to its text box, moved, mapped.
    virtual void Open(SToolTipData* data, const Point& position);
    virtual void Close();
    // Adds a control whose tooltip this window serves, once.
    void AddClient(SControl* control);

    SWindow* owner;
    SToolTipData* data = nullptr;
    bool isShown = false;
    bool roundShape = false;
    // Set by the placement when the tip had to go to the opposite side.
    bool flipped = false;
    std::vector<SControl*> clients;
};

class SToolTipData {
public:
    SToolTipData(SToolTip* tooltip, SControl* control, int direction);

    // Keeps the text; measuring and laying it out is the widget work's.
    int AddLabel(const char* text, unsigned flags);
    // The offset in use: the flipped one while the window is flipped.
    Point* GetOffset();
    void SetOffset(const Point& p, bool = false);
    void Close();

    int TextWidth() const { return right - left; }
    int TextHeight() const { return bottom - top; }

    SToolTip* tooltip;
    SControl* control;
    int left = 0, top = 0, right = 0, bottom = 0;
    Point offset;
    Point flippedOffset;
    int direction;
    int labelWidth = 16;
    int labelHeight = 16;
    data::datastring<32, char> text;
};

// Where a tip of text box textW x textH goes for a control of w x h whose
// window origin lies at `origin` on the root window: above (mode 0), right
// (1), below (2) or left (3), flipped to the other side when it would leave
// `screen`; `flipped` tells whether it was. The record's offset (its flipped
// offset for a flipped tip) is added last.
Point PlaceTooltip(int mode, int w, int h, int textW, int textH, const Point& origin,
                   const Rectangle& screen, const Point& offset, const Point& flippedOffset,
                   bool& flipped);

}  // namespace gui
}  // namespace vexa
