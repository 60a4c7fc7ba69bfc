// SPDX-License-Identifier: MIT
// Readable test output for the toolkit's geometry.
#pragma once

#include <ostream>

#include "toolkit/math/geom/Rectangle.h"

namespace vexa {
namespace math {
namespace geom {

template <typename T>
void PrintTo(const Rectangle<T, 2>& r, std::ostream* out) {
    *out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

template <typename T>
void PrintTo(const Point<T, 2>& p, std::ostream* out) {
    *out << "(" << p.x << ", " << p.y << ")";
}

}  // namespace geom
}  // namespace math
}  // namespace vexa
