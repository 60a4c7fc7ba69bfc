// SPDX-License-Identifier: MIT
// Labels: the layout of one and several lines, alignment of the block,
// colours, drawing on a real window and the press events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "WidgetScreen.h"
#include "toolkit/gui/context/SDrawing.h"
#include "toolkit/gui/widgets/SLabel.h"

namespace vexa {
namespace gui {
namespace {

using Label = SLabel<false>;
using Rect = SControl::Rectangle;
using namespace context;

// Builds SLabel<false> widgets on the WidgetScreen host window, measures text with the fixture's
// font record and reads drawn pixels back from the window, so expected layouts are computed from
// the same font metrics the label uses.
class LabelTest : public testsupport::WidgetScreen {
protected:
    // Each label takes the next id from the incremented counter and sits at (20,20) in the host
    // window; it is not shown here, so tests that read pixels call ShowOnScreen themselves.
    std::unique_ptr<Label> Make(int w, int h, int style = 0) {
        return std::make_unique<Label>(&globals, nullptr, ++ids, "label", style, 20, 20, w, h,
                                       host.Id(), false);
    }
    // Pixel width of the text in the fixture font; the tests expect blockWidth to be the largest
    // of these over the drawn lines.
    int Width(const char* text) { return XTextWidth(font.record, text, static_cast<int>(std::strlen(text))); }
    // Height of one line as ascent plus descent; blockHeight is expected to be a whole multiple of
    // it.
    int LineHeight() { return font.record->ascent + font.record->descent; }

    // Draws the label white on black and returns the box of its ink
    // (right and bottom exclusive).
    Rect InkBox(Label& l) {
        // All seven background colours become black and both label colours white, so every white
        // pixel read back is label ink.
        const int white = SCOL(255, 255, 255);
        l.SetColours(0, 0, 0, 0, 0, 0, 0);
        l.SetLabelColours(white, white);
        {
            delivery::Hold hold;
            l.Draw(l.client);
        }
        // The pixel vector is row-major: pixel (x, y) is at index y * w + x.
        const int w = l.client.Width(), h = l.client.Height();
        std::vector<unsigned long> p = Pixels(l.window, w, h);
        // The box starts inverted (left w, top h, right -1, bottom -1) so the first white pixel
        // sets every side; a label with no ink returns this inverted box.
        Rect box(w, h, -1, -1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (p[static_cast<size_t>(y * w + x)] == static_cast<unsigned long>(white))
                    box = Rect(std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                               std::max(box.bottom, y + 1));
        return box;
    }

    // Copies each stored line into a std::string so whole line lists compare with EXPECT_EQ and
    // print readably on failure.
    static std::vector<std::string> Lines(const Label& l) {
        std::vector<std::string> out;
        for (const auto& line : l.lines) out.emplace_back(line.Data());
        return out;
    }
};

// A single line gets the whole client area as its box, whatever the text's width.
TEST_F(LabelTest, OneLineTakesTheWholeLabel) {
    auto l = Make(100, 20);
    l->SetLabel("Sustain", &font, 1);
    EXPECT_STREQ(l->GetLabel().Data(), "Sustain");
    EXPECT_EQ(Lines(*l), std::vector<std::string>{"Sustain"});
    // For the 100 by 20 label the one box is (0,0)-(100,20).
    EXPECT_EQ(l->lineBoxes, std::vector<Rect>{Rect(0, 0, 100, 20)});
    EXPECT_EQ(l->alignment, 1);

    // A new size lays the line out again.
    l->SetSize(140, 30);
    EXPECT_EQ(l->lineBoxes, std::vector<Rect>{Rect(0, 0, 140, 30)});

    // The label's own text given back is kept intact.
    l->SetLabel(l->GetLabel());
    EXPECT_STREQ(l->GetLabel().Data(), "Sustain");
    // A null string empties the text instead of being ignored.
    l->SetLabel(static_cast<const char*>(nullptr));
    EXPECT_STREQ(l->GetLabel().Data(), "");
}

// The block is as wide as the widest line and two line heights tall, centred, and split into two
// bands of H/2, each the full block width.
TEST_F(LabelTest, TwoLinesShareTheCentredBlock) {
    auto l = Make(100, 60);
    l->SetLabel("Voice\nBuffer", &font, 0);
    const int W = std::max(Width("Voice"), Width("Buffer"));
    const int H = 2 * LineHeight();
    EXPECT_EQ(l->blockWidth, W);
    EXPECT_EQ(l->blockHeight, H);
    ASSERT_EQ(Lines(*l), (std::vector<std::string>{"Voice", "Buffer"}));
    // Halving with >> 1 rounds down; for example W = 41 gives x = 59 >> 1 = 29.
    const int x = (100 - W) >> 1, y = (60 - H) >> 1;
    EXPECT_EQ(l->lineBoxes, (std::vector<Rect>{Rect(x, y, x + W, y + H / 2), Rect(x, y + H / 2, x + W, y + H)}));
}

// With alignment 2 the block starts at y 0 and is still centred horizontally.
TEST_F(LabelTest, BlankLinesCountInTheHeightButAreNotDrawn) {
    auto l = Make(100, 60);
    l->SetLabel("Midi\n\nThru", &font, 2);
    const int H = 3 * LineHeight();
    EXPECT_EQ(l->blockHeight, H);
    ASSERT_EQ(Lines(*l), (std::vector<std::string>{"Midi", "Thru"}));
    const int W = std::max(Width("Midi"), Width("Thru"));
    const int x = (100 - W) >> 1;
    // Two equal bands; the last ends at the block's bottom.
    EXPECT_EQ(l->lineBoxes, (std::vector<Rect>{Rect(x, 0, x + W, H / 2), Rect(x, H / 2, x + W, H)}));

    // A leading blank line takes the height of "W"; tabs and carriage
    // returns split lines too.
    l->SetLabel("\nA\tB\r", &font, 2);
    // Height is two line heights while two lines are stored.
    EXPECT_EQ(l->blockHeight, 2 * LineHeight());
    EXPECT_EQ(Lines(*l), (std::vector<std::string>{"A", "B"}));
}

// For a 120 by 70 label each row gives the flags and the expected top-left of the block; the
// centred case is cx = (120 - W) >> 1, cy = (70 - H) >> 1.
TEST_F(LabelTest, AlignmentPlacesTheBlock) {
    const int w = 120, h = 70;
    auto l = Make(w, h);
    l->SetLabel("Kill\nNotes", &font, 0);
    const int W = l->blockWidth, H = l->blockHeight;
    ASSERT_GT(W, 0);
    const int cx = (w - W) >> 1, cy = (h - H) >> 1;
    struct Row {
        int flags;
        int x, y;
    } rows[] = {
        {0, cx, cy},
        {kAlignBottom, cx, cy},  // bottom alone keeps the block centred
        {kAlignRight | kAlignBottom, w - W, h - H},
        {kAlignLeft, 0, cy},
        {kAlignLeft | kAlignBottom, 0, 0},  // with left alignment, bottom is the top
        {kAlignTop, cx, 0},
        {kAlignRight, w - W, cy},
        {kAlignRight | kAlignTop, w - W, 0},
    };
    for (const Row& r : rows) {
        // Alignment takes effect at the next layout only.
        l->SetAlignment(r.flags);
        // RedrawLabel runs the layout again, which is what applies the new alignment to lineBoxes.
        l->RedrawLabel();
        ASSERT_EQ(l->lineBoxes.size(), 2u);
        EXPECT_EQ(l->lineBoxes[0], Rect(r.x, r.y, r.x + W, r.y + H / 2)) << "alignment " << r.flags;
        EXPECT_EQ(l->lineBoxes[1], Rect(r.x, r.y + H / 2, r.x + W, r.y + H)) << "alignment " << r.flags;
    }
}

// Without a font SetLabel stores neither text nor lines, RedrawLabel then lays out no boxes, and a
// later call with a null font leaves the stored text as it was.
TEST_F(LabelTest, NothingIsStoredWithoutAFont) {
    auto l = Make(100, 20);
    l->SetLabel("ignored");
    EXPECT_STREQ(l->GetLabel().Data(), "");
    EXPECT_TRUE(l->lines.empty());
    l->RedrawLabel();
    EXPECT_TRUE(l->lineBoxes.empty());

    l->SetLabel("kept", &font, 0);
    l->SetLabel("dropped", nullptr, 0);
    EXPECT_STREQ(l->GetLabel().Data(), "kept");
}

// The colour is chosen by enabled state: disabling the parent gives the child the disabled colour
// 22, enableOverride makes it ignore the parent, and disabling the child itself gives 22 again.
TEST_F(LabelTest, ColourFollowsTheEnabledState) {
    auto parent = Make(200, 100);
    auto l = std::make_unique<Label>(&globals, parent.get(), ++ids, "child", 0, 0, 0, 50, 20, host.Id(), false);
    l->SetLabelColours(11, 22);
    EXPECT_EQ(l->GetLabelColour(), 11);
    parent->Enable(false);
    EXPECT_EQ(l->GetLabelColour(), 22);
    l->enableOverride = true;
    EXPECT_EQ(l->GetLabelColour(), 11);
    l->Enable(false);
    EXPECT_EQ(l->GetLabelColour(), 22);
}

TEST_F(LabelTest, DrawsTheTextInItsBoxInTheLabelColour) {
    const int red = SCOL(255, 0, 0), grey = SCOL(64, 64, 64);
    auto l = Make(100, 40);
    l->SetColours(grey, grey, grey, grey, grey, grey, grey);
    // The third argument is the alignment, here kAlignLeft.
    l->SetLabel("Hi\nHi", &font, kAlignLeft);
    l->SetLabelColours(red, grey);
    ShowOnScreen(*l);
    {
        delivery::Hold hold;
        l->Draw(l->client);
    }
    std::vector<unsigned long> p = Pixels(l->window, 100, 40);
    // 100 by 40 gives 4000 pixels, one per window pixel.
    ASSERT_EQ(p.size(), 100u * 40u);
    int inkInFirst = 0, inkInSecond = 0, inkOutside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) {
            const unsigned long pixel = p[static_cast<size_t>(y * 100 + x)];
            // Grey fills everything that is not ink, so each other pixel must be red and inside
            // one of the two line boxes.
            if (pixel == static_cast<unsigned long>(grey)) continue;
            EXPECT_EQ(pixel, static_cast<unsigned long>(red)) << x << "," << y;
            const SControl::Point at(x, y);
            if (l->lineBoxes[0].Contains(at))
                ++inkInFirst;
            else if (l->lineBoxes[1].Contains(at))
                ++inkInSecond;
            else
                ++inkOutside;
        }
    EXPECT_GT(inkInFirst, 0);
    EXPECT_EQ(inkInFirst, inkInSecond);  // the same word in each band
    EXPECT_EQ(inkOutside, 0);

    // Disabled: the same ink in the disabled colour.
    const int blue = SCOL(0, 0, 255);
    // After disabling, the redraw must match the first picture pixel for pixel except that red ink
    // becomes blue, so the ink sits in the same places.
    l->SetLabelColours(red, blue);
    l->Enable(false);
    {
        delivery::Hold hold;
        l->Draw(l->client);
    }
    std::vector<unsigned long> q = Pixels(l->window, 100, 40);
    for (std::size_t i = 0; i < p.size(); ++i)
        EXPECT_EQ(q[i], p[i] == static_cast<unsigned long>(red) ? static_cast<unsigned long>(blue) : p[i]);
}

// A tall 40 by 100 label; turning the line swaps the width and height of its ink box.
TEST_F(LabelTest, VerticalLinesAreTurned) {
    auto l = Make(40, 100);
    l->SetLabel("Sustain", &font, 0);
    ShowOnScreen(*l);
    const Rect flat = InkBox(*l);
    EXPECT_GT(flat.Width(), flat.Height());
    l->SetVertical(true);
    const Rect turned = InkBox(*l);
    EXPECT_EQ(turned.Width(), flat.Height());
    EXPECT_EQ(turned.Height(), flat.Width());
}

// InkBox draws again, so the offset set just before applies, and the ink box must move by exactly
// (5,3).
TEST_F(LabelTest, OffsetMovesTheTextAtTheNextDraw) {
    auto l = Make(80, 40);
    l->SetLabel("Off", &font, 0);
    ShowOnScreen(*l);
    const Rect plain = InkBox(*l);
    ASSERT_GT(plain.Width(), 0);
    l->SetLabelOffset(SControl::Point(5, 3));
    Rect moved = plain;
    moved.Offset(5, 3);
    EXPECT_EQ(InkBox(*l), moved);
}

// The third colour given to SetColours is the one that shows at (0,0), outside the corner rounded
// with radius 10; (30,0) lies on the outline's top edge and (30,15) in the fill.
TEST_F(LabelTest, RoundedLabelsShowTheParentColourInTheCorners) {
    const int parentColour = SCOL(0, 128, 0), fill = SCOL(0, 0, 200), frame = SCOL(250, 250, 0);
    auto l = Make(60, 30, kStyleRounded | kStyleOutline);
    l->SetColours(fill, fill, parentColour, fill, fill, fill, fill);
    l->SetFrameColour(frame, frame, frame);
    l->SetLabelRounding(10);
    ShowOnScreen(*l);
    {
        delivery::Hold hold;
        l->Draw(l->client);
    }
    EXPECT_EQ(PixelAt(l->window, 0, 0), static_cast<unsigned long>(parentColour));
    EXPECT_EQ(PixelAt(l->window, 30, 0), static_cast<unsigned long>(frame));  // the outline's top edge
    EXPECT_EQ(PixelAt(l->window, 30, 15), static_cast<unsigned long>(fill));

    // A highlight replaces the frame colour of the outline.
    const int mark = SCOL(255, 0, 255);
    l->Highlight(true, mark, 0, 0);
    // The highlight redraw is not made here, so WaitFor polls the top-edge pixel until it shows
    // the new colour.
    ASSERT_TRUE(testsupport::WaitFor([&] { return PixelAt(l->window, 30, 0) == static_cast<unsigned long>(mark); }));
    l->Highlight(false, mark, 0, 0);
    ASSERT_TRUE(testsupport::WaitFor([&] { return PixelAt(l->window, 30, 0) == static_cast<unsigned long>(frame); }));
}

TEST_F(LabelTest, PressesSendCommandEvents) {
    auto l = Make(80, 30);
    l->AddEventListener(&listener, kEventCommand);
    ShowOnScreen(*l);
    // The label sits at (20,20) and is 80 by 30, so host point (40,30) is (20,10) inside it.
    input.MoveTo(40, 30);
    ExpectPressEvents(*l);
}

}  // namespace
}  // namespace gui
}  // namespace vexa
