// SPDX-License-Identifier: MIT
// Real X events reaching controls through eventProc: input from the XTest
// extension, or synthetic events where the test needs server timestamps or
// a queue of its own.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <memory>

#include "tests/toolkit/support/Input.h"
#include "tests/toolkit/support/Recorder.h"
#include "tests/toolkit/support/Wait.h"
#include "toolkit/globals.h"
#include "toolkit/gui/SEventDelivery.h"
#include "toolkit/gui/context/SInput.h"
#include "toolkit/gui/widgets/SToolTip.h"

namespace vexa {
namespace gui {
namespace {

using namespace context;
using testsupport::HostWindow;
using testsupport::Input;
using testsupport::Recorder;
using testsupport::WaitFor;

class EventProc : public ::testing::Test {
protected:
    // Fixture state is rebuilt per test: a host window, an XTest input source, and an id counter
    // that gives controls made through Make the ids 1, 2, 3 and so on.
    void SetUp() override {
        ASSERT_NE(dps, nullptr);
        ASSERT_NE(input.display, nullptr);
        // With the focus following the pointer (PointerRoot), key events go to whatever control
        // the pointer is over; KeysModifiersAndBindings depends on this when it moves the pointer
        // onto its control.
        XSetInputFocus(dps, PointerRoot, RevertToPointerRoot, CurrentTime);
        // Starting outside every control means a later move onto one produces a fresh enter
        // crossing, which GrabRoutesMotionAndReleaseToTheCapturingControl waits for as its first
        // change.
        input.MoveTo(390, 290);  // inside the host, outside every control
    }

    // A shown control in the host window, its map seen by the dispatch.
    std::unique_ptr<Recorder> Make(int style, int x, int y, int w, int h, SControl* parent = nullptr) {
        auto c = std::make_unique<Recorder>(nullptr, parent, ++ids, "recorder", style, x, y, w, h,
                                            host.Id(), false);
        c->Show();
        XSync(dps, False);
        return c;
    }

    // Sends a synthetic button event straight to the control's window, so the test chooses the
    // server timestamp; the double-click rows depend on these chosen times, not on real clock
    // gaps.
    void SendButton(Recorder& c, int type, unsigned button, Time time) {
        XEvent e{};
        e.xbutton.type = type;
        e.xbutton.display = dps;
        e.xbutton.window = c.window;
        e.xbutton.root = DefaultRootWindow(dps);
        e.xbutton.time = time;
        e.xbutton.x = 5;
        e.xbutton.y = 5;
        e.xbutton.button = button;
        e.xbutton.same_screen = True;
        // The mask follows the type, ButtonPressMask for presses and ButtonReleaseMask otherwise.
        XSendEvent(dps, c.window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
        // XFlush pushes the request out at once, so the delivery thread can see each event without
        // the test waiting for a reply.
        XFlush(dps);
    }

    HostWindow host;
    Input input;
    unsigned ids = 0;
};

// Each row sends press, release, press, release, with gap milliseconds of server time between the
// two presses; the second press is a double only for the same button within 359 ms, so 360 gives a
// plain kLeftDown again and buttons 1 then 3 give kRightDown.
TEST_F(EventProc, DoubleClickWithin359Milliseconds) {
    auto c = Make(0, 20, 20, 100, 60);
    struct Row {
        unsigned first, second;
        Time gap;
        int change;
    } rows[] = {
        {1, 1, 359, kLeftDouble},  {1, 1, 360, kLeftDown},   {3, 3, 359, kRightDouble},
        {2, 2, 359, kMiddleDouble}, {1, 3, 100, kRightDown},
    };
    // Each row moves the clock on by 10000 ms, so the last press of one row can never pair with
    // the first press of the next.
    Time t = 100000;
    for (const Row& r : rows) {
        c->Clear();
        SendButton(*c, ButtonPress, r.first, t);
        SendButton(*c, ButtonRelease, r.first, t + 5);
        SendButton(*c, ButtonPress, r.second, t + r.gap);
        SendButton(*c, ButtonRelease, r.second, t + r.gap + 5);
        // Four changes are expected per row: the first down, its release, the second press's
        // change and its release.
        ASSERT_TRUE(WaitFor([&] { return c->ChangeCount() >= 4; }));
        // Only the first press's change depends on its button: 1 gives kLeftDown, 2 gives
        // kMiddleDown, 3 gives kRightDown.
        std::vector<int> expected = {r.first == 1 ? kLeftDown : r.first == 2 ? kMiddleDown : kRightDown,
                                     kReleased, r.change, kReleased};
        EXPECT_EQ(c->Indices(), expected) << "buttons " << r.first << ", " << r.second << " after "
                                           << r.gap << " ms";
        t += 10000;
    }
}

// Ten repaint requests queued before any is read must merge into a single draw of the whole client
// area.
TEST_F(EventProc, TenQueuedExposuresGiveOneDraw) {
    auto c = Make(0, 20, 20, 100, 60);
    // Read the connection ourselves, as a modal loop would.
    delivery::BeginModal();
    // drain reads until Xlib reports nothing pending, passing each event to delivery::Dispatch as
    // the delivery thread would.
    auto drain = [] {
        while (XPending(dps) > 0) {
            XEvent e;
            XNextEvent(dps, &e);
            delivery::Dispatch(e);
        }
    };
    // The first sync and drain clear out the map and first expose events, so that only the ten
    // refreshes are counted.
    XSync(dps, False);
    drain();
    c->Clear();
    // The ten rectangles differ and overlap, yet the one draw covers c->client, as the assertion
    // below checks.
    for (int i = 0; i < 10; ++i) c->RefreshRectangle(Rectangle(i, i, i + 5, i + 5));
    XSync(dps, False);
    drain();
    EXPECT_EQ(c->DrawCount(), 1u);
    EXPECT_EQ(c->draws.at(0), c->client);  // always the whole client area

    // A hidden control asks for nothing.
    c->Hide();
    XSync(dps, False);
    drain();
    c->Clear();
    // Refresh and RefreshOutlines on a hidden control must send no request at all; after the sync,
    // XPending of zero proves nothing came back.
    c->Refresh();
    c->RefreshOutlines();
    XSync(dps, False);
    EXPECT_EQ(XPending(dps), 0);
    delivery::EndModal();
}

// Button 4 is the wheel-up button; with both wheel-to-parent bits set, the child passes the wheel
// change to its parent instead of recording it.
TEST_F(EventProc, WheelGoesToTheParent) {
    auto parent = Make(0, 0, 0, 300, 200);
    auto child = Make(kStyleWheelToParent1 | kStyleWheelToParent2, 10, 10, 100, 50, parent.get());
    input.MoveTo(50, 30);
    input.Click(4);
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& change : parent->Changes())
            if (change.index == kWheel) return true;
        return false;
    }));
    // Every kWheel change the parent recorded must say up and not down.
    for (const auto& change : parent->Changes())
        if (change.index == kWheel) {
            EXPECT_TRUE(change.state[kWheelUp]);
            EXPECT_FALSE(change.state[kWheelDown]);
        }
    for (int index : child->Indices()) EXPECT_NE(index, kWheel);
}

// Button 5 on a control with no parent has nowhere to go and is dropped without a change; the
// later left press shows delivery kept going and gives WaitFor something to wait for.
TEST_F(EventProc, WheelWithoutParentIsConsumedSilently) {
    auto c = Make(kStyleWheelToParent1 | kStyleWheelToParent2, 20, 20, 100, 60);
    SendButton(*c, ButtonPress, 5, 5000);
    SendButton(*c, ButtonPress, 1, 6000);  // a marker that does get through
    ASSERT_TRUE(WaitFor([&] { return c->ChangeCount() >= 1; }));
    EXPECT_EQ(c->Indices(), std::vector<int>{kLeftDown});
}

// A control with kStyleGrab captures the pointer on press, so motion and the release go to it even
// while the pointer is over another control.
TEST_F(EventProc, GrabRoutesMotionAndReleaseToTheCapturingControl) {
    auto a = Make(kStyleGrab, 10, 10, 100, 50);
    auto b = Make(0, 150, 10, 100, 50);
    input.MoveTo(50, 30);
    ASSERT_TRUE(WaitFor([&] { return a->ChangeCount() >= 1; }));  // entered
    a->Clear();
    input.Button(1, true);
    ASSERT_TRUE(WaitFor([&] { return a->ChangeCount() >= 2; }));
    // The press records kLeftDown and then kCaptured, and SControl::capture names the grabbing
    // control.
    EXPECT_EQ(a->Indices(), (std::vector<int>{kLeftDown, kCaptured}));
    EXPECT_EQ(SControl::capture.load(), a.get());

    input.MoveTo(200, 30);  // over b, while a holds the grab
    // The position is relative to a's origin: 200 - 10 = 190 and 30 - 10 = 20, although the
    // pointer is now past a's right edge.
    ASSERT_TRUE(WaitFor([&] { return a->LastPosition() == Point(190, 20); }));
    EXPECT_EQ(b->ChangeCount(), 0u);
    // While a holds the grab, b sees neither crossings nor positions.
    EXPECT_EQ(b->PositionCount(), 0u);

    input.Button(1, false);
    ASSERT_TRUE(WaitFor([&] { return SControl::capture.load() == nullptr; }));
    // a hears the release and gives the grab up; only then does the pointer
    // leave it.
    ASSERT_TRUE(WaitFor([&] {
        // Waits until the last change is kLeft, the crossing that comes once the grab is gone.
        std::vector<int> seen = a->Indices();
        return !seen.empty() && seen.back() == kLeft;
    }));
    std::vector<int> seen = a->Indices();
    auto released = std::find(seen.begin(), seen.end(), kReleased);
    ASSERT_NE(released, seen.end());
    // From the release on, the order must be kReleased, kCaptured as the grab is given up, then
    // kLeft.
    EXPECT_EQ(std::vector<int>(released, seen.end()),
              (std::vector<int>{kReleased, kCaptured, kLeft}));
    // With the grab gone, b hears the pointer again.
    ASSERT_TRUE(WaitFor([&] { return b->ChangeCount() >= 1; }));
    // With the grab gone, b's first change is its enter crossing.
    EXPECT_EQ(b->Indices().front(), kEntered);
}

// Key changes carry a code and class from the key table: Shift_L becomes 17 in class 3, F5 keeps
// its keysym in class 5, and keypad 7 with Num Lock on becomes 55 in class 0, the key the binding
// names.
TEST_F(EventProc, KeysModifiersAndBindings) {
    auto c = Make(0, 20, 20, 100, 60);
    c->keyBindings.push_back(SKeyBinding{0, 55, 0});
    // The control listens for its own kEventKeyBinding, so the event its binding sends lands in
    // Events().
    c->AddEventListener(c.get(), kEventKeyBinding);
    input.MoveTo(50, 40);  // the focus follows the pointer

    input.Key(XK_Shift_L, true);
    // The shift press alone already sets state[kShift] on the control's input.
    ASSERT_TRUE(WaitFor([&] { return c->Keys().size() >= 1; }));
    EXPECT_TRUE(c->input->state[kShift]);
    input.Key(XK_Shift_L, false);
    input.Key(XK_F5, true);
    input.Key(XK_F5, false);
    input.Key(XK_Num_Lock, true);
    input.Key(XK_Num_Lock, false);
    input.Key(XK_KP_7, true);
    input.Key(XK_KP_7, false);
    input.Key(XK_Num_Lock, true);
    input.Key(XK_Num_Lock, false);
    // Ten key changes: a press and a release of each of the five keys.
    ASSERT_TRUE(WaitFor([&] { return c->Keys().size() >= 10; }));
    auto keys = c->Keys();
    EXPECT_EQ(keys[0].key, 17);
    EXPECT_TRUE(keys[0].pressed);
    // modifiers is 1 on the shift press itself and 0 on its release.
    EXPECT_EQ(keys[0].modifiers, 1);
    EXPECT_EQ(keys[0].keyClass, 3);
    EXPECT_EQ(keys[1].key, 17);
    EXPECT_FALSE(keys[1].pressed);
    EXPECT_EQ(keys[1].modifiers, 0);
    EXPECT_EQ(keys[2].key, static_cast<int>(XK_F5));
    EXPECT_EQ(keys[2].keyClass, 5);
    EXPECT_EQ(keys[6].key, 55);
    EXPECT_EQ(keys[6].keyClass, 0);
    EXPECT_TRUE(keys[6].pressed);

    // The binding for key 55 sent one key event, on the press only.
    auto events = c->Events();
    // Exactly one binding event: the release of keypad 7 sends none.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, kEventKeyBinding);
    EXPECT_EQ(events[0].value1, 4);
    EXPECT_EQ(events[0].source, c.get());
    EXPECT_EQ(c->bindingWords, (std::vector<int>{0, 55, 0}));
}

// A disabled control still takes its button events but records no change and leaves
// state[kLeftDown] clear; the press sent to marker afterwards shows the earlier events were
// already dispatched.
TEST_F(EventProc, DisabledControlConsumesWithoutChanges) {
    auto c = Make(0, 20, 20, 100, 60);
    auto marker = Make(0, 200, 20, 100, 60);
    c->Enable(false);
    SendButton(*c, ButtonPress, 1, 1000);
    SendButton(*c, ButtonRelease, 1, 1010);
    SendButton(*marker, ButtonPress, 1, 2000);
    ASSERT_TRUE(WaitFor([&] { return marker->ChangeCount() >= 1; }));
    EXPECT_EQ(c->ChangeCount(), 0u);
    EXPECT_FALSE(c->input->state[kLeftDown]);
}

// Reads the connection ourselves, as a modal loop would, so that the test
// sees exactly what the queue held.
class ModalRead {
public:
    // BeginModal in the constructor and EndModal in the destructor tie the stand-aside to the
    // object's scope, so the connection is handed back even when an assertion ends the test early.
    ModalRead() { delivery::BeginModal(); }
    ~ModalRead() { delivery::EndModal(); }
    // Syncs first so every request the test made has been answered and its events queued, then
    // reads them all.
    int Drain() {
        XSync(dps, False);
        int consumed = 0;
        while (XPending(dps) > 0) {
            XEvent e;
            XNextEvent(dps, &e);
            // ClientMessage events go straight to SControl::eventProc so its return value can be
            // summed; all others go through delivery::Dispatch.
            if (e.type == ClientMessage)
                consumed += SControl::eventProc(&e);
            else
                delivery::Dispatch(e);
        }
        // Counts only the ClientMessages that eventProc reported as consumed.
        return consumed;
    }
};

// Each refresh call posts one ClientMessage that comes back as a draw call: RefreshArea(5) as
// areas {5} and RefreshOutlines as the outline (0, 0, 100, 60).
TEST_F(EventProc, PaintMessagesComeBackAsDrawCalls) {
    auto c = Make(kStyleOutline, 20, 20, 100, 60);
    ModalRead modal;
    modal.Drain();
    c->Clear();
    c->RefreshArea(5);
    c->RefreshOutlines();
    c->RefreshRegion(nullptr);
    EXPECT_EQ(modal.Drain(), 3);  // each message is consumed
    EXPECT_EQ(c->areas, std::vector<unsigned>{5});
    EXPECT_EQ(c->outlines, std::vector<Rectangle>{Rectangle(0, 0, 100, 60)});
}

TEST_F(EventProc, ConfigureNotificationsCollapseToTheLatest) {
    auto c = Make(0, 20, 20, 100, 60);
    ModalRead modal;
    modal.Drain();
    // Five move-resizes queue five configure notifications; the control must end with the last
    // one, x 25 and width 105.
    for (int i = 1; i <= 5; ++i) XMoveResizeWindow(dps, c->window, 20 + i, 30, 100 + i, 60);
    modal.Drain();
    // rect holds the right and bottom edges, 25 + 105 = 130 and 30 + 60 = 90, while client has the
    // same size from the origin.
    EXPECT_EQ(c->rect, Rectangle(25, 30, 130, 90));
    EXPECT_EQ(c->client, Rectangle(0, 0, 105, 60));
}

TEST_F(EventProc, TooltipFollowsThePointer) {
    auto owner = Make(0, 0, 0, 300, 200);
    SToolTip* tip;
    std::unique_ptr<Recorder> c;
    {
        delivery::Hold hold;  // the delivery thread serves owner meanwhile
        tip = new SToolTip(owner.get());  // registers with its owner
        c = Make(0, 20, 20, 100, 60, owner.get());
        // Mode 2 places the tip below, like the mode 2 rows of the placement table in
        // events_test.cpp.
        c->SetTooltip(tip, "help", 2);  // below the control
        c->EnableTooltip(true);
    }
    input.MoveTo(50, 40);
    ASSERT_TRUE(WaitFor([&] { return tip->IsVisible(); }));
    // Centred below: ((100 - TW) / 2, 60 + 3) from the control's origin,
    // TW x TH the laid-out text box with the frame around it.
    const int TW = c->tooltip->TextWidth() + 48;
    // The frame adds 48 to the text width and 16 to its height, as in the placement table, where a
    // 52 x 14 text makes a 100 x 30 tip.
    const int TH = c->tooltip->TextHeight() + 16;
    EXPECT_GT(TW, 48);
    // The control's top is 20 and its height 60, so the tip's top is 20 + 60 + 3 = 83; its left is
    // 20 plus half the width difference, halved with >> so negative halves round down.
    EXPECT_EQ(tip->rect, Rectangle(20 + ((100 - TW) >> 1), 83, 20 + ((100 - TW) >> 1) + TW, 83 + TH));
    EXPECT_FALSE(tip->flipped);
    input.MoveTo(250, 150);
    // Moving the pointer away from the control hides the tip again.
    ASSERT_TRUE(WaitFor([&] { return !tip->IsVisible(); }));
    c.reset();
}

// A top-level dialog holding a menu and the pointer grab: FocusIn sets kStateFocussed, and
// FocusOut clears it, gives up the grab and closes the menu, with kStyleFocusClosesMenu set.
TEST_F(EventProc, FocusChangesOfATopLevelWindow) {
    auto dialog = Make(kStyleTopLevel | kStyleFullInput | kStyleGrab | kStyleFocusClosesMenu, 20,
                       20, 100, 60);
    ModalRead modal;
    modal.Drain();
    auto* menu = new SMenu;
    menu->Create(nullptr, dialog.get(), 9, "menu", 0, 0, 0, 20, 20, host.Id(), false);
    dialog->SetMenu(menu);
    dialog->ShowMenu(Point(0, 0));
    dialog->MouseSetCapture();
    ASSERT_EQ(SControl::capture.load(), dialog.get());
    // Clearing here means the changes checked below come only from the focus events.
    dialog->Clear();

    // Sends a normal, nonlinear focus change of the given type to the dialog and drains at once,
    // so each assertion sees its effect.
    auto focus = [&](int type) {
        XEvent e{};
        e.xfocus.type = type;
        e.xfocus.window = dialog->window;
        e.xfocus.mode = NotifyNormal;
        e.xfocus.detail = NotifyNonlinear;
        XSendEvent(dps, dialog->window, False, FocusChangeMask, &e);
        modal.Drain();
    };
    focus(FocusIn);
    EXPECT_TRUE(dialog->state.load() & kStateFocussed);
    focus(FocusOut);
    EXPECT_FALSE(dialog->state.load() & kStateFocussed);
    // Losing the focus gives the grab up and closes the menu.
    EXPECT_EQ(SControl::capture.load(), nullptr);
    ASSERT_FALSE(dialog->Indices().empty());
    // The first change after the FocusOut is kCaptured from giving the grab up.
    EXPECT_EQ(dialog->Indices().front(), kCaptured);  // then the ungrab's crossing
    EXPECT_FALSE(dialog->menuOpen);
}

// A window manager's delete request.
XEvent Protocols(Window w) {
    // Builds a WM_PROTOCOLS ClientMessage whose first datum is the WM_DELETE_WINDOW atom.
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = dps;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(dps, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(dps, "WM_DELETE_WINDOW", False));
    return e;
}

// A plain control ignores the delete request: eventProc returns 0 and nothing stops; a managed
// control that is running consumes it, counts one stop and stops running.
TEST_F(EventProc, ProtocolMessagesByWindowKind) {
    auto plain = Make(0, 20, 20, 50, 50);
    auto managed = Make(kStyleManaged, 100, 20, 50, 50);
    managed->Run();
    ModalRead modal;
    XEvent e = Protocols(plain->window);
    EXPECT_EQ(SControl::eventProc(&e), 0);
    EXPECT_EQ(plain->stops, 0);
    e = Protocols(managed->window);
    EXPECT_EQ(SControl::eventProc(&e), 1);
    EXPECT_EQ(managed->stops, 1);
    EXPECT_FALSE(managed->running);
}

// eventProc returns 0 both for a window without the "_VIZADEV" mark and for window 0.
TEST_F(EventProc, EventsOfForeignWindowsAreIgnored) {
    XEvent e{};
    e.xany.type = Expose;
    e.xany.window = host.window;  // no "_VIZADEV" on it
    EXPECT_EQ(SControl::eventProc(&e), 0);
    e.xany.window = 0;
    EXPECT_EQ(SControl::eventProc(&e), 0);
}

}  // namespace
}  // namespace gui
}  // namespace vexa
