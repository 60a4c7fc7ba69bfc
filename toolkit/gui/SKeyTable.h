// SPDX-License-Identifier: MIT
// The toolkit's key numbering: printable keys by their character, editing
// and cursor keys by small codes of class 4, modifiers by codes of class 3,
// function keys by their keysym with class 5, anything else by its keysym.
#pragma once

#include <X11/X.h>

namespace vexa {
namespace gui {

enum SKeyClass {
    kKeyClassPlain = 0,
    kKeyClassModifier = 3,
    kKeyClassEditing = 4,
    kKeyClassFunction = 5,
};

// Key codes of the modifier keys.
enum SModifierKey { kKeyShift = 17, kKeyControl = 18, kKeyAlt = 19 };

int KeyCodeFor(KeySym keysym, int& keyClass);

}  // namespace gui
}  // namespace vexa
