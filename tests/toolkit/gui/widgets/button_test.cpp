// SPDX-License-Identifier: MIT
// Buttons under real pointer input: the event each type sends, values
// after press and release, hover outlines, the alternative text and active
// colour, images, menus and state clearing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "WidgetScreen.h"
#include "editor/images/text_logo.h"
#include "toolkit/gui/context/SDrawing.h"
#include "toolkit/gui/widgets/SButton.h"

namespace vexa {
namespace gui {
namespace {

using Button = SButton<false>;
using testsupport::WaitFor;
using namespace context;

// Gives the XPM text logo as the untyped pointer that SetBitmaps and SDrawBitmap take here, always
// together with 270 and 30.
void* Logo() {
    return const_cast<char**>(images::text_logo);
}

// The pixels of an 80 x 30 picture inside its one-pixel outline.
std::vector<unsigned long> WithinOutline(const std::vector<unsigned long>& all) {
    // An input that isn't a full 80 x 30 read-back, such as the empty vector Pixels returns when
    // XGetImage fails, gives an empty result.
    std::vector<unsigned long> out;
    if (all.size() != 80u * 30u) return out;
    // Rows 1 to 28 and columns 1 to 78 keep 28 x 78 = 2184 pixels. The first kept index is 1 * 80
    // + 1 = 81. Dropping the edge keeps the hover and frame colours out of comparisons of button
    // content.
    for (int y = 1; y < 29; ++y)
        for (int x = 1; x < 79; ++x) out.push_back(all[static_cast<std::size_t>(y * 80 + x)]);
    return out;
}

// Adds to the shared screen fixture a button factory and pointer positions that the tests treat as
// inside and outside that one button.
class ButtonTest : public testsupport::WidgetScreen {
protected:
    // A shown button at (20, 20) of the host, 80 x 30, listened to.
    std::unique_ptr<Button> Make(int type, int style = 0) {
        // ++ids gives each button its own id, 101 on the first call. The button sits at (20, 20)
        // of the host with no parent control, so it covers (20, 20) to (100, 50).
        auto b = std::make_unique<Button>(&globals, nullptr, ++ids, "button", style, 20, 20, 80, 30,
                                          host.Id(), false);
        // The type is set before the button is shown and before the listener is added. Only
        // command events reach the listener.
        b->SetType(type);
        b->AddEventListener(&listener, kEventCommand);
        ShowOnScreen(*b);
        return b;
    }
    int Value(Button& b) {
        // Reads the value under the dispatch hold, so it never sees a half-handled press.
        return Settled([&] { return b.GetValue(); });
    }
    // The point the tests use for "over the button". Outside is the same spot SetUp starts the
    // pointer from.
    void Inside() { input.MoveTo(60, 35); }
    void Outside() { input.MoveTo(390, 290); }
};

// Make passes style 0, yet the shown button has the outline-on-hover bit. It comes from
// construction or SetType, not from the caller.
TEST_F(ButtonTest, StartsAsAMomentaryButtonThatOutlinesOnHover) {
    Button b;
    EXPECT_EQ(b.type, kButtonMomentary);
    EXPECT_EQ(b.GetValue(), 0);
    auto shown = Make(kButtonMomentary);
    EXPECT_TRUE(shown->style & kStyleOutlineOnHover);
    EXPECT_EQ(shown->labelColourActive, SCOL(255, 255, 255));
}

// The listener is never cleared here, so expected grows by one code per press. The last row
// repeats the left button to show the mapping holds on a second press. After each press the button
// reads 0 and still counts as hovered.
TEST_F(ButtonTest, PushButtonSendsThePressedButtonAndStaysOff) {
    auto b = Make(kButtonPush);
    Inside();
    struct Row {
        unsigned xButton;
        int sent;
    } rows[] = {{1, kPressLeft}, {3, kPressRight}, {2, kPressMiddle}, {1, kPressLeft}};
    std::vector<int> expected;
    for (const Row& r : rows) {
        Press(*b, r.xButton);
        expected.push_back(r.sent);
        EXPECT_EQ(Commands(), expected) << "X button " << r.xButton;
        EXPECT_EQ(Value(*b), 0) << "X button " << r.xButton;
        EXPECT_TRUE(Settled([&] { return b->hovering; }));
    }
}

// Press and release are not given to Press() here, because the value itself is what's awaited. The
// delivery thread handles input asynchronously, hence WaitFor.
TEST_F(ButtonTest, MomentaryButtonTurnsOnWithAnEventAndOffSilently) {
    auto b = Make(kButtonMomentary);
    Inside();
    input.Button(1, true);
    ASSERT_TRUE(WaitFor([&] { return Value(*b) == 1; }));
    EXPECT_EQ(Commands(), std::vector<int>{1});
    input.Button(1, false);
    ASSERT_TRUE(WaitFor([&] { return Value(*b) == 0; }));
    // The release turns the value off but adds no second event.
    EXPECT_EQ(Commands(), std::vector<int>{1});

    // Leaving while held also turns it off without an event.
    input.Button(1, true);
    ASSERT_TRUE(WaitFor([&] { return Value(*b) == 1; }));
    // The pointer leaves while the button is still held down.
    Outside();
    ASSERT_TRUE(WaitFor([&] { return Value(*b) == 0; }));
    input.Button(1, false);
    // Syncing the test connection makes sure the release reached the server. The list then holds
    // only the two press events, none for leaving or releasing.
    XSync(input.display, False);
    EXPECT_EQ(Commands(), (std::vector<int>{1, 1}));
}

// Type 0 toggles on left presses and notifies only on turning on, giving values 1, 0, 1 but events
// {1, 1}. Both notify-off types also send the 0. The no-left-toggle type stays at 0 and sends
// nothing.
TEST_F(ButtonTest, LeftPressesToggleByType) {
    struct Row {
        int type;
        std::vector<int> values;  // after each of three presses
        std::vector<int> sent;
    } rows[] = {
        {0, {1, 0, 1}, {1, 1}},
        {kButtonNotifyOff, {1, 0, 1}, {1, 0, 1}},
        {kButtonNotifyOff2, {1, 0, 1}, {1, 0, 1}},
        {kButtonNoLeftToggle, {0, 0, 0}, {}},
    };
    for (const Row& r : rows) {
        // Each row gets a new listener history and a new button. Commands reads every recorded
        // event, so leftovers from the previous row would be counted.
        listener.Clear();
        auto b = Make(r.type);
        Inside();
        std::vector<int> values;
        for (int i = 0; i < 3; ++i) {
            Press(*b, 1);
            values.push_back(Value(*b));
        }
        EXPECT_EQ(values, r.values) << "type " << r.type;
        EXPECT_EQ(Commands(), r.sent) << "type " << r.type;
        // Moves the pointer off before this row's button is destroyed and the next one is shown at
        // the same place.
        Outside();
    }
}

TEST_F(ButtonTest, SetValueRedrawsAndNotifiesOnlyOnChange) {
    const int off = SCOL(10, 20, 30), on = SCOL(200, 100, 0);
    auto b = Make(0);
    // The first two colours are the grounds for value 0 and value 1. The pixel at (40, 15), the
    // button's centre, shows which one is drawn.
    b->SetColours(off, on, off, off, off, off, off);
    {
        delivery::Hold hold;
        b->Draw(b->client);
    }
    EXPECT_EQ(PixelAt(b->window, 40, 15), static_cast<unsigned long>(off));

    // SetValue returns whether the value changed. A false second argument means no event. The
    // redraw shows up asynchronously, so the pixel is polled.
    bool changed = Settled([&] { return b->SetValue(1, false); });
    EXPECT_TRUE(changed);
    EXPECT_TRUE(Commands().empty());
    ASSERT_TRUE(WaitFor([&] { return PixelAt(b->window, 40, 15) == static_cast<unsigned long>(on); }));

    Settled([&] { return b->SetValue(0, false); });
    // Setting 1 with notification from 0 reports a change and sends 1. Repeating it reports no
    // change and sends nothing.
    EXPECT_TRUE(Settled([&] { return b->SetValue(1, true); }));
    EXPECT_FALSE(Settled([&] { return b->SetValue(1, true); }));
    EXPECT_EQ(Commands(), std::vector<int>{1});

    // Any non-zero value draws as on; a reset goes back through SetValue.
    Settled([&] { return b->SetValue(7, false); });
    // 7 is non-zero and counts as on. ResetValue reports a change and, unlike the silent SetValue
    // calls, sends 0.
    EXPECT_TRUE(Settled([&] { return b->ResetValue(); }));
    EXPECT_EQ(Commands(), (std::vector<int>{1, 0}));
}

TEST_F(ButtonTest, HoverColoursFollowThePointerAndTheValue) {
    const int ground = SCOL(0, 90, 0), hoverOff = SCOL(255, 0, 0), hoverOn = SCOL(0, 0, 255);
    auto b = Make(0);
    // The third colour is the ground that the edge shows once the pointer is away.
    b->SetColours(SCOL(40, 40, 40), SCOL(80, 80, 80), ground, 0, 0, 0, 0);
    b->SetHoverColours(hoverOff, hoverOn);
    EXPECT_EQ(b->hoverColourOff, hoverOff);  // the first argument is the off colour
    // (0, 15) is the middle of the left edge, where the hover outline is drawn.
    auto edge = [&] { return PixelAt(b->window, 0, 15); };

    Inside();
    ASSERT_TRUE(WaitFor([&] { return edge() == static_cast<unsigned long>(hoverOff); }));
    EXPECT_TRUE(Settled([&] { return b->hovering; }));
    Settled([&] { return b->SetValue(1, false); });
    // With the pointer still inside, turning the value on switches the outline from the off to the
    // on hover colour.
    ASSERT_TRUE(WaitFor([&] { return edge() == static_cast<unsigned long>(hoverOn); }));
    Outside();
    // Without the outline style the edge takes the parent's background.
    ASSERT_TRUE(WaitFor([&] { return edge() == static_cast<unsigned long>(ground); }));
    EXPECT_FALSE(Settled([&] { return b->hovering; }));
}

TEST_F(ButtonTest, FrameColoursWithTheOutlineStyle) {
    const int f1 = SCOL(1, 2, 3), f3 = SCOL(4, 5, 6), f2 = SCOL(7, 8, 9);
    auto b = Make(0, kStyleOutline);
    // Argument order is the off frame, the on frame, then the disabled frame, which is why the
    // variables are named f1, f3, f2.
    b->SetFrameColour(f1, f3, f2);
    // Redraws only the outlines under the hold, then reads the left edge back from the server.
    auto edge = [&] {
        {
            delivery::Hold hold;
            b->DrawOutlines(b->client);
        }
        return PixelAt(b->window, 0, 15);
    };
    EXPECT_EQ(edge(), static_cast<unsigned long>(f1));
    Settled([&] { return b->SetValue(1, false); });
    EXPECT_EQ(edge(), static_cast<unsigned long>(f3));
    b->Enable(false);
    EXPECT_EQ(edge(), static_cast<unsigned long>(f2));
    b->Enable(true);
    const int mark = SCOL(250, 0, 250);
    Settled([&] {
        b->Highlight(true, mark, 0, 0);
        return 0;
    });
    // A highlight colour replaces the frame colour of an enabled button that is off.
    EXPECT_EQ(edge(), static_cast<unsigned long>(mark));
}

TEST_F(ButtonTest, LabelColourByValueAndState) {
    auto b = Make(0);
    // The first colour is for enabled, the second for disabled. Setting them also sets the active
    // colour to the first, until SetLabelColourActive changes it.
    b->SetLabelColours(11, 22);
    EXPECT_EQ(b->labelColourActive, 11);
    b->SetLabelColourActive(33);
    struct Row {
        int value;
        bool enabled;
        int colour;
    } rows[] = {{0, true, 11}, {1, true, 33}, {2, true, 11}, {1, false, 22}, {0, false, 22}};
    for (const Row& r : rows) {
        Settled([&] { return b->SetValue(r.value, false); });
        b->Enable(r.enabled);
        EXPECT_EQ(Settled([&] { return b->GetLabelColour(); }), r.colour)
            << "value " << r.value << (r.enabled ? " enabled" : " disabled");
    }
}

TEST_F(ButtonTest, AlternativeTextIsDrawnWhileOn) {
    const int ground = SCOL(0, 0, 0), text = SCOL(255, 255, 0), active = SCOL(0, 255, 255);
    auto drawn = [&](Button& b) {
        {
            delivery::Hold hold;
            b.Draw(b.client);
        }
        return Pixels(b.window, 80, 30);
    };
    // The reference is placed at (20, 60), below a, with plain label "ON". Identical colours and
    // value 1 leave the label as the only difference between the two.
    auto a = Make(0);
    auto reference = std::make_unique<Button>(&globals, nullptr, ++ids, "ref", 0, 20, 60, 80, 30,
                                              host.Id(), false);
    ShowOnScreen(*reference);
    for (Button* b : {a.get(), reference.get()}) {
        b->SetColours(ground, ground, ground, ground, ground, ground, ground);
        b->SetLabelColours(text, text);
        b->SetLabelColourActive(active);
        b->SetValue(1, false);
    }
    a->SetLabel("Off", &font, 0);
    a->SetLabelAlternative("ON", true);
    reference->SetLabel("ON", &font, 0);

    // While on, a must draw its alternative text exactly as the reference draws its label. Every
    // pixel is ground or the active colour, and at least one is active ink.
    std::vector<unsigned long> onPixels = drawn(*a);
    EXPECT_EQ(onPixels, drawn(*reference));
    bool activeInk = false;
    for (unsigned long p : onPixels) {
        EXPECT_TRUE(p == static_cast<unsigned long>(ground) || p == static_cast<unsigned long>(active));
        activeInk |= p == static_cast<unsigned long>(active);
    }
    EXPECT_TRUE(activeInk);

    // Not in use, or the value is not exactly 1: the lines are drawn.
    a->SetLabelAlternative(nullptr, false);
    EXPECT_STREQ(a->labelAlternative.Data(), "");
    EXPECT_NE(drawn(*a), onPixels);
    a->SetLabelAlternative("ON", true);
    // With value 2 the alternative is not used, so a draws "Off" while the reference still draws
    // "ON".
    a->SetValue(2, false);
    reference->SetValue(2, false);
    EXPECT_NE(drawn(*a), drawn(*reference));
}

// An image whose destruction is counted.
class CountedBitmap : public SDrawBitmap {
public:
    // The counter is held by reference, so it must outlive every bitmap made from it.
    CountedBitmap(int& counter) : SDrawBitmap(Logo(), 270, 30, false), destroyed(counter) {}
    ~CountedBitmap() override { ++destroyed; }
    int& destroyed;
};

TEST_F(ButtonTest, ImagesFromXpmMakeAnImageButton) {
    auto b = Make(0);
    b->SetLabel("text", &font, 0);
    b->SetLabelColours(SCOL(255, 255, 255), 0);
    // XPM data makes the button build its own off and on images and devices, and set the image
    // type bit.
    b->SetBitmaps(Logo(), Logo(), 270, 30);
    ASSERT_TRUE(b->type & kButtonImage);
    ASSERT_NE(b->deviceOff, nullptr);
    // The pixmap ids are kept so that after the images are freed the server can be asked whether
    // they still exist.
    const Pixmap offPixmap = b->imageOff->GetPixmap();
    const Pixmap onPixmap = b->imageOn->GetPixmap();
    {
        delivery::Hold hold;
        b->Draw(b->client);
    }
    const std::vector<unsigned long> logo = WithinOutline(Pixels(offPixmap, 80, 30));
    // With value 0 the window shows the off image within the outline, and the label "text" is not
    // drawn over it.
    EXPECT_EQ(WithinOutline(Pixels(b->window, 80, 30)), logo);

    // One image missing: a text button again; the pair it made is freed.
    b->SetBitmaps(Logo(), nullptr, 270, 30);
    EXPECT_FALSE(b->type & kButtonImage);
    EXPECT_EQ(b->imageOff, nullptr);
    EXPECT_EQ(b->deviceOn, nullptr);
    EXPECT_FALSE(PixmapExists(offPixmap));
    EXPECT_FALSE(PixmapExists(onPixmap));
    {
        delivery::Hold hold;
        b->Draw(b->client);
    }
    const std::vector<unsigned long> text = WithinOutline(Pixels(b->window, 80, 30));
    EXPECT_NE(text, logo);
    // White text on the default black ground.
    EXPECT_NE(std::count(text.begin(), text.end(), 0xffffffUL), 0);
}

TEST_F(ButtonTest, GivenImagesAreTakenOverAndFreedOnce) {
    int destroyed = 0;
    {
        auto b = Make(0);
        // One missing: no image button; the one given is the button's and goes.
        b->SetBitmaps(new CountedBitmap(destroyed), nullptr);
        EXPECT_FALSE(b->type & kButtonImage);
        EXPECT_EQ(destroyed, 1);

        // The same image for both states is freed once.
        auto* both = new CountedBitmap(destroyed);
        b->SetBitmaps(both, both);
        EXPECT_TRUE(b->type & kButtonImage);
        // Handing the button's own images back in keeps them.
        b->SetBitmaps(b->imageOff, b->imageOn);
        EXPECT_EQ(destroyed, 1);
        EXPECT_TRUE(b->type & kButtonImage);

        auto* off = new CountedBitmap(destroyed);
        auto* on = new CountedBitmap(destroyed);
        b->SetBitmaps(off, on);
        // Replacing the shared pair destroys that one object once, so the count becomes 2.
        EXPECT_EQ(destroyed, 2);
        Settled([&] { return b->SetValue(1, false); });
        {
            delivery::Hold hold;
            b->Draw(b->client);
        }
        // With value 1 the window shows the on image.
        EXPECT_EQ(WithinOutline(Pixels(b->window, 80, 30)), WithinOutline(Pixels(on->GetPixmap(), 80, 30)));
    }
    // Destroying the button frees off and on, so the count goes from 2 to 4.
    EXPECT_EQ(destroyed, 4);  // the last pair goes with the button

    {
        auto b = Make(0);
        auto* both = new CountedBitmap(destroyed);
        b->SetBitmaps(both, both);
    }
    EXPECT_EQ(destroyed, 5);  // one image for both states goes once
}

TEST_F(ButtonTest, MenuButtonOpensBelowAndIgnoresTheClosingClick) {
    auto b = Make(kButtonMenu);
    auto* menu = new SMenu;
    // The menu is created with the button as its parent control, at size 40 x 40 on the host.
    menu->Create(&globals, b.get(), ++ids, "menu", 0, 0, 0, 40, 40, host.Id(), false);
    b->SetMenu(menu);
    // The state pointer from MouseState is handed back to each MouseStateChanged call, always
    // under the hold.
    bool* state = b->MouseState();
    auto change = [&](int code) {
        delivery::Hold hold;
        b->MouseStateChanged(state, code);
    };
    change(3);
    EXPECT_TRUE(b->menuOpen);
    EXPECT_EQ(b->GetValue(), 1);
    // (0, 30) of the button's client is its bottom-left corner. The menu's top-left must match
    // that point in screen coordinates.
    const SControl::Point below = [&] {
        SControl::Point p(0, 30);
        b->GetClient2Screen(p);
        return p;
    }();
    EXPECT_EQ(menu->rect.left, below.x);
    EXPECT_EQ(menu->rect.top, below.y);
    change(3);  // on already: nothing
    EXPECT_EQ(b->GetValue(), 1);
    change(5);  // middle press closes with an event
    EXPECT_FALSE(b->menuOpen);
    EXPECT_EQ(b->GetValue(), 0);
    EXPECT_EQ(Commands(), (std::vector<int>{1, 0}));

    // The click that closed the menu (through Reset) does not reopen it.
    {
        delivery::Hold hold;
        // Reset arms reopenGuard. The next code 3 only disarms it, and the following one opens the
        // menu again.
        b->Reset();
    }
    EXPECT_TRUE(b->reopenGuard);
    change(3);
    EXPECT_FALSE(b->reopenGuard);
    EXPECT_FALSE(b->menuOpen);
    change(3);
    EXPECT_TRUE(b->menuOpen);
    EXPECT_EQ(b->GetValue(), 1);
}

TEST_F(ButtonTest, NothingHappensWhileMouseHandlingIsOff) {
    auto b = Make(kButtonPush);
    b->mouseHandling = false;
    Inside();
    // Press still completes, so the control's input state records the press and release even with
    // mouse handling off. There is no command and no hover.
    Press(*b, 1);
    EXPECT_TRUE(Commands().empty());
    EXPECT_FALSE(Settled([&] { return b->hovering; }));
}

TEST_F(ButtonTest, ClearStateDropsAMomentaryValueSilently) {
    auto b = Make(kButtonMomentary);
    Inside();
    input.Button(1, true);
    ASSERT_TRUE(WaitFor([&] { return Value(*b) == 1; }));
    // ClearState, while the left button is still physically down, drops the value to 0 without an
    // event. It also clears hover and the left-down flag.
    Settled([&] {
        b->ClearState();
        return 0;
    });
    EXPECT_EQ(Value(*b), 0);
    EXPECT_FALSE(Settled([&] { return b->hovering; }));
    EXPECT_FALSE(Settled([&] { return b->input->state[context::kLeftDown]; }));
    input.Button(1, false);
    // The later release is still recorded, but the value stays 0 and only the press's event 1
    // remains.
    ASSERT_TRUE(WaitFor([&] { return Settled([&] { return b->input->state[context::kReleased]; }); }));
    EXPECT_EQ(Value(*b), 0);
    EXPECT_EQ(Commands(), std::vector<int>{1});
}

}  // namespace
}  // namespace gui
}  // namespace vexa
