// SPDX-License-Identifier: MIT
// A control's mouse and key state, kept by the event dispatch.
#pragma once

namespace vexa {
namespace gui {
namespace context {

// Indices of SInput::state.
enum SMouseEntry {
    kEntered = 0,
    kMoving = 1,
    kLeft = 2,
    kLeftDown = 3,
    kRightDown = 4,
    kMiddleDown = 5,
    kReleased = 6,
    kLeftDouble = 7,
    kRightDouble = 8,
    kMiddleDouble = 9,
    kWheel = 13,
    kWheelUp = 14,
    kWheelDown = 15,
    kInside = 16,
    kCaptured = 17,
    kTracking = 19,
    kAlt = 20,
    kShift = 21,
    kControl = 22,
    kStateEntries = 23,
};

class SInput {
public:
    SInput() { Reset(); }
    virtual ~SInput() = default;

    void Reset() {
        x = y = -1;
        dx = dy = 0;
        for (bool& entry : state) entry = false;
        lastButton = 0;
        lastPressTime = 0;
        keyState = 0;
    }

    int reserved = 0;
    int x = -1;
    int y = -1;
    int dx = 0;
    int dy = 0;
    bool state[kStateEntries] = {};
    int lastButton = 0;
    int lastPressTime = 0;
    int reserved2 = -1;
    int keyState = 0;
};

}  // namespace context
}  // namespace gui
}  // namespace vexa
