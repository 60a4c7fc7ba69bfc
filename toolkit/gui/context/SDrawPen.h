// SPDX-License-Identifier: MIT
// A line style: width, solid or dashed, and a pixel. Pens are shared through
// the process-wide pen list; a drawing context only points at one.
#pragma once

namespace vexa {
namespace gui {
namespace context {

class SDrawPen {
public:
    SDrawPen(int colour, int width, bool dashed) : width(width), dashed(dashed), colour(colour) {}

    int width;
    bool dashed;
    int colour;
};

}  // namespace context
}  // namespace gui
}  // namespace vexa
