// SPDX-License-Identifier: MIT
// The toolkit's integer points.
#pragma once

namespace vexa {
namespace math {
namespace geom {

// Only the two-dimensional point is defined; the primary template is declared without a body, so
// other dimensions fail to compile.
template <typename T, int D>
class Point;

template <typename T>
class Point<T, 2> {
public:
    // Defaulted, so x and y take their zero initializers: Point() is (0, 0).
    constexpr Point() = default;
    constexpr Point(T x, T y) : x(x), y(y) {}

    constexpr bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Point& o) const { return !(*this == o); }
    constexpr Point operator+(const Point& o) const { return Point(x + o.x, y + o.y); }
    constexpr Point operator-(const Point& o) const { return Point(x - o.x, y - o.y); }

    T x{};
    T y{};
};

}  // namespace geom
}  // namespace math
}  // namespace vexa
