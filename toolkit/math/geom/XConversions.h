// SPDX-License-Identifier: MIT
// Conversions between the toolkit's geometry and Xlib's 16-bit records.
#pragma once

#include <X11/Xlib.h>

#include "toolkit/math/geom/Point.h"
#include "toolkit/math/geom/Rectangle.h"

namespace vexa {
namespace gui {

using Point = math::geom::Point<int, 2>;
using Rectangle = math::geom::Rectangle<int, 2>;

// Coordinates are truncated to 16 bits.
inline XPoint S2POINT(const Point& p) {
    XPoint x;
    x.x = static_cast<short>(p.x);
    x.y = static_cast<short>(p.y);
    return x;
}

inline XRectangle S2RECT(const Rectangle& r) {
    XRectangle x;
    x.x = static_cast<short>(r.left);
    x.y = static_cast<short>(r.top);
    x.width = static_cast<unsigned short>(r.right - r.left);
    x.height = static_cast<unsigned short>(r.bottom - r.top);
    return x;
}

inline Point POINT2S(const XPoint& p) {
    return Point(p.x, p.y);
}

// x and y are signed, width and height unsigned.
inline Rectangle RECT2S(const XRectangle& r) {
    return Rectangle(r.x, r.y, r.x + static_cast<int>(r.width), r.y + static_cast<int>(r.height));
}

}  // namespace gui
}  // namespace vexa
