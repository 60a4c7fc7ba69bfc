// SPDX-License-Identifier: MIT
// The title logo's XPM data is well formed (header, distinct colours all in use, rows of the right
// length), decodes under X to a pixmap of its size, and is exactly what scripts/make-logo writes.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/xpm.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "editor/images/text_logo.h"

namespace {

using vexa::images::text_logo;

// These match the header row: 270 pixels wide, 30 high and 263 colours, each written with two
// characters.
constexpr int kWidth = 270;
constexpr int kHeight = 30;
constexpr int kColours = 263;

// A missing file yields an empty string rather than an error, which is why the committed file is
// checked for emptiness below.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TextLogo, HeaderGivesSizeColoursAndCharactersPerPixel) {
    EXPECT_STREQ(text_logo[0], "270 30 263 2");
}

TEST(TextLogo, EveryColourIsDistinctAndUsed) {
    std::set<std::string> codes, colours;
    // Colour lines are entries 1 to 263, each a two-character code, then " c ", then the colour.
    for (int i = 1; i <= kColours; ++i) {
        const std::string line = text_logo[i];
        ASSERT_EQ(line.substr(2, 3), " c ") << line;
        codes.insert(line.substr(0, 2));
        colours.insert(line.substr(5));
    }
    EXPECT_EQ(codes.size(), static_cast<size_t>(kColours));
    EXPECT_EQ(colours.size(), static_cast<size_t>(kColours));

    std::set<std::string> used;
    for (int row = 0; row < kHeight; ++row) {
        // Pixel rows follow the header and colour lines, so row 0 is entry 1 + 263 = 264.
        const std::string pixels = text_logo[1 + kColours + row];
        // Two characters per pixel makes each row 540 characters.
        ASSERT_EQ(pixels.size(), static_cast<size_t>(2 * kWidth)) << "row " << row;
        for (int x = 0; x < kWidth; ++x) {
            used.insert(pixels.substr(2 * x, 2));
        }
    }
    // Equality means every defined colour is drawn somewhere and no pixel uses an undefined code.
    EXPECT_EQ(used, codes);
}

TEST(TextLogo, DecodesToAPixmapOfItsSize) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X display: run under scripts/with-xvfb";
    Pixmap pixmap = 0, mask = 0;
    XpmAttributes attributes{};
    attributes.valuemask = XpmReturnInfos | XpmCloseness;
    // With XpmCloseness, a colour may be taken from nearby allocated ones within this tolerance,
    // so decoding need not fail on a display with few free colours.
    attributes.closeness = 40000;
    const int result = XpmCreatePixmapFromData(display, DefaultRootWindow(display),
                                               const_cast<char**>(text_logo), &pixmap, &mask,
                                               &attributes);
    ASSERT_EQ(result, XpmSuccess);
    Window root;
    int x, y;
    unsigned width, height, border, depth;
    XGetGeometry(display, pixmap, &root, &x, &y, &width, &height, &border, &depth);
    EXPECT_EQ(width, static_cast<unsigned>(kWidth));
    EXPECT_EQ(height, static_cast<unsigned>(kHeight));
    EXPECT_EQ(attributes.width, static_cast<unsigned>(kWidth));
    EXPECT_EQ(attributes.height, static_cast<unsigned>(kHeight));
    XFreePixmap(display, pixmap);
    // A mask is made only when the image has a transparent colour, so it may stay 0.
    if (mask) XFreePixmap(display, mask);
    // This releases the infos that XpmReturnInfos asked for.
    XpmFreeAttributes(&attributes);
    XCloseDisplay(display);
}

TEST(TextLogo, GeneratorReproducesTheCommittedFile) {
    const std::string source = MORVANE_SOURCE_DIR;
    const std::string output =
        ::testing::TempDir() + "text_logo_" + std::to_string(getpid()) + ".xpm";
    const std::string command =
        "python3 '" + source + "/scripts/make-logo' --output '" + output + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string generated = ReadFile(output);
    // The output is removed before comparing, so a failure leaves no file behind.
    std::remove(output.c_str());
    const std::string committed = ReadFile(source + "/editor/images/text_logo.xpm");
    ASSERT_FALSE(committed.empty());
    // Comparing through EXPECT_TRUE reports only the message, not both whole files.
    EXPECT_TRUE(generated == committed)
        << "editor/images/text_logo.xpm differs from what scripts/make-logo writes";
}

}  // namespace
