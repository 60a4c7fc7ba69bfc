// SPDX-License-Identifier: MIT
// Rectangle size and edge-inclusive containment, and the conversions to and from Xlib's 16-bit
// points and rectangles: truncation one way, signed origin and unsigned size the other.
#include <gtest/gtest.h>

#include "toolkit/math/geom/XConversions.h"

namespace vexa {
namespace gui {
namespace {

TEST(Rectangle, SizeAndInclusiveContainment) {
    Rectangle r(10, 20, 110, 70);
    EXPECT_EQ(r.Width(), 100);
    EXPECT_EQ(r.Height(), 50);
    EXPECT_TRUE(r.Contains(Point(10, 20)));
    EXPECT_TRUE(r.Contains(Point(110, 70)));  // right and bottom edges count
    EXPECT_FALSE(r.Contains(Point(111, 70)));
    EXPECT_FALSE(r.Contains(Point(9, 20)));
    r.Include(Rectangle(-5, 30, 50, 200));
    EXPECT_EQ(r, Rectangle(-5, 20, 110, 200));
}

TEST(Conversions, ToXlibTruncatesTo16Bits) {
    XPoint p = S2POINT(Point(70000, -3));
    EXPECT_EQ(p.x, static_cast<short>(70000 - 65536));
    EXPECT_EQ(p.y, -3);
    XRectangle r = S2RECT(Rectangle(-10, 5, 290, 175));
    EXPECT_EQ(r.x, -10);
    EXPECT_EQ(r.y, 5);
    EXPECT_EQ(r.width, 300);
    EXPECT_EQ(r.height, 170);
}

TEST(Conversions, FromXlibSignedOriginUnsignedSize) {
    XPoint p{-32768, 32767};
    EXPECT_EQ(POINT2S(p), Point(-32768, 32767));
    XRectangle r{-100, -1, 65535, 10};
    EXPECT_EQ(RECT2S(r), Rectangle(-100, -1, 65435, 9));
}

}  // namespace
}  // namespace gui
}  // namespace vexa
