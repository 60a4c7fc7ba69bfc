// SPDX-License-Identifier: MIT
// The mapping from an X keysym to the toolkit's key code and class; keypad
// keys give the same codes as the main keys they copy.
#include "toolkit/gui/SKeyTable.h"

#include <X11/keysym.h>

namespace vexa {
namespace gui {

int KeyCodeFor(KeySym keysym, int& keyClass) {
    // keyClass is written before each group is tried, so on return it matches the group that
    // matched; digits and the punctuation below keep class 0.
    keyClass = kKeyClassPlain;
    // Digits become their ASCII character: XK_7 gives 7 + 48 = 55.
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<int>(keysym - XK_0) + 48;
    // Keypad digits give the same codes as the main digits, so XK_KP_7 also gives 55.
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<int>(keysym - XK_KP_0) + 48;
    // F1 to F24 and keypad F1 to F4 keep their own keysym as code, so the two sets stay distinct,
    // and only the class marks them as function keys.
    if ((keysym >= XK_F1 && keysym <= XK_F24) || (keysym >= XK_KP_F1 && keysym <= XK_KP_F4)) {
        keyClass = kKeyClassFunction;
        return static_cast<int>(keysym);
    }
    // Printable keys and their keypad twins give their ASCII character, from space 32 to '=' 61.
    switch (keysym) {
        case XK_space: case XK_KP_Space: return 32;
        case XK_asterisk: case XK_KP_Multiply: return 42;
        case XK_plus: case XK_KP_Add: return 43;
        case XK_comma: case XK_KP_Separator: return 44;
        case XK_minus: case XK_KP_Subtract: return 45;
        case XK_period: case XK_KP_Decimal: return 46;
        case XK_slash: case XK_KP_Divide: return 47;
        case XK_equal: case XK_KP_Equal: return 61;
        default: break;
    }
    keyClass = kKeyClassEditing;
    switch (keysym) {
        case XK_Return: case XK_KP_Enter: return 0;
        case XK_Escape: return 1;
        case XK_Tab: case XK_KP_Tab: return 2;
        case XK_BackSpace: return 3;
        case XK_Delete: case XK_KP_Delete: return 4;
        case XK_Insert: case XK_KP_Insert: return 5;
        case XK_Up: case XK_KP_Up: return 6;
        case XK_Down: case XK_KP_Down: return 7;
        case XK_Left: case XK_KP_Left: return 8;
        case XK_Right: case XK_KP_Right: return 9;
        case XK_Prior: case XK_KP_Prior: return 10;
        case XK_Next: case XK_KP_Next: return 11;
        case XK_Home: case XK_KP_Home: return 12;
        case XK_End: case XK_KP_End: return 13;
        case XK_Caps_Lock: return 14;
        case XK_Print: return 15;
        case XK_Pause: case XK_Break: return 16;
        default: break;
    }
    keyClass = kKeyClassModifier;
    switch (keysym) {
        case XK_Shift_L: case XK_Shift_R: return kKeyShift;
        case XK_Control_L: case XK_Control_R: return kKeyControl;
        case XK_Alt_L: case XK_Alt_R: return kKeyAlt;
        default: break;
    }
    // Without this reset an unmapped keysym would come back with class 3 left over from the
    // modifier switch.
    keyClass = kKeyClassPlain;
    return static_cast<int>(keysym);
}

}  // namespace gui
}  // namespace vexa
