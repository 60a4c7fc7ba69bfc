// SPDX-License-Identifier: MIT
// Allocating pixels in the default colour map of screen 0, black when it is
// full, for SCOL and the small fixed palette.
#include "toolkit/gui/context/SColour.h"

#include <X11/Xlib.h>

#include "toolkit/globals.h"

namespace vexa {
namespace gui {

namespace {

// Allocates 16-bit components; black when the colour map is full.
int Allocate(Display* display, unsigned short r, unsigned short g, unsigned short b) {
    XColor colour{};
    colour.red = r;
    colour.green = g;
    colour.blue = b;
    colour.flags = 1;
    if (!XAllocColor(display, XDefaultColormap(display, 0), &colour))
        return static_cast<int>(BlackPixel(display, 0));
    return static_cast<int>(colour.pixel);
}

}  // namespace

int SCOL(int r, int g, int b) {
    Display* display = CurrentDisplay();
    if (!display) return 0;
    return Allocate(display, static_cast<unsigned short>(r << 8), static_cast<unsigned short>(g << 8),
                    static_cast<unsigned short>(b << 8));
}

namespace context {

SColourListSimple::SColourListSimple() {
    pixels.reserve(8);
    Display* display = CurrentDisplay();
    if (!display) return;
    static const unsigned short table[8][3] = {
        {0xFF00, 0xFF00, 0xFF00}, {0, 0, 0xFF00},      {0xFF00, 0xFF00, 0}, {0xFF00, 0, 0},
        {0xFF00, 0, 0xFF00},      {0, 0xFF00, 0xFF00}, {0x8000, 0xFF00, 0}, {0xFF00, 0xEC00, 0xC800},
    };
    for (const auto& c : table) pixels.push_back(Allocate(display, c[0], c[1], c[2]));
}

}  // namespace context
}  // namespace gui
}  // namespace vexa
