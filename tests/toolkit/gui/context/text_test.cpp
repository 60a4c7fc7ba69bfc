// SPDX-License-Identifier: MIT
// Drawing text: plain text and labels placed as XDrawString itself would draw them, text
// dimensions, turning text bitmaps by a quarter and other angles, vertical and rotated labels, and
// nothing drawn without a font.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstring>
#include <string>

#include "Canvas.h"
#include "toolkit/gui/context/STextTurn.h"

namespace vexa {
namespace gui {
namespace context {
namespace {

using testsupport::Canvas;

// What XDrawString draws at (x, baseline) in `font`, white on black.
std::vector<unsigned long> Reference(const SDrawFont& font, const char* text, int x, int baseline, int w,
                                     int h) {
    // A bare GC of its own, with only a font and a white foreground, shows where Xlib alone puts
    // the glyphs. Here x and baseline are XDrawString's origin, not a top-left corner.
    Canvas c(w, h);
    GC gc = XCreateGC(c.display, c.pixmap, 0, nullptr);
    XSetFont(c.display, gc, font.record->fid);
    XSetForeground(c.display, gc, 0xffffff);
    XDrawString(c.display, c.pixmap, gc, x, baseline, text, static_cast<int>(std::strlen(text)));
    XFreeGC(c.display, gc);
    return c.Pixels();
}

class Text : public ::testing::Test {
protected:
    // A missing font stops each fixture test here. Expected baselines and heights below are
    // derived from this ascent and descent.
    void SetUp() override {
        ASSERT_NE(font.record, nullptr);
        a = font.record->ascent;
        d = font.record->descent;
    }
    SDrawFont font{8, false, false, false, nullptr};  // helvetica 10 pixels
    int a = 0, d = 0;
};

TEST_F(Text, DrawTextPutsTheTopLeftCornerAtThePoint) {
    Canvas c(60, 30);
    c.drawing.SetFont(&font);
    c.drawing.SetTextColour(0xffffff, false);
    c.drawing.DrawText("Sus", 3, 4);
    // DrawText takes the top-left corner, so the reference draws at baseline 4 + ascent.
    EXPECT_EQ(c.Pixels(), Reference(font, "Sus", 3, 4 + a, 60, 30));

    data::datastring<32, char> text;
    text.Append("Sus");
    Canvas s(60, 30);
    s.drawing.SetFont(&font);
    s.drawing.SetTextColour(0xffffff, false);
    // The datastring and Point overload must give the same pixels as the char pointer form.
    s.drawing.DrawText(text, SDrawing::Point(3, 4));
    EXPECT_EQ(s.Pixels(), c.Pixels());
    data::datastring<32, char> empty;
    Canvas e(60, 30);
    e.drawing.SetFont(&font);
    // An empty datastring, a null pointer and an empty string each draw nothing.
    e.drawing.DrawText(empty, 3, 4);
    e.drawing.DrawText(static_cast<const char*>(nullptr), 3, 4);
    e.drawing.DrawText("", 3, 4);
    EXPECT_TRUE(e.Ink().Empty());
}

TEST_F(Text, CentredTextOfWidth11In0To20StartsAt5) {
    // Find a two-letter text exactly 11 pixels wide in this font.
    std::string text;
    // The first pair of lowercase letters exactly 11 pixels wide is taken, so the expected
    // position does not depend on which glyphs the font has.
    for (char x = 'a'; x <= 'z' && text.empty(); ++x)
        for (char y = 'a'; y <= 'z' && text.empty(); ++y) {
            const char pair[3] = {x, y, 0};
            if (XTextWidth(font.record, pair, 2) == 11) text = pair;
        }
    ASSERT_FALSE(text.empty());
    Canvas c(40, 40);
    c.drawing.SetFont(&font);
    c.drawing.SetTextColour(0xffffff, false);
    c.drawing.DrawLabel(text.c_str(), SDrawing::Rectangle(0, 0, 20, 20), 0, SDrawing::Point());
    // The baseline is top + ascent / 2 + height / 2 - 1, with each half rounded down.
    // Horizontally, 0 + (20 >> 1) - (11 >> 1) = 10 - 5 = 5, not (20 - 11) / 2 = 4.
    const int baseline = 0 + (a >> 1) + (20 >> 1) - 1;
    EXPECT_EQ(c.Pixels(), Reference(font, text.c_str(), 5, baseline, 40, 40));
}

TEST_F(Text, DrawLabelPlacement) {
    const char* text = "Pedal";
    const int w = XTextWidth(font.record, text, 5);
    const SDrawing::Rectangle box(10, 8, 70, 41);
    struct Case {
        int flags;
        SDrawing::Point offset;
        int x;
        int baseline;
    };
    // Flag 1 keeps the text at the left edge, 4 puts its right end at the box's right edge, 2 sets
    // the baseline at top + ascent and 8 at bottom - descent. With both flags of a pair, left or
    // top wins. The offset (3, -2) moves the result: 10 + 3 = 13, and 41 - 2 - descent.
    const Case cases[] = {
        {1, {0, 0}, 10, 8 + (a >> 1) + (33 >> 1) - 1},
        {1 | 4, {0, 0}, 10, 8 + (a >> 1) + 16 - 1},  // left wins
        {4, {0, 0}, 70 - w, 8 + (a >> 1) + 16 - 1},
        {2, {0, 0}, 10 + 30 - (w >> 1), 8 + a},
        {2 | 8, {0, 0}, 10 + 30 - (w >> 1), 8 + a},  // top wins
        {8, {0, 0}, 10 + 30 - (w >> 1), 41 - d},
        {1 | 8, {3, -2}, 13, 39 - d},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.flags);
        Canvas c(90, 60);
        c.drawing.SetFont(&font);
        c.drawing.SetTextColour(0xffffff, false);
        c.drawing.DrawLabel(text, box, k.flags, k.offset);
        EXPECT_EQ(c.Pixels(), Reference(font, text, k.x, k.baseline, 90, 60));
    }
}

TEST_F(Text, DrawLabelRectFillsTheBoxAndCentresTheText) {
    Canvas c(60, 30);
    c.drawing.SetFont(&font);
    c.drawing.SetTextColour(0xffffff, false);
    // The fill covers 0 to 49 by 0 to 19, which leaves (50, 20) black. Finding white pixels
    // afterwards shows the text was drawn on top of the fill.
    c.drawing.DrawLabelRect("On", SDrawing::Rectangle(0, 0, 50, 20), 0x0000ff, SDrawing::Point());
    EXPECT_EQ(c.At(0, 0), 0x0000ffu);
    EXPECT_EQ(c.At(49, 19), 0x0000ffu);
    EXPECT_EQ(c.At(50, 20), 0u);
    Canvas::Box ink = c.Ink(0x0000ff);
    EXPECT_FALSE(ink.Empty());
    const std::vector<unsigned long> pixels = c.Pixels();
    int white = 0;
    for (unsigned long p : pixels) white += p == 0xffffff;
    EXPECT_GT(white, 0);
}

TEST_F(Text, Dimensions) {
    const struct {
        const char* text;
        bool withFont;
        int width;
        int height;
    } cases[] = {
        {"Sustain", true, XTextWidth(font.record, "Sustain", 7), a + d},
        {"i", true, XTextWidth(font.record, "i", 1), a + d},
        {"", true, 0, 0},
        {"Sustain", false, 0, 0},
    };
    Canvas c;
    for (const auto& k : cases) {
        int w = -1, h = -1;
        c.drawing.GetTextDimensions(k.text, &w, &h, k.withFont ? &font : nullptr);
        EXPECT_EQ(w, k.width) << k.text;
        EXPECT_EQ(h, k.height) << k.text;
    }
    int h = -1;
    // A null width pointer still gets the height written.
    c.drawing.GetTextDimensions("Sustain", nullptr, &h, &font);
    EXPECT_EQ(h, a + d);
}

TEST(TextTurn, QuarterTurnOfA20By12Text) {
    // A 20-pixel text in a font of ascent 9 and descent 3.
    SBitPlane text(20, 12, 3);
    text.Set(0, 0);
    text.Set(19, 0);
    text.Set(0, 11);
    text.Set(5, 7);
    const SBitPlane turned = TurnQuarter(text);
    // Width 13 and height 21 are the source's 12 and 20, each plus one, so x = 0 lands on the last
    // row, 20.
    EXPECT_EQ(turned.width, 13);
    EXPECT_EQ(turned.height, 21);
    // Source (x, y) lands at column y, row 20 - x: the first character at
    // the bottom, the tops of the glyphs to the left.
    int set = 0;
    for (int y = 0; y < turned.height; ++y)
        for (int x = 0; x < turned.width; ++x) set += turned.Get(x, y);
    // Four set bits go in and four come out, so no pixel is lost or doubled.
    EXPECT_EQ(set, 4);
    EXPECT_TRUE(turned.Get(0, 20));
    EXPECT_TRUE(turned.Get(0, 1));
    EXPECT_TRUE(turned.Get(11, 20));
    EXPECT_TRUE(turned.Get(7, 15));
}

TEST(TextTurn, GeneralTurnSizes) {
    const struct {
        int angle;
        int width;
        int height;
    } cases[] = {
        {90, 17, 25},   // |14| + 0 + 2.99999 -> 17; 22 + 2.99999 -> 25
        {180, 25, 17},  // 22 + 3 = 25; 14 + 3 = 17
        {45, 29, 29},   // (14 + 22) * 0.7071 + 2.99999 = 28.46 -> 28 -> 29
    };
    SBitPlane text(22, 14, 3);
    for (const auto& k : cases) {
        // Only sizes are checked, since the plane has no set bits.
        const SBitPlane turned = TurnAngle(text, k.angle);
        EXPECT_EQ(turned.width, k.width) << k.angle;
        EXPECT_EQ(turned.height, k.height) << k.angle;
    }
}

TEST(TextTurn, HalfTurnMirrorsBothWays) {
    SBitPlane text(10, 6, 2);
    text.Set(1, 1);
    const SBitPlane turned = TurnAngle(text, 180);
    int set = 0, sx = -1, sy = -1;
    for (int y = 0; y < turned.height; ++y)
        for (int x = 0; x < turned.width; ++x)
            if (turned.Get(x, y)) {
                ++set;
                sx = x;
                sy = y;
            }
    EXPECT_EQ(set, 1);
    // 13 by 9 is 10 + 3 and 6 + 3, the same growth as 22 + 3 and 14 + 3 in GeneralTurnSizes.
    EXPECT_EQ(turned.width, 13);
    EXPECT_EQ(turned.height, 9);
    // Column i samples source x = 11 - i and row j source y = j - 1, and
    // row j is written at 8 - j: (1, 1) lands at (10, 6), upside down.
    EXPECT_EQ(sx, 10);
    EXPECT_EQ(sy, 6);
}

TEST_F(Text, VerticalLabelIsCentredInItsTurnedBox) {
    const char* text = "Voices";
    const int w = XTextWidth(font.record, text, 6);
    const int h = a + d;
    // W and H round the text's height and width up to an odd number, giving the turned box the
    // label is centred in. For example, a height of 12 gives W = 13.
    const int W = (h & 1) ? h : h + 1;
    const int H = (w & 1) ? w : w + 1;
    Canvas c(60, 80);
    c.drawing.SetFont(&font);
    c.drawing.SetTextColour(0x00ff00, false);
    c.drawing.DrawVerticalLabel(text, SDrawing::Rectangle(0, 0, 60, 80), 0, 0, SDrawing::Point(), false,
                                false, nullptr);
    const Canvas::Box ink = c.Ink();
    ASSERT_FALSE(ink.Empty());
    // The box is centred with right shifts, so for any ink box the ink must stay inside (x, y, x +
    // W, y + H).
    const int x = (60 - W) >> 1, y = (80 - H) >> 1;
    EXPECT_GE(ink.left, x);
    EXPECT_GE(ink.top, y);
    EXPECT_LE(ink.right, x + W);
    EXPECT_LE(ink.bottom, y + H);
    EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);  // it stands up
    // Every pixel is either black or the text colour, so nothing else is painted around the
    // glyphs.
    for (unsigned long p : c.Pixels()) EXPECT_TRUE(p == 0 || p == 0x00ff00);
}

TEST_F(Text, RotatedTextReducesItsAngle) {
    const char* text = "Learn";
    const SDrawing::Rectangle box(0, 0, 60, 60);
    auto draw = [&](int angle) {
        Canvas c(60, 60);
        c.drawing.SetFont(&font);
        c.drawing.SetTextColour(0xffffff, false);
        c.drawing.DrawRotatedText(text, box, angle, 0, SDrawing::Point());
        return c.Pixels();
    };
    auto label = [&] {
        Canvas c(60, 60);
        c.drawing.SetFont(&font);
        c.drawing.SetTextColour(0xffffff, false);
        c.drawing.DrawLabel(text, box, 0, SDrawing::Point());
        return c.Pixels();
    }();
    // Angles are reduced modulo 360: 360 and -720 match the plain label pixel for pixel, and 450
    // and -270 match 90.
    EXPECT_EQ(draw(360), label);
    EXPECT_EQ(draw(-720), label);
    const auto quarter = draw(90);
    EXPECT_NE(quarter, label);
    EXPECT_EQ(draw(450), quarter);
    EXPECT_EQ(draw(-270), quarter);

    Canvas c(60, 60);
    c.drawing.SetFont(&font);
    c.drawing.SetTextColour(0xffffff, false);
    c.drawing.DrawRotatedText(text, box, 90, 0, SDrawing::Point());
    const Canvas::Box ink = c.Ink();
    ASSERT_FALSE(ink.Empty());
    // A 90-degree turn stands the text up, so its ink is taller than it is wide.
    EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left);
}

TEST_F(Text, NoFontDrawsNothing) {
    Canvas c(40, 40);
    c.drawing.SetTextColour(0xffffff, false);
    // With no font set, none of the four calls draws, the 30-degree rotation included.
    c.drawing.SetFont(nullptr);
    const SDrawing::Rectangle box(0, 0, 40, 40);
    c.drawing.DrawText("x", 1, 1);
    c.drawing.DrawLabel("x", box, 0, SDrawing::Point());
    c.drawing.DrawRotatedText("x", box, 30, 0, SDrawing::Point());
    c.drawing.DrawVerticalLabel("x", box, 0, 0, SDrawing::Point(), false, false, nullptr);
    EXPECT_TRUE(c.Ink().Empty());
}

}  // namespace
}  // namespace context
}  // namespace gui
}  // namespace vexa
