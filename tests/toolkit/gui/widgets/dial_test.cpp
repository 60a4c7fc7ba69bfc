// SPDX-License-Identifier: MIT
// Value dials: the range rules of the value holders, value changes and their
// events, real pointer input through XTest (middle-button halves, wheel,
// stepped drags) and the drawing through the off-screen buffer.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "tests/toolkit/support/Input.h"
#include "tests/toolkit/support/Recorder.h"
#include "tests/toolkit/support/Wait.h"
#include "toolkit/globals.h"
#include "toolkit/gui/SEventDelivery.h"
#include "toolkit/gui/SGlobals.h"
#include "toolkit/gui/context/SColour.h"
#include "toolkit/gui/context/SDrawBitmap.h"
#include "toolkit/gui/context/SDrawFont.h"
#include "toolkit/gui/context/SDrawing.h"
#include "toolkit/gui/context/SInput.h"
#include "toolkit/gui/widgets/SDial.h"

namespace vexa {
namespace gui {
namespace {

using testsupport::HostWindow;
using testsupport::Input;
using testsupport::Recorder;
using testsupport::WaitFor;

TEST(ValueRange, RangeRules) {
    struct Row {
        int min, max, def;
        int wantDef, wantMed;
        float wantScale;
    } rows[] = {
        {10, 10, 3, 10, 10, 1.0f},        {0, 127, 0, 0, 63, 1.0f / 127},
        {1, 128, 1, 1, 64, 1.0f / 127},   {1, 128, 0, 1, 64, 1.0f / 127},
        {0, 127, 200, 127, 63, 1.0f / 127}, {-5, 0, 0, 0, -3, 1.0f / 5},
        // A reversed range halves toward minus infinity: 0 + (-3 >> 1).
        {0, -3, 0, -3, -2, -1.0f / 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.min << ".." << r.max << " default " << r.def);
        SIControllable<int> h;
        h.SetValueRange(r.min, r.max, r.def);
        EXPECT_EQ(h.GetValueMin(), r.min);
        EXPECT_EQ(h.GetValueMax(), r.max);
        EXPECT_EQ(h.GetValueDef(), r.wantDef);
        EXPECT_EQ(h.GetValueMed(), r.wantMed);
        EXPECT_FLOAT_EQ(h.scale, r.wantScale);
        EXPECT_EQ(h.GetValueRange(), r.max - r.min);
    }
}

TEST(ValueRange, MinimumMaximumAndDefault) {
    SIControllable<int> h;
    h.SetValueRange(0, 127, 64);
    h.SetValueMax(50);
    EXPECT_EQ(h.GetValueDef(), 50);
    EXPECT_EQ(h.GetValueMed(), 25);
    h.SetValueMin(60);  // above the maximum now: the default follows the minimum
    EXPECT_EQ(h.GetValueDef(), 60);
    h.SetValueRange(0, 127, 64);
    h.SetValueMin(10);
    EXPECT_EQ(h.GetValueDef(), 64);
    EXPECT_EQ(h.GetValueMed(), 68);
    // The range holder's plain version leaves the scale alone.
    SIValueRangeHolder<int> plain;
    plain.SetValueRange(0, 127, 0);
    EXPECT_EQ(plain.scale, 1.0f);
    EXPECT_EQ(plain.GetValueStep(), 1);
    plain.SetValueStep(4);
    EXPECT_EQ(plain.GetValueStep(), 4);
}

TEST(ValueRange, SettingClippingScalingAndResetting) {
    SIControllable<int> h;
    h.SetValueRange(1, 128, 1);
    EXPECT_TRUE(h.SetValue(200, true));  // stored as given
    EXPECT_EQ(h.GetValue(), 200);
    EXPECT_FALSE(h.SetValue(200, true));
    EXPECT_TRUE(h.SetValueClipped(300));
    EXPECT_EQ(h.GetValue(), 128);
    EXPECT_TRUE(h.SetValueClipped(-4));
    EXPECT_EQ(h.GetValue(), 1);
    EXPECT_TRUE(h.SetValueMed());
    EXPECT_EQ(h.GetValue(), 64);
    EXPECT_FALSE(h.SetValueMed());
    h.Reset();
    EXPECT_EQ(h.GetValue(), 1);

    struct Row {
        int min, max;
        float x;
        bool inverted;
        int want;
    } rows[] = {
        {0, 127, 0.5f, false, 64},  // 63.5 goes up
        {0, 127, 0.5f, true, 64},   // 127 - 63.5
        {0, 127, 0.0f, false, 0},   {0, 127, 1.0f, false, 127},
        {0, 127, 1.0f, true, 0},    {1, 128, 0.0f, false, 0},  // x times the maximum
        {1, 128, 0.5f, false, 64},  {1, 128, 1.0f, false, 128}, {1, 128, 0.0f, true, 128},
        {0, 10, 0.25f, false, 3},   // 2.5 goes up
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.min << ".." << r.max << " x " << r.x << " inverted "
                                        << r.inverted);
        SIControllable<int> s;
        s.SetValueRange(r.min, r.max, r.min);
        EXPECT_EQ(s.ScaleValue(r.x, r.inverted), r.want);
    }
}

// A panel-like window listening for the dial's value events, and one dial
// set up as the control panel sets up its own.
class DialFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(dps, nullptr);
        delivery::Hold hold;
        panel = std::make_unique<Recorder>(&globals, nullptr, 1, "panel", 0, 0, 0, 300, 200, host.Id(),
                                           false);
        dial = new SDial<int>(&globals, panel.get(), 2, "dial", 0x30, 40, 72, 30, 18, host.Id(), false);
        panel->Add(dial);
        const int black = SCOL(0, 0, 0), white = SCOL(255, 255, 255);
        dial->SetColours(black, black, black, white, white, white, white);
        dial->SetBufferSize(30, 18);
        dial->SetHandleRect(Rectangle(0, 0, 30, 18));
        dial->SetHandleZone(Rectangle(0, 0, 30, 18));
        dial->SetSteppedDrag(true);
        dial->SetDragThresholds(5, 12);
        dial->SetType(8);
        dial->SetControlColours(black, white, black, black);
        dial->SetLabelColours(white, SCOL(128, 128, 128));
        dial->SetHoverColours(black, SCOL(90, 110, 130));
        dial->SetValueFont(&font);
        dial->SetValueRange(0, 127, 0);
        dial->SetDoubleBuffer();
        dial->EnableEventHandler(kEventValue);
        dial->AddEventListener(panel.get(), kEventValue);
        panel->Show();
        dial->Show();
    }
    void TearDown() override { panel.reset(); }

    // The values of the value events the panel received.
    // The value events once `count` of them have come: a dial stores its
    // value before it sends the event, so a wait on the value is too early.
    std::vector<int> SentOnce(std::size_t count) {
        WaitFor([&] { return panel->Events().size() >= count; });
        return Sent();
    }
    std::vector<int> Sent() {
        std::vector<int> out;
        for (const SEvent& e : panel->Events()) {
            EXPECT_EQ(e.type, kEventValue);
            EXPECT_EQ(e.value1, 1);
            EXPECT_EQ(e.source, dial);
            out.push_back(e.value2);
        }
        return out;
    }

    HostWindow host;
    SGlobals globals;
    context::SDrawFont font{12, true, false, false, nullptr};
    std::unique_ptr<Recorder> panel;
    SDial<int>* dial = nullptr;
};

TEST_F(DialFixture, ConstructionAddsTheValueControlStyle) {
    EXPECT_EQ(dial->style, 0x3c);
    EXPECT_EQ(dial->typeFlags, 8);
    EXPECT_NE(dial->buffer, nullptr);
    EXPECT_EQ(dial->buffer->Width(), 30);
    EXPECT_EQ(dial->buffer->Height(), 18);
    SDial<int>* other;
    {
        delivery::Hold hold;
        other = new SDial<int>(&globals, panel.get(), 3, "other", 0x2, 0, 0, 30, 18, host.Id(), false);
        panel->Add(other);
    }
    EXPECT_EQ(other->style, 0x3e);
    EXPECT_EQ(other->valueColour, SCOL(0, 255, 255));
    EXPECT_EQ(other->controlColour1, SCOL(255, 0, 0));
    EXPECT_EQ(other->controlColour2, SCOL(255, 0, 0));
    EXPECT_EQ(other->controlColour3, SCOL(255, 255, 255));
    EXPECT_EQ(other->controlColour4, SCOL(0, 0, 255));
    other->SetHandleColours(1, 2);
    EXPECT_EQ(other->controlColour4, 1);
    EXPECT_EQ(other->controlColour3, 2);
    other->SetValueZone(Rectangle(1, 2, 3, 4));
    EXPECT_EQ(other->typeFlags, kControllableValueZone);
    EXPECT_EQ(other->Value2Index(5), 0);
    EXPECT_EQ(other->Index2Value(5), 0);
}

TEST_F(DialFixture, ValueChangeStopsAtTheEndsAndClipsBigSteps) {
    struct Row {
        int min, max, start;
        bool up;
        int amount;
        int want;  // the value afterwards; an event is sent when it moved
    } rows[] = {
        {0, 127, 127, true, 1, 127},   // at the maximum: nothing
        {0, 127, 0, false, 1, 0},      // at the minimum: nothing
        {0, 127, 125, true, 5, 127},   // clipped to the maximum
        {0, 127, 2, false, 5, 0},      // clipped to the minimum
        {0, 127, 60, true, 1, 61},     {0, 127, 60, false, 3, 57},
        {1, 128, 0, false, 1, 0},      // below the minimum, down: nothing
        {1, 128, 0, true, 1, 1},       // below the minimum, up: the minimum
        {1, 128, 200, false, 1, 128},  // beyond the maximum, down: into the range
        {1, 128, 200, true, 1, 200},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.min << ".." << r.max << " from " << r.start << " up "
                                        << r.up << " by " << r.amount);
        delivery::Hold hold;
        dial->SetValueRange(r.min, r.max, r.min);
        dial->SetValue(r.start, false);
        panel->Clear();
        dial->ValueChange(r.up, r.amount);
        EXPECT_EQ(dial->GetValue(), r.want);
        EXPECT_EQ(Sent(), r.want == r.start ? std::vector<int>{} : std::vector<int>{r.want});
    }
    // Set from outside: stored without clipping and without an event.
    panel->Clear();
    EXPECT_TRUE(dial->SetValue(500, true));
    EXPECT_EQ(dial->GetValue(), 500);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(DialFixture, HandleOffsetFollowsTheValue) {
    dial->SetHandleZone(Rectangle(0, 0, 100, 18));
    dial->SetHandleRect(Rectangle(0, 0, 10, 18));
    dial->SetValueRange(0, 127, 0);
    dial->SetValue(127, false);
    EXPECT_EQ(dial->CalcHandleOffset(), 90);
    dial->SetValue(64, false);
    EXPECT_EQ(dial->CalcHandleOffset(), 45);  // 45.35
    dial->SetValue(0, false);
    EXPECT_EQ(dial->CalcHandleOffset(), 0);
}

// Real pointer input on the dial at (40, 72)-(70, 90) of the root window.
class DialInput : public DialFixture {
protected:
    void SetUp() override {
        DialFixture::SetUp();
        ASSERT_NE(input.display, nullptr);
        XSetInputFocus(dps, PointerRoot, RevertToPointerRoot, CurrentTime);
        input.MoveTo(250, 250);
        input.MoveTo(55, 81);
        XSync(dps, False);
        ASSERT_TRUE(WaitFor([&] { return dial->PointerInside(); }));
    }
    void TearDown() override {
        input.MoveTo(250, 250);
        DialFixture::TearDown();
    }

    void Start(int value) {
        delivery::Hold hold;
        dial->SetValue(value, false);
        panel->Clear();
    }
    // Presses `button` at the pointer, moves it by dy and lets go; returns
    // once the dispatch has seen the release.
    void Drag(unsigned button, int dy) {
        input.Button(button, true);
        ASSERT_TRUE(WaitFor([&] { return SControl::capture.load() == dial; }));
        input.MoveTo(55, 81 + dy);
        input.Button(button, false);
        ASSERT_TRUE(WaitFor([&] { return SControl::capture.load() == nullptr; }));
        input.MoveTo(55, 81);
    }

    Input input;
};

TEST_F(DialInput, MiddleButtonRaisesInTheRightHalfAndLowersInTheLeft) {
    Start(60);
    input.MoveTo(62, 81);
    input.Click(2);
    ASSERT_TRUE(WaitFor([&] { return dial->GetValue() != 60; }));
    EXPECT_EQ(dial->GetValue(), 61);
    input.MoveTo(45, 81);
    input.Click(2);
    ASSERT_TRUE(WaitFor([&] { return dial->GetValue() != 61; }));
    EXPECT_EQ(dial->GetValue(), 60);
    input.MoveTo(55, 81);  // the centre itself counts as the left half
    input.Click(2);
    ASSERT_TRUE(WaitFor([&] { return dial->GetValue() != 60; }));
    EXPECT_EQ(dial->GetValue(), 59);
    EXPECT_EQ(SentOnce(3), (std::vector<int>{61, 60, 59}));
}

TEST_F(DialInput, TheWheelStepsByOne) {
    Start(10);
    input.Click(4);
    ASSERT_TRUE(WaitFor([&] { return dial->GetValue() == 11; }));
    input.Click(5);
    input.Click(5);
    ASSERT_TRUE(WaitFor([&] { return dial->GetValue() == 9; }));
    EXPECT_EQ(SentOnce(3), (std::vector<int>{11, 10, 9}));
    Start(127);
    input.Click(4);
    input.Click(5);
    ASSERT_TRUE(WaitFor([&] { return dial->GetValue() == 126; }));
    EXPECT_EQ(SentOnce(1), std::vector<int>{126});  // nothing for the step past the maximum
}

// One unit needs more than 5 pixels of travel with the left button, more
// than 12 with the right; upward raises the value.
TEST_F(DialInput, DragsStepBeyondTheButtonsThreshold) {
    struct Row {
        unsigned button;
        int dy;
        int want;
    } rows[] = {{1, -5, 60},  {1, -6, 61},  {1, 5, 60},  {1, 6, 59},
                {3, -12, 60}, {3, -13, 61}, {3, 12, 60}, {3, 13, 59}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "button " << r.button << " dy " << r.dy);
        Start(60);
        Drag(r.button, r.dy);
        EXPECT_EQ(dial->GetValue(), r.want);
        EXPECT_EQ(Sent(), r.want == 60 ? std::vector<int>{} : std::vector<int>{r.want});
    }
}

TEST_F(DialInput, AStepFromBelowTheMinimumOnlyGoesUp) {
    {
        delivery::Hold hold;
        dial->SetValueRange(1, 128, 1);
    }
    Start(0);
    Drag(1, 6);
    EXPECT_EQ(dial->GetValue(), 0);
    EXPECT_TRUE(Sent().empty());
    Drag(1, -6);
    EXPECT_EQ(dial->GetValue(), 1);
    EXPECT_EQ(Sent(), std::vector<int>{1});
}

TEST_F(DialInput, ControlPressResetsWithoutAnEvent) {
    Start(70);
    input.Key(XK_Control_L, true);
    Drag(1, 0);
    input.Key(XK_Control_L, false);
    EXPECT_EQ(dial->GetValue(), 0);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(DialInput, UnsteppedDragsFollowThePointer) {
    {
        delivery::Hold hold;
        dial->SetSteppedDrag(false);
    }
    Start(60);
    Drag(1, -4);
    EXPECT_EQ(dial->GetValue(), 64);
    Drag(1, 3);
    EXPECT_EQ(dial->GetValue(), 61);
    EXPECT_EQ(Sent(), (std::vector<int>{64, 61}));
}

TEST_F(DialInput, DisabledDialsIgnoreTheUser) {
    Start(60);
    {
        delivery::Hold hold;
        dial->Enable(false);
    }
    input.Click(4);
    input.Click(2);
    input.Button(1, true);
    input.MoveTo(55, 70);
    input.Button(1, false);
    // A press on the panel, dispatched after all of the above, shows that
    // the dial's input has been seen.
    input.MoveTo(200, 150);
    input.Click(1);
    ASSERT_TRUE(WaitFor([&] {
        std::vector<int> seen = panel->Indices();
        return std::find(seen.begin(), seen.end(), context::kLeftDown) != seen.end();
    }));
    EXPECT_EQ(dial->GetValue(), 60);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(SControl::capture.load(), nullptr);
}

// The dial's off-screen buffer after a repaint.
std::vector<unsigned long> BufferPixels(SDial<int>& dial) {
    delivery::Hold hold;
    dial.Draw(dial.client);
    std::vector<unsigned long> out;
    XImage* image = XGetImage(dps, dial.buffer->GetPixmap(), 0, 0, 30, 18, AllPlanes, ZPixmap);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 30; ++x) out.push_back(XGetPixel(image, x, y) & 0xffffff);
    XDestroyImage(image);
    return out;
}

int CountOf(const std::vector<unsigned long>& pixels, unsigned long colour) {
    int n = 0;
    for (unsigned long p : pixels) n += p == colour;
    return n;
}

TEST_F(DialFixture, DrawsHandleValueAndOutlineThroughTheBuffer) {
    Input pointer;  // kept off the dial, whose outline follows it
    pointer.MoveTo(250, 250);
    const unsigned long blue = 0x0000ff, white = 0xffffff, hover = 0x5a6e82, outline = 0x00ff00;
    dial->SetControlColours(0, 0, 0, SCOL(0, 0, 255));
    dial->SetHoverColours(SCOL(0, 255, 0), SCOL(90, 110, 130));
    dial->SetValue(42, false);
    dial->pointerInside = false;
    std::vector<unsigned long> p = BufferPixels(*dial);
    auto at = [&](int x, int y) { return p[static_cast<size_t>(y * 30 + x)]; };
    EXPECT_EQ(at(15, 0), outline);  // the outline, normal colour
    EXPECT_EQ(at(0, 9), outline);
    EXPECT_NE(at(0, 0), outline);   // rounded corner
    EXPECT_EQ(at(3, 9), blue);      // the handle's fill
    EXPECT_GT(CountOf(p, white), 5);  // the value text in the label colour

    dial->pointerInside = true;
    p = BufferPixels(*dial);
    EXPECT_EQ(at(15, 0), hover);

    // The marked value is drawn in its own colour.
    dial->SetMarkedValue(42, SCOL(255, 0, 0), true);
    p = BufferPixels(*dial);
    EXPECT_EQ(CountOf(p, white), 0);
    EXPECT_GT(CountOf(p, 0xff0000), 5);
    dial->SetMarkedValue(41, SCOL(255, 0, 0), true);
    p = BufferPixels(*dial);
    EXPECT_EQ(CountOf(p, 0xff0000), 0);

    // A text table replaces the number for the values it covers.
    const std::vector<unsigned long> number = BufferPixels(*dial);
    std::vector<SDial<int>::Text> texts(43);
    texts[42].Append("W");
    dial->SetTextTable(0, texts, true);
    EXPECT_NE(BufferPixels(*dial), number);
    dial->SetValue(50, false);
    const std::vector<unsigned long> fifty = BufferPixels(*dial);
    dial->SetTextTable(0, texts, false);
    EXPECT_EQ(BufferPixels(*dial), fifty);  // beyond the table: the number

    // What reaches the window is the buffer.
    dial->SetValue(42, false);
    p = BufferPixels(*dial);
    XSync(dps, False);
    XImage* image = XGetImage(dps, dial->window, 0, 0, 30, 18, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    int differing = 0;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 30; ++x) differing += (XGetPixel(image, x, y) & 0xffffff) != at(x, y);
    XDestroyImage(image);
    EXPECT_EQ(differing, 0);
}

TEST_F(DialFixture, HandleBitmapsReplaceTheFill) {
    auto* background = new context::SDrawBitmap(nullptr, 30, 18, false);
    auto* handle = new context::SDrawBitmap(nullptr, 12, 8, false);
    dial->SetBitmaps(background, handle);
    EXPECT_EQ(dial->typeFlags, 8 | kControllableBitmaps);
    EXPECT_EQ(dial->handleRect, Rectangle(0, 0, 12, 8));
    dial->SetDoubleBuffer();
    ASSERT_NE(dial->handleBuffer, nullptr);
    EXPECT_EQ(dial->handleBuffer->Width(), 12);
    // One bitmap alone is refused and deleted.
    dial->SetBitmaps(new context::SDrawBitmap(nullptr, 30, 18, false), nullptr);
    EXPECT_EQ(dial->typeFlags, 8);
    EXPECT_EQ(dial->backgroundBitmap, nullptr);
}

}  // namespace
}  // namespace gui
}  // namespace vexa
