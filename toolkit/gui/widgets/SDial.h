// SPDX-License-Identifier: MIT
// The value dial: a small box showing an integer that the user changes by
// dragging vertically (upward raises it), by middle-clicking its right half
// (one up) or left half (one down), or with the wheel.
// Drags can be stepped: one unit per travel of more than a threshold, one
// threshold for the left button and one for the right. Drawing goes through
// the off-screen buffer of SControllable.
#pragma once

#include <vector>

#include "toolkit/gui/widgets/SControllable.h"

namespace vexa {
namespace gui {

template <class T>
class SDial;

template <>
class SDial<int> : public SControllable<int, false> {
public:
    SDial() = default;
    SDial(SGlobals* globals, SControl* parent, unsigned id, const char* name, int style, int x, int y,
          int w, int h, int hostWindow, bool flag);
    ~SDial() override;

    void Draw(const Rectangle& r) override;
    void DrawOutlines(const Rectangle& r) override;
    void MouseStateChanged(bool* state, int index) override;
    void MousePosChanged(int dx, int dy) override;

    virtual void DrawHandle();
    virtual void DrawValue();
    // Stores the value unclipped and redraws on a change; sends nothing.
    bool SetValue(int v, bool notify) override;
    virtual int Value2Index(int) { return 0; }
    virtual int Index2Value(int) { return 0; }

    // With stepped drags one unit needs more than the threshold's travel.
    void SetSteppedDrag(bool on) { steppedDrag = on; }
    void SetDragThresholds(int left, int right) {
        leftThreshold = left;
        rightThreshold = right;
    }
    // Texts shown instead of the number, indexed by the value; table 0 is
    // consulted before table 1.
    void SetTextTable(int table, const std::vector<Text>& texts, bool on);
    // The value drawn in `colour` instead of the label colour.
    void SetMarkedValue(int v, int colour, bool on) {
        markedValue = v;
        markedColour = colour;
        markedOn = on;
    }

    bool steppedDrag = false;
    int leftThreshold = 0;
    int rightThreshold = 0;
    std::vector<Text> textTable[2];
    bool textTableOn[2] = {false, false};
    int markedValue = 0;
    int markedColour = 0;
    bool markedOn = false;

private:
    // One unit per travel beyond `threshold` from the drag origin.
    void SteppedDrag(int dy, int y, int threshold);
    // The text the value is shown as.
    Text ValueText();
};

}  // namespace gui
}  // namespace vexa
