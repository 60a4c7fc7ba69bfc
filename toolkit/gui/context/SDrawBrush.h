// SPDX-License-Identifier: MIT
// A fill: a solid colour (style -1) or a stippled second colour. Brushes are
// shared through the process-wide brush list.
#pragma once

namespace vexa {
namespace gui {
namespace context {

class SDrawBitmap;

class SDrawBrush {
public:
    // The brush owns `stipple`.
    SDrawBrush(int colour, int style, SDrawBitmap* stipple) : stipple(stipple), style(style), colour(colour) {}
    ~SDrawBrush();
    SDrawBrush(const SDrawBrush&) = delete;
    SDrawBrush& operator=(const SDrawBrush&) = delete;

    // What the brush paints with, and the key the shared list finds it by.
    int Effective() const { return style == -1 ? colour : secondColour; }

    SDrawBitmap* stipple;
    int style;
    int colour;
    int secondColour = 0;
};

}  // namespace context
}  // namespace gui
}  // namespace vexa
