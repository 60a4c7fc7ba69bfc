// SPDX-License-Identifier: MIT
// The tooltip window of an owner window: one borderless window on the root,
// shared by all the owner's controls, that shows a control's SToolTipData
// next to it with an arrow pointing at it. It also switches the tooltips of
// all its controls on and off together, and draws a small indicator of
// that switch where its owner asks.
#pragma once

#include <vector>

#include "toolkit/gui/SControl.h"
#include "toolkit/gui/widgets/SToolTipData.h"

namespace vexa {
namespace gui {

namespace context {
class SDrawFont;
class SDrawing;
}  // namespace context

class SWindow;

class SToolTip : public SControl {
public:
    // Creates the window as a child control of `owner` and registers it
    // there; the owner deletes it. The flag is not used.
    explicit SToolTip(SWindow* owner, bool = false);
    ~SToolTip() override;

    // Sizes the window to the record, moves it to the screen point and shows
    // it; nothing for null data.
    virtual void Open(SToolTipData* data, const Point& position);
    // Sizes the window to the record without moving or showing it.
    bool SetData(SToolTipData* data);
    virtual void Close();
    void MouseStateChanged(bool* state, int index) override;
    // Sets every client's tooltip state bit and the indicator colour.
    void EnableTooltips(bool on);
    void ToggleTooltips();
    // The 9 x 9 switch indicator: red while tooltips are on, blue while off.
    void DrawTiprect(context::SDrawing* drawing);
    void Draw(const Rectangle& r) override;

    // Adds a control whose tooltip this window serves, once.
    void AddClient(SControl* control);
    // A record going away: closes the tip if it shows that record and stops
    // serving its control.
    void Forget(SToolTipData* record);

    SWindow* owner;
    SToolTipData* data = nullptr;
    context::SDrawFont* textFont = nullptr;
    context::SDrawFont* secondFont = nullptr;
    // (The owner's SGlobals are SControl::globals.)
    bool isShown = false;
    int textColour;
    int labelFlags = 0;
    bool highlightFirstLine = true;
    int firstLineColour;
    int arrowColour;
    bool roundShape = false;
    bool secondLineFont = false;
    // Set by the placement when the tip had to go to the opposite side.
    bool flipped = false;
    std::vector<SControl*> clients;
    Rectangle indicatorRect{1, 1, 10, 10};
    int indicatorColour;
    bool tooltipsEnabled = false;

private:
    // Window size for the record, and the rounded shape renewed to fit it.
    void FitTo(SToolTipData* record);
    void DrawArrow(int w, int h);
};

}  // namespace gui
}  // namespace vexa
