// SPDX-License-Identifier: MIT
// The command event labels, image labels and push buttons send for a press:
// type 3, first value 1, second value by button.
#pragma once

#include "toolkit/gui/SControl.h"

namespace vexa {
namespace gui {

enum SPressValue { kPressLeft = 1, kPressRight = 3, kPressMiddle = 2 };

// The second value for a mouse-state code of a press or double press (3/7
// left, 4/8 right, 5/9 middle); 0 for any other code.
inline int PressValue(int code) {
    switch (code) {
    case 3:
    case 7:
        return kPressLeft;
    case 4:
    case 8:
        return kPressRight;
    case 5:
    case 9:
        return kPressMiddle;
    default:
        return 0;
    }
}

inline void SendCommand(SControl* source, int value2) {
    source->SendEvent(kEventCommand, 1, value2, 0.0f, nullptr, source, nullptr);
}

// Sends the command event of a press code; nothing for other codes.
inline void SendPress(SControl* source, int code) {
    if (int value2 = PressValue(code)) SendCommand(source, value2);
}

}  // namespace gui
}  // namespace vexa
