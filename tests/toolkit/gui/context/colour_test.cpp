// SPDX-License-Identifier: MIT
// Colours: SCOL gives the TrueColor pixel of its components (and black once an 8-bit colour map is
// full), colour records default to opaque white, and the simple colour list holds its eight pixels.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <set>

#include "tests/toolkit/support/XServer.h"
#include "toolkit/globals.h"
#include "toolkit/gui/context/SColour.h"

namespace vexa {
namespace gui {
namespace context {
namespace {

TEST(Colour, ScolGivesTheTrueColorPixel) {
    ASSERT_NE(CurrentDisplay(), nullptr);
    const struct {
        int r, g, b;
        int pixel;
    } cases[] = {{255, 255, 255, 0xffffff}, {0, 0, 0, 0}, {138, 145, 150, 0x8a9196}, {1, 2, 3, 0x010203}};
    for (const auto& k : cases) EXPECT_EQ(SCOL(k.r, k.g, k.b), k.pixel);
}

TEST(Colour, ComponentsDefaultToOpaqueWhite) {
    SColour white;
    EXPECT_EQ(white.red, 255.0f);
    EXPECT_EQ(white.alpha, 255.0f);
    SColour fromInts(1, 2, 3, 4);
    EXPECT_EQ(fromInts.green, 2.0f);
    SColour fromBytes(static_cast<unsigned char>(200), static_cast<unsigned char>(0), static_cast<unsigned char>(7),
                      static_cast<unsigned char>(9));
    EXPECT_EQ(fromBytes.red, 200.0f);
    EXPECT_EQ(fromBytes.alpha, 9.0f);
    SColour fromFloats(0.5f, 1.5f, 2.5f, 3.5f);
    EXPECT_EQ(fromFloats.blue, 2.5f);
}

TEST(Colour, SimpleListHasItsEightPixels) {
    SColourListSimple list;
    ASSERT_EQ(list.Count(), 8);
    const int expected[8] = {0xffffff, 0x0000ff, 0xffff00, 0xff0000, 0xff00ff, 0x00ffff, 0x80ff00, 0xffecc8};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(list[i], expected[i]) << i;
}

// On an 8-bit PseudoColor screen the colour map runs out; from then on
// SCOL answers black rather than an unset pixel.
TEST(Colour, ScolGivesBlackWhenTheColourMapIsFull) {
    testsupport::XServer server({"-screen", "0", "320x240x8"});
    Display* display = server.Open();
    ASSERT_NE(display, nullptr);
    testsupport::UseDisplay use(display);
    ASSERT_EQ(DefaultDepth(display, 0), 8);
    std::set<int> pixels;
    int r = 0;
    for (; r < 256 && pixels.size() < 400; ++r)
        for (int g = 0; g < 256; g += 51) pixels.insert(SCOL(r, g, 77));
    XColor probe{};
    probe.red = 0x1200;
    probe.green = 0x3400;
    probe.blue = 0x5600;
    probe.flags = 1;
    ASSERT_FALSE(XAllocColor(display, DefaultColormap(display, 0), &probe));  // full
    EXPECT_EQ(SCOL(0x12, 0x34, 0x56), static_cast<int>(BlackPixel(display, 0)));
}

}  // namespace
}  // namespace context
}  // namespace gui
}  // namespace vexa
