// SPDX-License-Identifier: MIT
// Mix-in for widgets that outline themselves in a colour of their own while
// the pointer is over them, one colour for the off state and one for on.
#pragma once

namespace vexa {
namespace gui {

class SIHoverable {
public:
    SIHoverable() = default;
    virtual ~SIHoverable() = default;

    // The first argument is the colour for the off state.
    virtual void SetHoverColours(int off, int on) {
        hoverColourOff = off;
        hoverColourOn = on;
    }

    int hoverColourOn = 0;
    int hoverColourOff = 0;
};

}  // namespace gui
}  // namespace vexa
