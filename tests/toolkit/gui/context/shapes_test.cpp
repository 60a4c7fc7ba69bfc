// SPDX-License-Identifier: MIT
// The drawing context's shapes and state: the pixels outlines and fills cover, pixel digits,
// rounded rectangles, polygons and ellipses, logic functions, colour slots, backgrounds painted
// with the shared pens and brushes, and drawing through memory devices and images.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "Canvas.h"
#include "toolkit/gui/SStaticData.h"

namespace vexa {
namespace gui {
namespace context {
namespace {

using testsupport::Canvas;
using Rows = std::vector<std::string>;

// Used both as the pen colour and as the pixel value that At reads back, so a check passes only
// when this exact value reaches the canvas.
constexpr unsigned long kRed = 0xff0000;

// Applies a width-1 pen of the given pixel colour. As PixelNumberDigits notes, strokes drawn with
// a pen applied stop one short of their end point.
void Pen(Canvas& c, unsigned long pixel) {
    SDrawPen pen(static_cast<int>(pixel), 1, false);
    c.drawing.SetPen(&pen);
}

// Each case's expected box uses the same numbers that are passed to the draw call. The next test
// shows pixel 9 set and pixel 10 clear for a right edge of 10, so a box edge of 10 means the last
// inked column or row is 9.
TEST(Shapes, OutlinesAndFillsCoverLeftToRightMinusOne) {
    struct Case {
        const char* name;
        void (*draw)(SDrawing&);
        Canvas::Box ink;
    };
    // Captureless lambdas convert to the plain function pointer in Case, which lets the table be a
    // const array.
    const Case cases[] = {
        {"DrawRect", [](SDrawing& d) { d.DrawRect(0, 0, 10, 10); }, {0, 0, 10, 10}},
        {"FillRect", [](SDrawing& d) { d.FillRect(0, 0, 10, 10); }, {0, 0, 10, 10}},
        {"DrawRect point pair", [](SDrawing& d) { d.DrawRect(SDrawing::Point(2, 3), SDrawing::Point(7, 9)); }, {2, 3, 7, 9}},
        {"FillRect rectangle", [](SDrawing& d) { d.FillRect(SDrawing::Rectangle(4, 5, 6, 9)); }, {4, 5, 6, 9}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh canvas for each case keeps ink from one case out of the next case's box.
        Canvas c(20, 20);
        ASSERT_TRUE(c.Ok());
        // Thin lines of the GC's defaults, so that a zero-size outline is
        // one point.
        c.drawing.SetTextColour(static_cast<int>(kRed), false);
        k.draw(c.drawing);
        Canvas::Box ink = c.Ink();
        EXPECT_EQ(ink.left, k.ink.left);
        EXPECT_EQ(ink.top, k.ink.top);
        EXPECT_EQ(ink.right, k.ink.right);
        EXPECT_EQ(ink.bottom, k.ink.bottom);
    }
}

TEST(Shapes, OutlineIsHollowAndFillIsSolid) {
    Canvas c(12, 12);
    c.drawing.SetTextColour(static_cast<int>(kRed), false);
    // The outline of (0, 0, 10, 10) inks only its border at 0 and 9. (5, 5) inside and (10, 10)
    // just outside stay black.
    c.drawing.DrawRect(0, 0, 10, 10);
    EXPECT_EQ(c.At(9, 9), kRed);
    EXPECT_EQ(c.At(0, 9), kRed);
    EXPECT_EQ(c.At(5, 5), 0u);
    EXPECT_EQ(c.At(10, 10), 0u);
    // The fill on the same canvas covers the inside, and column 10 stays clear, so fills also end
    // at right minus one.
    c.drawing.FillRect(0, 0, 10, 10);
    EXPECT_EQ(c.At(5, 5), kRed);
    EXPECT_EQ(c.At(10, 5), 0u);
}

TEST(Shapes, PixelNumberDigits) {
    struct Case {
        int digit;
        Rows picture;  // x 0..6, y 0..10 of a digit drawn at (0, 0)
    };
    const Case cases[] = {
        {0, {".......", ".......", ".......", ".#####.", ".#...#.", ".#...#.", ".#...#.", ".#...#.", ".#...#.", ".####..", "......."}},
        {1, {".......", ".......", ".......", "..##...", "...#...", "...#...", "...#...", "...#...", "...#...", ".......", "......."}},
        {2, {".......", ".......", ".......", ".#####.", ".....#.", ".....#.", ".####..", ".#.....", ".#.....", ".####..", "......."}},
        {4, {".......", ".......", ".......", ".#...#.", ".#...#.", ".#...#.", ".#####.", ".....#.", ".....#.", ".......", "......."}},
        {7, {".......", ".......", ".......", ".#####.", ".....#.", ".....#.", ".....#.", ".....#.", ".....#.", ".......", "......."}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.digit);
        Canvas c(7, 11);
        Pen(c, kRed);
        // With a pen applied each stroke stops short of its end point, so a
        // stroke from (L, T) to (R, T) covers x = 1..4.
        c.drawing.DrawPixelNumber(0, 0, k.digit);
        // The expected rows use '#' for an inked pixel and '.' for black, compared row by row over
        // the whole 7 by 11 canvas.
        EXPECT_EQ(c.Picture(7, 11), k.picture);
    }
    // 10 and -1 lie outside 0 to 9 and draw nothing. This loop uses the Point overload, while the
    // table above uses the x, y form.
    for (int nothing : {10, -1}) {
        Canvas c(7, 11);
        Pen(c, kRed);
        c.drawing.DrawPixelNumber(SDrawing::Point(0, 0), nothing);
        EXPECT_TRUE(c.Ink().Empty()) << nothing;
    }
}

// The source is red over all 20 by 20, then green over its top-left 10 by 10. The copied area (0,
// 0, 10, 10) lies inside the green square, so no red reaches the target.
TEST(Shapes, DrawMemoryCopiesFromTheSourceDevice) {
    Canvas source(20, 20);
    Canvas target(20, 20);
    Pen(source, kRed);
    source.drawing.FillRect(0, 0, 20, 20);
    Pen(source, 0x00ff00);
    source.drawing.FillRect(0, 0, 10, 10);
    target.drawing.DrawMemory(source.drawing.GetDevice(), SDrawing::Point(5, 5), SDrawing::Rectangle(0, 0, 10, 10));
    // Copied to (5, 5), the 10 by 10 area covers 5 to 14. The box ends at 15, and (14, 14) is
    // still green.
    Canvas::Box ink = target.Ink();
    EXPECT_EQ(ink.left, 5);
    EXPECT_EQ(ink.top, 5);
    EXPECT_EQ(ink.right, 15);
    EXPECT_EQ(ink.bottom, 15);
    EXPECT_EQ(target.At(5, 5), 0x00ff00u);
    EXPECT_EQ(target.At(14, 14), 0x00ff00u);

    Canvas untouched(20, 20);
    // A null source device leaves the target black with either overload, including the one taking
    // a Point, a Rectangle and two more arguments.
    untouched.drawing.DrawMemory(nullptr, 0, 0, 0, 0, 10, 10);
    untouched.drawing.DrawMemory(nullptr, SDrawing::Point(0, 0), SDrawing::Rectangle(0, 0, 10, 10), 0, nullptr);
    EXPECT_TRUE(untouched.Ink().Empty());
}

TEST(Shapes, RoundedRectanglesLeaveTheirCornersOut) {
    Canvas c(30, 30);
    Pen(c, kRed);
    // With radius 6 the corners (0, 0) and (19, 19) stay black, while the edge midpoints (10, 0)
    // and (10, 19) are inked. Row 20 stays clear, so the right-minus-one rule holds here too.
    c.drawing.FillRoundedRect(0, 0, 20, 20, 6, 6);
    EXPECT_EQ(c.At(0, 0), 0u);
    EXPECT_EQ(c.At(19, 19), 0u);
    EXPECT_EQ(c.At(10, 10), kRed);
    EXPECT_EQ(c.At(10, 0), kRed);
    EXPECT_EQ(c.At(10, 19), kRed);
    EXPECT_EQ(c.At(10, 20), 0u);

    Canvas outline(30, 30);
    Pen(outline, kRed);
    // The outline inks the same edge midpoints but not the centre (10, 10).
    outline.drawing.DrawRoundedRect(SDrawing::Rectangle(0, 0, 20, 20), 6, 6);
    EXPECT_EQ(outline.At(0, 0), 0u);
    EXPECT_EQ(outline.At(10, 0), kRed);
    EXPECT_EQ(outline.At(10, 19), kRed);
    EXPECT_EQ(outline.At(10, 10), 0u);
}

TEST(Shapes, PolygonsNeedTwoPoints) {
    SDrawing::Point one[] = {{3, 3}};
    SDrawing::Point two[] = {{1, 2}, {8, 2}};
    SDrawing::Point triangle[] = {{0, 0}, {10, 0}, {0, 10}};
    Canvas c(12, 12);
    Pen(c, kRed);
    // A single point, whether drawn or filled, and a null array with count 3 draw nothing.
    c.drawing.DrawPoly(one, 1);
    c.drawing.FillPoly(one, 1);
    c.drawing.DrawPoly(nullptr, 3);
    EXPECT_TRUE(c.Ink().Empty());
    // Two points draw the segment from (1, 2) to (8, 2). Its box has top 2 and bottom 3, which is
    // a single row.
    c.drawing.DrawPoly(two, 2);
    Canvas::Box ink = c.Ink();
    EXPECT_EQ(ink.left, 1);
    EXPECT_EQ(ink.top, 2);
    EXPECT_EQ(ink.bottom, 3);
    Canvas f(12, 12);
    Pen(f, kRed);
    // The triangle's long side runs along x + y = 10. (2, 2) lies inside it, and (9, 9) lies
    // beyond it.
    f.drawing.FillPoly(triangle, 3);
    EXPECT_EQ(f.At(2, 2), kRed);
    EXPECT_EQ(f.At(9, 9), 0u);
}

TEST(Shapes, EllipsesStayInTheirBox) {
    Canvas c(30, 30);
    Pen(c, kRed);
    // The box is (5, 5, 25, 15). Its centre (15, 10) is inked, and its corner (5, 5) is outside
    // the curve.
    c.drawing.FillEllipse(5, 5, 25, 15);
    EXPECT_EQ(c.At(15, 10), kRed);
    EXPECT_EQ(c.At(5, 5), 0u);
    Canvas::Box ink = c.Ink();
    EXPECT_EQ(ink.left, 5);
    EXPECT_EQ(ink.top, 5);
    // Upper bounds instead of equalities leave it open whether column 25 and row 15, one past
    // right minus one, get ink.
    EXPECT_LE(ink.right, 26);
    EXPECT_LE(ink.bottom, 16);
}

// Indices 0 to 15 select the X functions in the order listed. Any other index, here -1 and 99,
// gives GXcopy, yet GetLogic still returns the index as it was given.
TEST(Shapes, SetLogicSelectsTheXFunction) {
    const struct {
        int index;
        int function;
    } table[] = {
        {0, GXclear}, {1, GXxor}, {2, GXinvert}, {3, GXorReverse}, {4, GXandReverse}, {5, GXand},
        {6, GXor}, {7, GXandInverted}, {8, GXnoop}, {9, GXnor}, {10, GXequiv}, {11, GXcopyInverted},
        {12, GXorInverted}, {13, GXnand}, {14, GXset}, {15, GXcopy}, {-1, GXcopy}, {99, GXcopy},
    };
    Canvas c(4, 4);
    for (const auto& row : table) {
        c.drawing.SetLogic(row.index);
        XGCValues values{};
        // The function is read back from the device's GC, not from the drawing's own record, so
        // the check covers what was applied to the GC.
        ASSERT_TRUE(XGetGCValues(c.display, c.drawing.GetDevice()->Get(), GCFunction, &values));
        EXPECT_EQ(values.function, row.function) << row.index;
        EXPECT_EQ(c.drawing.GetLogic(), row.index);
    }
    // And the function is what the server uses: xor twice gives back black.
    Pen(c, kRed);
    // Index 1 is GXxor. Red filled over black gives red, and a second fill xors red with red to
    // give 0.
    c.drawing.SetLogic(1);
    c.drawing.FillRect(0, 0, 4, 4);
    EXPECT_EQ(c.At(1, 1), kRed);
    c.drawing.FillRect(0, 0, 4, 4);
    EXPECT_EQ(c.At(1, 1), 0u);
}

TEST(Colours, BackgroundSlots) {
    SDrawing d;
    // Of the seven slots, this test reads the 1st (background), 3rd (parent background), 4th
    // (foreground), and 6th and 7th (text colour for false and true). The 2nd and 5th are not read
    // here.
    d.SetColours(1, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(d.GetBackgroundColour(), 1);
    EXPECT_EQ(d.GetParentBackgroundColour(), 3);
    EXPECT_EQ(d.GetForegroundColour(), 4);
    EXPECT_EQ(d.GetTextColour(false), 6);
    EXPECT_EQ(d.GetTextColour(true), 7);
    // After SetColours, the frame colour for a first argument of true is the background slot,
    // whatever the second argument is. For false, false it keeps the default SCOL(138, 145, 150).
    EXPECT_EQ(d.GetFrameColour(true, false), 1);
    EXPECT_EQ(d.GetFrameColour(true, true), 1);
    EXPECT_EQ(d.GetFrameColour(false, false), SCOL(138, 145, 150));
    d.SetBackground(99, true);
    EXPECT_EQ(d.GetBackgroundColour(), 99);
    // SetBackgroundColour(false) brings back slot 1 in place of the 99 set just before.
    d.SetBackgroundColour(false);
    EXPECT_EQ(d.GetBackgroundColour(), 1);
    // The three values map to (true, false), (true, true) and (false, true), in that order.
    d.SetFrameColour(10, 30, 20);
    EXPECT_EQ(d.GetFrameColour(true, false), 10);
    EXPECT_EQ(d.GetFrameColour(true, true), 30);
    EXPECT_EQ(d.GetFrameColour(false, true), 20);
}

TEST(Colours, ContextStartsWhiteOnBlack) {
    Canvas c;
    EXPECT_EQ(c.drawing.GetForegroundColour(), 0xffffff);
    EXPECT_EQ(c.drawing.GetTextColour(false), 0xffffff);
    EXPECT_EQ(c.drawing.GetBackgroundColour(), 0);
    EXPECT_EQ(c.drawing.GetParentBackgroundColour(), 0);
    // 0x8a9196 is 138, 145, 150 as hex bytes, the same frame default that BackgroundSlots writes
    // with SCOL. Logic 15 is GXcopy.
    EXPECT_EQ(c.drawing.GetFrameColour(false, false), 0x8a9196);
    EXPECT_EQ(c.drawing.GetLogic(), 15);
}

TEST(Background, UsesTheSharedPenAndBrushOfItsColour) {
    Canvas c(20, 20);
    const int colour = SCOL(12, 34, 56);
    c.drawing.SetColours(colour, 0, SCOL(200, 100, 50), 0, 0, 0, 0);
    // The rectangle (2, 2, 8, 8) fills 2 to 7, so (7, 7) takes the colour and (8, 8) stays black.
    // SCOL values are compared directly as pixels here.
    c.drawing.DrawBackground(SDrawing::Rectangle(2, 2, 8, 8), false);
    EXPECT_EQ(c.At(2, 2), static_cast<unsigned long>(colour));
    EXPECT_EQ(c.At(7, 7), static_cast<unsigned long>(colour));
    EXPECT_EQ(c.At(8, 8), 0u);
    ASSERT_NE(c.drawing.GetBrush(), nullptr);
    EXPECT_EQ(c.drawing.GetBrush()->colour, colour);
    // The brush in use is the one that the shared table finds for this colour, not a private one.
    EXPECT_EQ(c.drawing.GetBrush(), statdata.FindBrush(colour));
    // With true, the parent background, which is the third SetColours slot, is painted instead.
    c.drawing.DrawBackground(SDrawing::Rectangle(10, 10, 12, 12), true);
    EXPECT_EQ(c.At(10, 10), static_cast<unsigned long>(SCOL(200, 100, 50)));

    // Without the instance's globals nothing is drawn.
    SDrawing bare;
    Canvas target(4, 4);
    // The device wraps the target's pixmap, so any ink that DrawBackground produced would show up
    // in target.Ink().
    bare.SetDevice(new SDrawDevice(target.pixmap));
    bare.SetColours(colour, 0, 0, 0, 0, 0, 0);
    bare.DrawBackground(SDrawing::Rectangle(0, 0, 4, 4), false);
    EXPECT_TRUE(target.Ink().Empty());
}

TEST(Background, RepaintsCreateNoPensOrBrushesOnceAColourIsKnown) {
    Canvas c(20, 20);
    const int colours[] = {SCOL(1, 2, 3), SCOL(4, 5, 6), SCOL(7, 8, 9)};
    auto repaint = [&] {
        for (int colour : colours) {
            c.drawing.SetBackground(colour, false);
            c.drawing.DrawBackground(SDrawing::Rectangle(0, 0, 20, 20), false);
        }
    };
    // The first pass may add a pen or brush for each colour. Counts are taken only after it, and
    // twenty more passes over the same three colours must add none.
    repaint();
    const int pens = statdata.pens.Count();
    const int brushes = statdata.brushes.Count();
    for (int i = 0; i < 20; ++i) repaint();
    EXPECT_EQ(statdata.pens.Count(), pens);
    EXPECT_EQ(statdata.brushes.Count(), brushes);
}

TEST(Devices, MemoryDeviceDrawsOnTheSelectedBitmapWithItsOwnGC) {
    SDrawBitmap first(nullptr, 10, 10, false);
    SDrawBitmap second(nullptr, 10, 10, false);
    SDrawMemoryDevice memory(nullptr, &first);
    EXPECT_EQ(memory.GetDrawable(), first.GetPixmap());
    GC before = memory.Get();
    ASSERT_NE(before, nullptr);
    // Select(nullptr) keeps the bitmap already selected. Selecting the second bitmap moves both
    // the drawable and the GC to it.
    memory.Select(nullptr);
    EXPECT_EQ(memory.Selected(), &first);
    memory.Select(&second);
    EXPECT_EQ(memory.GetDrawable(), second.GetPixmap());
    EXPECT_NE(memory.Get(), nullptr);

    // Double buffering: draw on the bitmap, swap back, copy to the target.
    Canvas c(20, 20);
    SDrawDevice* window = c.drawing.GetDevice();
    c.drawing.SetDevice(&memory);
    Pen(c, kRed);
    // With the memory device swapped in, the fill lands on the bitmap, so the window stays empty
    // once its device is restored.
    c.drawing.FillRect(0, 0, 10, 10);
    c.drawing.SetDevice(window);
    EXPECT_TRUE(c.Ink().Empty());
    // The 10 by 10 copy placed at (3, 4) covers 3 to 12 and 4 to 13, so (13, 14) stays black.
    c.drawing.DrawMemory(&memory, 3, 4, 0, 0, 10, 10);
    EXPECT_EQ(c.At(3, 4), kRed);
    EXPECT_EQ(c.At(12, 13), kRed);
    EXPECT_EQ(c.At(13, 14), 0u);
}

TEST(Devices, ImagePutsItsSourceAreaAtTheDestinationCorner) {
    Canvas c(20, 20);
    const int w = 8, h = 6;
    void* buffer = std::malloc(static_cast<size_t>(w * h * 4));
    // The buffer has 4 bytes per pixel and a stride of w * 4, matching the 32 bits per pixel
    // passed last.
    SDrawImage image(buffer, w, h, w * 4, 32);
    ASSERT_NE(image.image, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_EQ(XGetPixel(image.image, x, y), 0u);  // zeroed
    XPutPixel(image.image, 2, 1, kRed);
    c.Clear(0x0000ff);
    // The source area (2, 1, 5, 3) is 3 by 2 with only (2, 1) red. It is put whole at the
    // destination corner (10, 10), so (12, 11) takes a black source pixel, while (13, 11) and (12,
    // 12), just outside, keep the blue clear colour.
    c.drawing.DrawImage(&image, SDrawing::Rectangle(2, 1, 5, 3), SDrawing::Rectangle(10, 10, 11, 11));
    EXPECT_EQ(c.At(10, 10), kRed);
    EXPECT_EQ(c.At(12, 11), 0u);
    EXPECT_EQ(c.At(13, 11), 0x0000ffu);
    EXPECT_EQ(c.At(12, 12), 0x0000ffu);
}

}  // namespace
}  // namespace context
}  // namespace gui
}  // namespace vexa
