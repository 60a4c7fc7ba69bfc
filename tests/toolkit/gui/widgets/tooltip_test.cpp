// SPDX-License-Identifier: MIT
// Tooltips on the test server: the layout of help texts, the window's size,
// shape and drawing (read back from a pixmap), switching tooltips on and off,
// and a real hover through XTest.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/toolkit/gui/context/Canvas.h"
#include "tests/toolkit/support/Input.h"
#include "tests/toolkit/support/Recorder.h"
#include "tests/toolkit/support/Wait.h"
#include "toolkit/globals.h"
#include "toolkit/gui/SEventDelivery.h"
#include "toolkit/gui/SGlobals.h"
#include "toolkit/gui/SStaticData.h"
#include "toolkit/gui/SWindow.h"
#include "toolkit/gui/context/SColour.h"
#include "toolkit/gui/context/SDrawing.h"
#include "toolkit/gui/context/SInput.h"
#include "toolkit/gui/widgets/SToolTip.h"

namespace vexa {
namespace gui {
namespace {

using testsupport::Canvas;
using testsupport::HostWindow;
using testsupport::Input;
using testsupport::WaitFor;

// Green fill of the pixmap before drawing: any kGround pixel afterwards was not painted by the
// tooltip.
constexpr unsigned long kGround = 0x00ff00;  // what the pixmap holds before drawing
constexpr unsigned long kWhite = 0xffffff;
constexpr unsigned long kBlack = 0x000000;
constexpr unsigned long kRed = 0xff0000;
// Matches the tip's arrowColour SCOL(255,128,0), so orange pixels mark the arrow.
constexpr unsigned long kOrange = 0xff8000;

// A tooltip window drawn into a pixmap of its size, read back pixel by pixel.
struct Picture {
    int width = 0;
    int height = 0;
    // Row-major: pixel (x, y) is at index y * width + x, as At reads it.
    std::vector<unsigned long> pixels;

    unsigned long At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    // How many pixels of `colour` lie in [x1, x2) x [y1, y2).
    int Count(unsigned long colour, int x1, int y1, int x2, int y2) const {
        int n = 0;
        // The range is clamped to the picture, so callers may pass areas that reach past an edge,
        // such as x1 = 23 or a strip along the border.
        for (int y = std::max(0, y1); y < std::min(height, y2); ++y)
            for (int x = std::max(0, x1); x < std::min(width, x2); ++x) n += At(x, y) == colour;
        return n;
    }
    int Count(unsigned long colour) const { return Count(colour, 0, 0, width, height); }
    // Leftmost column holding `colour`, -1 when none does.
    int LeftmostOf(unsigned long colour) const {
        // Scans column by column, so the first hit is in the leftmost column holding the colour.
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
                if (At(x, y) == colour) return x;
        return -1;
    }
};

// Lets the delivery thread dispatch the notifications of everything asked
// of the server so far. A map, unmap, move or resize notification that
// arrives late sets the window's visible bit or rectangle back to what it
// was for a moment, until the next one comes.
void Settle() {
    Display* d = CurrentDisplay();
    XSync(d, False);
    // QueuedAlready counts only events Xlib has already read, so this waits for the delivery
    // thread to take them off the queue without another round trip.
    WaitFor([&] { return XEventsQueued(d, QueuedAlready) == 0; });
    delivery::Hold dispatched;  // one being dispatched has ended
}

// Draws the tip into an offscreen pixmap of its current rect size by swapping its drawing device,
// then reads the pixels back; Settle runs first so the rect reflects the last Open or SetData.
Picture Render(SToolTip& tip) {
    Display* d = CurrentDisplay();
    Settle();
    // The delivery thread must not paint through the swapped device.
    delivery::Hold hold;
    Picture p;
    p.width = tip.rect.Width();
    p.height = tip.rect.Height();
    // The pixmap has the screen's default depth and is filled with kGround before the tip draws,
    // so undrawn pixels keep that colour.
    Pixmap pixmap = XCreatePixmap(d, DefaultRootWindow(d), static_cast<unsigned>(p.width),
                                  static_cast<unsigned>(p.height),
                                  static_cast<unsigned>(DefaultDepth(d, DefaultScreen(d))));
    GC gc = XCreateGC(d, pixmap, 0, nullptr);
    XSetForeground(d, gc, kGround);
    XFillRectangle(d, pixmap, gc, 0, 0, static_cast<unsigned>(p.width), static_cast<unsigned>(p.height));
    XFreeGC(d, gc);
    {
        context::SDrawDevice device(pixmap);
        // The saved device is put back before the inner scope ends, so the tip draws to its own
        // window again and the temporary device is destroyed before the pixmap is freed.
        context::SDrawDevice* saved = tip.drawing->GetDevice();
        tip.drawing->SetDevice(&device);
        tip.Draw(tip.client);
        tip.drawing->SetDevice(saved);
    }
    XImage* image = XGetImage(d, pixmap, 0, 0, static_cast<unsigned>(p.width),
                              static_cast<unsigned>(p.height), AllPlanes, ZPixmap);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.pixels.push_back(XGetPixel(image, x, y) & 0xffffff);
    XDestroyImage(image);
    XFreePixmap(d, pixmap);
    return p;
}

struct Extent {
    int width;
    int height;
};

// What the layout must measure: the text font's width and ascent + descent.
Extent Measured(const SToolTip& tip, const char* text, const context::SDrawFont* font = nullptr) {
    // Falls back to the tip's textFont; XTextWidth takes a non-const record, hence the const_cast.
    const XFontStruct* f = (font ? font : tip.textFont)->record;
    return {XTextWidth(const_cast<XFontStruct*>(f), text, static_cast<int>(std::strlen(text))),
            f->ascent + f->descent};
}

// dynamic_cast gives null for an object that is not text, and at() throws for an index past the
// end.
STextObjectX* TextAt(SToolTipData* record, size_t i) {
    return dynamic_cast<STextObjectX*>(record->objects.at(i));
}

class Tooltip : public ::testing::Test {
protected:
    // The owner window and its tooltip are built under Hold; the tip is created with new and joins
    // the owner's children, so owner.reset() in TearDown frees it.
    void SetUp() override {
        ASSERT_NE(dps, nullptr);
        delivery::Hold hold;
        owner = std::make_unique<SWindow>(&globals, nullptr, 1, "Panel", 0, 0, 0, 300, 200, host.Id(),
                                          false);
        tip = new SToolTip(owner.get());
        ASSERT_NE(tip->textFont->record, nullptr);
        ASSERT_NE(tip->secondFont->record, nullptr);
    }
    // Destruction takes the dispatch lock itself (and may join the delivery
    // thread), so it happens outside any Hold.
    void TearDown() override { owner.reset(); }

    // A child control of the owner; the owner deletes it.
    SControl* Child(int x, int y, int w, int h) {
        delivery::Hold hold;
        // The id is 10 plus the owner's current child count, so children added one after another
        // get different ids.
        auto* c = new SControl(&globals, owner.get(), static_cast<unsigned>(10 + owner->children.size()),
                               "child", 0, x, y, w, h, host.Id(), false);
        owner->Add(c);
        return c;
    }
    // Each call makes a fresh 50 by 20 child at (10,10), sets its tooltip text and direction, and
    // returns the record SetTooltip attached to it.
    SToolTipData* Label(const char* text, int direction) {
        SControl* c = Child(10, 10, 50, 20);
        c->SetTooltip(tip, text, direction);
        return c->tooltip;
    }

    // host and globals are declared before owner, so they are built first and are still alive when
    // TearDown resets owner.
    HostWindow host;
    SGlobals globals;
    std::unique_ptr<SWindow> owner;
    SToolTip* tip = nullptr;
};

TEST_F(Tooltip, ConstructionNamesRegistersAndColoursTheWindow) {
    EXPECT_STREQ(tip->name.Data(), "Panel (Tooltip)");
    EXPECT_EQ(tip->style, 0x400100);
    // Before any Open the window has the rect (100,100)-(300,132).
    EXPECT_EQ(tip->rect, Rectangle(100, 100, 300, 132));
    EXPECT_EQ(tip->parent, owner.get());
    // The tip's id comes from the shared counter in globals, which the construction leaves at 1.
    EXPECT_EQ(tip->id, 1u);  // the shared counter after its increment
    EXPECT_EQ(globals.counter.load(), 1);
    ASSERT_EQ(owner->children.size(), 1u);
    EXPECT_EQ(owner->children[0].control, tip);
    EXPECT_FALSE(tip->IsVisible());
    EXPECT_EQ(tip->GetBackgroundColour(), SCOL(255, 255, 255));
    EXPECT_EQ(tip->GetForegroundColour(), SCOL(0, 0, 0));
    EXPECT_EQ(tip->textColour, SCOL(0, 0, 0));
    EXPECT_EQ(tip->firstLineColour, SCOL(255, 0, 0));
    EXPECT_EQ(tip->arrowColour, SCOL(255, 128, 0));
    EXPECT_FALSE(tip->textFont->bold);
    EXPECT_TRUE(tip->secondFont->bold);
    EXPECT_EQ(tip->indicatorRect, Rectangle(1, 1, 10, 10));
    EXPECT_EQ(tip->indicatorColour, statdata.colours[10]);
    EXPECT_FALSE(tip->tooltipsEnabled);

    // An owner name longer than the window name's 64 characters is cut.
    std::string longName(80, 'x');
    std::unique_ptr<SWindow> other;
    SToolTip* cut;
    {
        delivery::Hold hold;
        other = std::make_unique<SWindow>(&globals, nullptr, 2, longName.c_str(), 0, 0, 0, 50, 50,
                                          host.Id(), false);
        cut = new SToolTip(other.get());
    }
    EXPECT_LE(std::strlen(cut->name.Data()), 64u);
    // The cut name is a prefix of the 80 x's, so the " (Tooltip)" ending does not survive the cut.
    EXPECT_EQ(std::string(cut->name.Data()), longName.substr(0, std::strlen(cut->name.Data())));
}

// Worked sizes: with a text 50 wide and 13 high the object is (24,6)-(74,23), four pixels taller
// than the text, and the label is 98 by 33, the text plus 48 by 20.
TEST_F(Tooltip, OneLineIsOneRedTextObjectInAWindowOfTextPlus48By20) {
    SToolTipData* record = Label("Sustain", 2);
    const Extent e = Measured(*tip, "Sustain");
    ASSERT_EQ(record->objects.size(), 1u);
    STextObjectX* text = TextAt(record, 0);
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->text.Data(), "Sustain");
    EXPECT_EQ(text->rect, Rectangle(24, 6, 24 + e.width, 6 + e.height + 4));
    EXPECT_EQ(text->textColour, tip->firstLineColour);
    EXPECT_EQ(text->font, tip->textFont);
    EXPECT_EQ(text->background, tip->GetBackgroundColour());
    EXPECT_EQ(record->labelWidth, e.width + 48);
    EXPECT_EQ(record->labelHeight, e.height + 20);
    EXPECT_TRUE(record->lines.empty());
    EXPECT_TRUE(record->lineBoxes.empty());

    tip->Open(record, Point(30, 40));
    // Settle lets the map notification arrive before IsVisible is read.
    Settle();
    EXPECT_TRUE(tip->isShown);
    EXPECT_TRUE(tip->IsVisible());
    EXPECT_EQ(tip->rect, Rectangle(30, 40, 30 + e.width + 48, 40 + e.height + 20));

    Picture p = Render(*tip);
    // The text is red and lies in its box (a pixel of bearing allowed).
    EXPECT_GT(p.Count(kRed, 24, 6, 24 + e.width, 10 + e.height), 0);
    // All red ink lies in the text box widened by one column on each side.
    EXPECT_EQ(p.Count(kRed), p.Count(kRed, 23, 6, 25 + e.width, 10 + e.height));
    EXPECT_EQ(p.At(0, 0), kBlack);  // plain frame
    EXPECT_EQ(p.At(p.width - 1, p.height - 1), kBlack);
    EXPECT_EQ(p.At(2, 2), kWhite);
}

// Two lines share H = a.height + b.height + 4, split into two bands of H/2, each as wide as the
// widest line.
TEST_F(Tooltip, TwoLinesRedThenBlackAndTheSecondFont) {
    SToolTipData* record = Label("Voice Buffer\nHow many notes", 0);
    const Extent a = Measured(*tip, "Voice Buffer");
    const Extent b = Measured(*tip, "How many notes");
    const int widest = std::max(a.width, b.width);
    const int H = a.height + b.height + 4;
    ASSERT_EQ(record->objects.size(), 2u);
    EXPECT_STREQ(TextAt(record, 0)->text.Data(), "Voice Buffer");
    EXPECT_STREQ(TextAt(record, 1)->text.Data(), "How many notes");
    EXPECT_EQ(TextAt(record, 0)->rect, Rectangle(24, 6, 24 + widest, 6 + H / 2));
    EXPECT_EQ(TextAt(record, 1)->rect, Rectangle(24, 6 + H / 2, 24 + widest, 6 + H));
    EXPECT_EQ(TextAt(record, 0)->textColour, SCOL(255, 0, 0));
    EXPECT_EQ(TextAt(record, 1)->textColour, SCOL(0, 0, 0));
    EXPECT_EQ(TextAt(record, 1)->font, tip->textFont);
    EXPECT_EQ(record->labelHeight, a.height + b.height + 20);

    tip->Open(record, Point(0, 0));
    // The window is the widest line plus 48 by H plus 16, that is a.height + b.height + 20, the
    // same as labelHeight.
    EXPECT_EQ(tip->rect, Rectangle(0, 0, widest + 48, H + 16));
    Picture p = Render(*tip);
    const Rectangle first = TextAt(record, 0)->rect, second = TextAt(record, 1)->rect;
    EXPECT_GT(p.Count(kRed, first.left, first.top, first.right, first.bottom), 0);
    EXPECT_EQ(p.Count(kRed, second.left, second.top, second.right, second.bottom), 0);
    EXPECT_GT(p.Count(kBlack, second.left, second.top, second.right, second.bottom), 0);
    EXPECT_EQ(p.Count(kBlack, first.left, first.top, first.right, first.bottom), 0);

    // With secondLineFont set, records laid out afterwards use secondFont for the second line and
    // textFont for the first.
    tip->secondLineFont = true;
    SToolTipData* bold = Label("Voice Buffer\nHow many notes", 0);
    EXPECT_EQ(TextAt(bold, 0)->font, tip->textFont);
    EXPECT_EQ(TextAt(bold, 1)->font, tip->secondFont);

    // Without highlighting both lines keep the text colour.
    tip->highlightFirstLine = false;
    SToolTipData* plain = Label("one\ntwo", 0);
    EXPECT_EQ(TextAt(plain, 0)->textColour, tip->textColour);
}

// The empty middle line is measured as the line above, so H = 2 * a.height + b.height + 4, while
// only two text objects are kept and each takes H/2.
TEST_F(Tooltip, AnEmptyMiddleLineTakesTheHeightOfTheLineAbove) {
    SToolTipData* record = Label("Sustain\n\nPedal", 0);
    const Extent a = Measured(*tip, "Sustain");
    const Extent b = Measured(*tip, "Pedal");
    const int H = a.height + a.height + b.height + 4;
    ASSERT_EQ(record->objects.size(), 2u);  // the line list drops the empty line
    EXPECT_EQ(TextAt(record, 0)->rect.top, 6);
    EXPECT_EQ(TextAt(record, 0)->rect.bottom, 6 + H / 2);
    EXPECT_EQ(TextAt(record, 1)->rect.bottom, 6 + H);
    EXPECT_EQ(record->labelHeight, H + 16);
    EXPECT_EQ(record->TextHeight(), H);

    // An empty first line measures "W".
    SToolTipData* leading = Label("\nPedal", 0);
    const Extent w = Measured(*tip, "W");
    ASSERT_EQ(leading->objects.size(), 1u);
    EXPECT_EQ(leading->TextHeight(), w.height + b.height + 4);
    // Tabs and carriage returns split lines too.
    EXPECT_EQ(Label("a\tb\r\nc", 0)->objects.size(), 3u);
    // Line ends alone still give one (empty) line.
    SToolTipData* ends = Label("\n\n", 0);
    ASSERT_EQ(ends->objects.size(), 1u);
    EXPECT_STREQ(TextAt(ends, 0)->text.Data(), "");
}

// An empty text still yields one empty object; the window is 48 by 20 and for direction 0 the
// arrow points down at (24,17).
TEST_F(Tooltip, AnEmptyLabelIs48By20WithTheArrowAndNoObjectsDrawOnlyTheFrame) {
    SToolTipData* record = Label("", 0);
    ASSERT_EQ(record->objects.size(), 1u);
    EXPECT_STREQ(TextAt(record, 0)->text.Data(), "");
    tip->Open(record, Point(5, 5));
    EXPECT_EQ(tip->rect, Rectangle(5, 5, 53, 25));
    Picture p = Render(*tip);
    EXPECT_EQ(p.At(24, 17), kOrange);  // the arrow pointing down at the control
    EXPECT_GT(p.Count(kOrange, 0, 14, 48, 20), 0);

    // Built directly with null text and direction 0, this record has no objects; SetData sizes the
    // tip to 48 by 16 and keeps its position.
    SToolTipData nothing(tip, nullptr, 0);
    EXPECT_TRUE(tip->SetData(&nothing));
    EXPECT_EQ(tip->rect, Rectangle(5, 5, 53, 21));  // sized, not moved
    Picture frame = Render(*tip);
    EXPECT_EQ(frame.Count(kOrange), 0);
    // Only the frame is drawn: the outline of 48 by 16 is 2 * 48 + 2 * 16 - 4 = 156 black pixels,
    // leaving 46 * 14 = 644 white pixels inside.
    EXPECT_EQ(frame.Count(kBlack), 2 * 48 + 2 * 16 - 4);
    EXPECT_EQ(frame.Count(kWhite), 46 * 14);
    tip->Close();
}

// Directions 0 and 2 put the arrow at the bottom and top, 1 and 3 at the left and right edges with
// the text moved 4 pixels toward the other side, and flipping mirrors the side; direction 4 keeps
// the right edge both ways.
TEST_F(Tooltip, DirectionShiftsTheTextAndPutsTheArrowOnItsSide) {
    enum Side { kTop, kBottom, kLeftEdge, kRightEdge };
    struct Row {
        int direction;
        bool flipped;
        Side arrow;
        int shift;
    } rows[] = {
        {0, false, kBottom, 0},   {0, true, kTop, 0},       {1, false, kLeftEdge, 4},
        {1, true, kRightEdge, 4}, {2, false, kTop, 0},      {2, true, kBottom, 0},
        {3, false, kRightEdge, -4}, {3, true, kLeftEdge, -4}, {4, false, kRightEdge, 0},
        {4, true, kRightEdge, 0},
    };
    const Extent e = Measured(*tip, "Sustain");
    int unshiftedInk = -1;
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "direction " << r.direction << " flipped " << r.flipped);
        SToolTipData* record = Label("Sustain", r.direction);
        EXPECT_EQ(record->objects[0]->rect.left, 24 + r.shift);
        tip->Open(record, Point(0, 0));
        // flipped is set after Open, so here it changes only how the tip is drawn.
        tip->flipped = r.flipped;
        Picture p = Render(*tip);
        const int w = p.width, h = p.height;
        ASSERT_EQ(w, e.width + 48);
        // Strips 6 or 5 pixels deep along each edge; the total orange count must equal the count
        // in the expected strip, so every arrow pixel lies on that side.
        const int top = p.Count(kOrange, 0, 0, w, 6), bottom = p.Count(kOrange, 0, h - 5, w, h);
        const int left = p.Count(kOrange, 0, 0, 6, h), right = p.Count(kOrange, w - 5, 0, w, h);
        EXPECT_EQ(p.Count(kOrange), r.arrow == kTop ? top : r.arrow == kBottom ? bottom
                                     : r.arrow == kLeftEdge ? left : right);
        EXPECT_GT(p.Count(kOrange), 0);
        switch (r.arrow) {
            case kTop: EXPECT_EQ(p.At(w / 2, 3), kOrange); break;
            case kBottom: EXPECT_EQ(p.At(w / 2, h - 3), kOrange); break;
            case kLeftEdge: EXPECT_EQ(p.At(3, h / 2), kOrange); break;
            case kRightEdge: EXPECT_EQ(p.At(w - 3, h / 2), kOrange); break;
        }
        // The drawn text moves with its box.
        const int ink = p.LeftmostOf(kRed);
        ASSERT_GE(ink, 0);
        // Direction 0 is the first row, so unshiftedInk is set before any shifted row is compared
        // with it.
        if (r.direction == 0) unshiftedInk = ink;
        EXPECT_EQ(ink, unshiftedInk + r.shift);
    }
    tip->Close();
}

// True when the point lies in any rectangle of the window's bounding shape from the SHAPE
// extension; the returned array is freed with XFree.
bool ShapeContains(Window w, int x, int y) {
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(dps, w, ShapeBounding, &count, &ordering);
    bool inside = false;
    for (int i = 0; i < count; ++i)
        inside |= x >= rects[i].x && x < rects[i].x + rects[i].width && y >= rects[i].y &&
                  y < rects[i].y + rects[i].height;
    if (rects) XFree(rects);
    return inside;
}

// After opening the larger record the shape must reach the middle of the right and bottom edges
// but leave out the corners; SetData with the small record must shrink it again.
TEST_F(Tooltip, EveryOpenRenewsTheRoundShapeForTheNewSize) {
    tip->roundShape = true;
    SToolTipData* small = Label("a", 0);
    SToolTipData* large = Label("A much longer help text\nover two lines", 0);
    tip->Open(small, Point(0, 0));
    const int sw = tip->rect.Width();
    tip->Open(large, Point(0, 0));
    const int w = tip->rect.Width(), h = tip->rect.Height();
    ASSERT_GT(w, sw);
    // XSync makes the server apply the shape requests before they are queried.
    XSync(dps, False);
    EXPECT_TRUE(ShapeContains(tip->window, w - 1, h / 2));
    EXPECT_TRUE(ShapeContains(tip->window, w / 2, h - 1));
    EXPECT_FALSE(ShapeContains(tip->window, 0, 0));
    EXPECT_FALSE(ShapeContains(tip->window, w - 1, h - 1));
    // SetData renews it too.
    EXPECT_TRUE(tip->SetData(small));
    XSync(dps, False);
    EXPECT_TRUE(ShapeContains(tip->window, sw - 1, tip->rect.Height() / 2));
    EXPECT_FALSE(ShapeContains(tip->window, sw - 1, 0));
    tip->Open(large, Point(0, 0));

    // The frame has rounded corners: the corner pixel stays undrawn, the
    // middle of each edge is outlined.
    Picture p = Render(*tip);
    // The rounded corner leaves (0,0) in the ground colour, while the midpoints of the top and
    // left edges are outlined black.
    EXPECT_EQ(p.At(0, 0), kGround);
    EXPECT_EQ(p.At(w / 2, 0), kBlack);
    EXPECT_EQ(p.At(0, h / 2), kBlack);
    EXPECT_EQ(p.At(3, 3), kWhite);
    tip->Close();
}

// Open with null data changes neither the rect, visibility nor the current record,
// SetData(nullptr) returns false, and Close on a hidden tip changes nothing.
TEST_F(Tooltip, OpenOfNothingAndCloseOfAHiddenTipChangeNothing) {
    SToolTipData* record = Label("Sustain", 0);
    tip->Open(record, Point(20, 30));
    tip->Close();
    Settle();
    const Rectangle before = tip->rect;
    tip->Open(nullptr, Point(200, 200));
    Settle();
    EXPECT_EQ(tip->rect, before);
    EXPECT_FALSE(tip->IsVisible());
    EXPECT_FALSE(tip->isShown);
    EXPECT_EQ(tip->data, record);
    EXPECT_FALSE(tip->SetData(nullptr));
    EXPECT_EQ(tip->data, record);

    tip->Close();
    Settle();
    EXPECT_FALSE(tip->IsVisible());
    EXPECT_FALSE(tip->isShown);

    // A shown tip also stays as it is for null data.
    tip->Open(record, Point(20, 30));
    tip->Open(nullptr, Point(200, 200));
    Settle();
    EXPECT_TRUE(tip->IsVisible());
    EXPECT_EQ(tip->rect.left, 20);
    // The record's Close closes its window.
    record->Close();
    Settle();
    EXPECT_FALSE(tip->IsVisible());
}

// Moving inside keeps the tip open, kLeft closes it, and a release with the pointer not inside
// closes it too.
TEST_F(Tooltip, LeavingTheTipOrPointerOutsideClosesIt) {
    SToolTipData* record = Label("Sustain", 0);
    bool state[context::kStateEntries] = {};
    state[context::kInside] = true;
    tip->Open(record, Point(0, 0));
    tip->MouseStateChanged(state, context::kMoving);
    EXPECT_TRUE(tip->isShown);
    tip->MouseStateChanged(state, context::kLeft);
    EXPECT_FALSE(tip->isShown);
    tip->Open(record, Point(0, 0));
    state[context::kInside] = false;
    tip->MouseStateChanged(state, context::kReleased);
    EXPECT_FALSE(tip->isShown);
}

// Clients are listed once each, in order of their first SetTooltip; each toggle flips
// kStateTooltip on every client and switches the indicator between statdata.colours[4] (red) and
// the colour it had before (colours[10], blue).
TEST_F(Tooltip, ToggleTwiceRestoresEveryClientAndTheIndicator) {
    SControl* a = Child(0, 0, 10, 10);
    SControl* b = Child(20, 0, 10, 10);
    a->SetTooltip(tip, "a", 0);
    b->SetTooltip(tip, "b", 0);
    b->SetTooltip(tip, "b again", 0);  // listed once
    ASSERT_EQ(tip->clients, (std::vector<SControl*>{a, b}));
    auto bits = [&] {
        return std::vector<bool>{(a->state.load() & kStateTooltip) != 0,
                                 (b->state.load() & kStateTooltip) != 0};
    };
    const std::vector<bool> before = bits();
    const int indicator = tip->indicatorColour;
    EXPECT_EQ(before, (std::vector<bool>{false, false}));

    tip->ToggleTooltips();
    EXPECT_TRUE(tip->tooltipsEnabled);
    EXPECT_EQ(bits(), (std::vector<bool>{true, true}));
    EXPECT_EQ(tip->indicatorColour, statdata.colours[4]);
    EXPECT_EQ(statdata.colours[4], SCOL(255, 0, 0));

    tip->ToggleTooltips();
    EXPECT_FALSE(tip->tooltipsEnabled);
    EXPECT_EQ(bits(), before);
    EXPECT_EQ(tip->indicatorColour, indicator);
    EXPECT_EQ(statdata.colours[10], SCOL(0, 0, 255));
}

// DrawTiprect paints indicatorRect (1,1)-(10,10), a 9 by 9 square; the lambda collects the
// distinct colours inside it and checks that every pixel outside keeps the ground colour.
TEST_F(Tooltip, TheIndicatorIsANineByNineSquareInTheSwitchColour) {
    Canvas canvas(12, 12);
    ASSERT_TRUE(canvas.Ok());
    auto square = [&] {
        canvas.Clear(kGround);
        tip->DrawTiprect(&canvas.drawing);
        std::vector<unsigned long> inside, outside;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                (x >= 1 && x < 10 && y >= 1 && y < 10 ? inside : outside).push_back(canvas.At(x, y));
        std::sort(inside.begin(), inside.end());
        inside.erase(std::unique(inside.begin(), inside.end()), inside.end());
        EXPECT_TRUE(std::all_of(outside.begin(), outside.end(), [](unsigned long p) { return p == kGround; }));
        return inside;
    };
    EXPECT_EQ(square(), std::vector<unsigned long>{0x0000ff});
    tip->EnableTooltips(true);
    EXPECT_EQ(square(), std::vector<unsigned long>{kRed});
}

// Removing the control with true as the second argument takes its record away, which closes the
// tip, clears its data and empties its client list, so Render draws only the frame.
TEST_F(Tooltip, ARecordThatGoesClosesItsTipAndLeavesTheClients) {
    SControl* a = Child(0, 0, 10, 10);
    a->SetTooltip(tip, "a", 0);
    tip->Open(a->tooltip, Point(0, 0));
    owner->Remove(a, true);
    EXPECT_FALSE(tip->isShown);
    EXPECT_EQ(tip->data, nullptr);
    EXPECT_TRUE(tip->clients.empty());
    Picture p = Render(*tip);  // frame only, nothing freed is touched
    EXPECT_EQ(p.Count(kOrange), 0);
}

// While flipped, SetOffset writes flippedOffset and GetOffset reads it; unflipped, both use the
// plain offset.
TEST_F(Tooltip, SetOffsetWritesTheFlippedOffsetWhileFlipped) {
    SToolTipData* record = Label("a", 1);
    record->SetOffset(Point(3, 4));
    tip->flipped = true;
    record->SetOffset(Point(-5, 6));
    EXPECT_EQ(*record->GetOffset(), Point(-5, 6));
    tip->flipped = false;
    EXPECT_EQ(*record->GetOffset(), Point(3, 4));
    EXPECT_EQ(record->flippedOffset, Point(-5, 6));
}

// The record's bounds grow to hold every object: the box alone gives 10 by 20, the text widens
// them to (5,10)-(45,40), 40 wide, and each object's right edge becomes its left plus that width,
// so the box ends at 10 + 40 = 50.
TEST_F(Tooltip, AddObjectAndAddTextWidenEveryObjectToTheBox) {
    SToolTipData record(tip, nullptr, 0);
    auto* box = new SDrawRect(Rectangle(10, 10, 20, 30), SCOL(0, 0, 255), SCOL(255, 0, 0));
    box->filled = true;
    record.AddObject(box, 0);
    EXPECT_EQ(record.TextWidth(), 10);
    EXPECT_EQ(record.TextHeight(), 20);
    record.AddText("wide", Rectangle(5, 30, 45, 40), 0);
    EXPECT_EQ(Rectangle(record.left, record.top, record.right, record.bottom), Rectangle(5, 10, 45, 40));
    EXPECT_EQ(box->rect, Rectangle(10, 10, 50, 30));  // left + the new width
    STextObjectX* text = TextAt(&record, 1);
    EXPECT_EQ(text->rect, Rectangle(5, 30, 45, 40));
    EXPECT_EQ(text->textColour, tip->textColour);
    EXPECT_EQ(text->font, tip->textFont);

    // The filled rectangle draws blue inside a red outline.
    tip->SetData(&record);
    Picture p = Render(*tip);
    EXPECT_EQ(p.At(10, 10), kRed);
    EXPECT_EQ(p.At(49, 29), kRed);
    EXPECT_EQ(p.At(30, 20), 0x0000ffu);
    // The offset moves the drawing 2 pixels right: the red outline now starts at column 12 and
    // column 10 shows the white background.
    box->offset = Point(2, 0);
    Picture moved = Render(*tip);
    EXPECT_EQ(moved.At(12, 10), kRed);
    EXPECT_EQ(moved.At(10, 20), kWhite);
    tip->data = nullptr;
}

// The pointer on a control brings its tip up next to it, and off it again.
class TooltipHover : public Tooltip {
protected:
    // Parks the pointer at (390,290), the same point the hover tests move back to so that the tip
    // closes.
    void SetUp() override {
        Tooltip::SetUp();
        ASSERT_NE(input.display, nullptr);
        input.MoveTo(390, 290);
        delivery::Hold hold;
        owner->Show();
    }
    Input input;
};

TEST_F(TooltipHover, ATipAppearsRightOfTheControl) {
    SControl* c;
    {
        delivery::Hold hold;
        c = Child(40, 50, 60, 20);
        c->SetTooltip(tip, "Voice Buffer", 1);
        c->Show();
        tip->EnableTooltips(true);
    }
    XSync(dps, False);
    input.MoveTo(60, 60);
    // The tip opens in response to the pointer events, so WaitFor polls until it is visible.
    ASSERT_TRUE(WaitFor([&] { return tip->IsVisible(); }));
    SToolTipData* record = c->tooltip;
    EXPECT_EQ(tip->data, record);
    EXPECT_FALSE(tip->flipped);
    const int TW = record->TextWidth() + 48, TH = record->TextHeight() + 16;
    // Direction 1 places the tip 3 pixels right of the control's right edge at 100, centred
    // vertically on it; for example TH = 29 gives (20 - 29) >> 1 = -5 and a top of 45.
    EXPECT_EQ(tip->rect, Rectangle(100 + 3, 50 + ((20 - TH) >> 1), 103 + TW, 50 + ((20 - TH) >> 1) + TH));
    input.MoveTo(390, 290);
    ASSERT_TRUE(WaitFor([&] { return !tip->IsVisible(); }));
}

// The control ends 10 pixels short of the screen's right edge, so a tip to its right has no room
// and must flip to the left side.
TEST_F(TooltipHover, ATipThatWouldLeaveTheScreenFlipsAndTurnsItsArrow) {
    const int W = DisplayWidth(dps, DefaultScreen(dps));
    HostWindow wide(W, 100);
    std::unique_ptr<SWindow> edge;
    SToolTip* flippedTip;
    SControl* c;
    {
        delivery::Hold hold;
        edge = std::make_unique<SWindow>(&globals, nullptr, 50, "Edge", 0, 0, 0, W, 100, wide.Id(), false);
        flippedTip = new SToolTip(edge.get());
        c = new SControl(&globals, edge.get(), 51, "edge child", 0, W - 60, 40, 50, 20, wide.Id(), false);
        edge->Add(c);
        c->SetTooltip(flippedTip, "Voice Buffer", 1);  // to the right, where there is no room
        flippedTip->EnableTooltips(true);
        edge->Show();
        c->Show();
    }
    XSync(dps, False);
    input.MoveTo(W - 35, 50);
    ASSERT_TRUE(WaitFor([&] { return flippedTip->IsVisible(); }));
    EXPECT_TRUE(flippedTip->flipped);
    const int TW = c->tooltip->TextWidth() + 48;
    // Flipped, the tip ends 3 pixels left of the control's left edge at W - 60, so right is W - 63
    // and left is that minus TW.
    EXPECT_EQ(flippedTip->rect.left, W - 60 - TW - 3);
    EXPECT_EQ(flippedTip->rect.right, W - 63);
    // The arrow turns to the right edge, toward the control.
    Picture p = Render(*flippedTip);
    EXPECT_GT(p.Count(kOrange), 0);
    EXPECT_EQ(p.Count(kOrange), p.Count(kOrange, p.width - 5, 0, p.width, p.height));
    input.MoveTo(390, 290);
    ASSERT_TRUE(WaitFor([&] { return !flippedTip->IsVisible(); }));
    edge.reset();
}

}  // namespace
}  // namespace gui
}  // namespace vexa
