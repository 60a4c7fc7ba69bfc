// SPDX-License-Identifier: MIT
// The toolkit's integer rectangles, kept as corners: width = right - left.
// Containment includes the right and bottom edges, as the toolkit's hit and
// monitor tests expect.
#pragma once

#include <algorithm>

#include "toolkit/math/geom/Point.h"

namespace vexa {
namespace math {
namespace geom {

template <typename T, int D>
class Rectangle;

template <typename T>
class Rectangle<T, 2> {
public:
    constexpr Rectangle() = default;
    constexpr Rectangle(T left, T top, T right, T bottom)
        : left(left), top(top), right(right), bottom(bottom) {}

    constexpr T Width() const { return right - left; }
    constexpr T Height() const { return bottom - top; }

    constexpr bool Contains(const Point<T, 2>& p) const {
        return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom;
    }
    // Widens this rectangle to include `o` (corner-wise minimum and maximum).
    void Include(const Rectangle& o) {
        left = std::min(left, o.left);
        top = std::min(top, o.top);
        right = std::max(right, o.right);
        bottom = std::max(bottom, o.bottom);
    }
    void Offset(T dx, T dy) {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }

    constexpr bool operator==(const Rectangle& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    constexpr bool operator!=(const Rectangle& o) const { return !(*this == o); }

    T left{};
    T top{};
    T right{};
    T bottom{};
};

}  // namespace geom
}  // namespace math
}  // namespace vexa
