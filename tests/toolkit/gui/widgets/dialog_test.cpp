// SPDX-License-Identifier: MIT
// Dialogs and the message window: sizing to the texts in the real fonts,
// the OK button under real clicks, the shared window of SInfo, and the
// modal loop ended by the button and by the window manager's request.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "DialogScreen.h"
#include "WidgetScreen.h"
#include "toolkit/gui/SCursor.h"
#include "toolkit/gui/SDisplay.h"
#include "toolkit/gui/SGlobals.h"
#include "toolkit/gui/widgets/SInfo.h"
#include "toolkit/system/SSystemData.h"

namespace vexa {
namespace gui {
namespace {

using testsupport::ExpectMessageLayout;
using testsupport::Input;
using testsupport::Recorder;
using testsupport::ScreenCentre;
using testsupport::SendDeleteRequest;
using testsupport::ChildWindows;
using testsupport::ServerGeometry;
using testsupport::Viewable;
using testsupport::WaitFor;
using testsupport::WindowTitle;

int Width(context::SDrawFont* font, const std::string& text) {
    return XTextWidth(font->record, text.data(), static_cast<int>(text.size()));
}

int LineHeight(context::SDrawFont* font) {
    return font->record->ascent + font->record->descent;
}

class DialogTest : public testsupport::WidgetScreen {
protected:
    void SetUp() override {
        WidgetScreen::SetUp();
        // Nothing of an earlier test may still be up.
        if (SMessageDialog* shared = SInfoDialog()) Settled([&] {
                shared->CloseDialog();
                return 0;
            });
    }

    // Waits until the server shows (or no longer shows) the window.
    bool WaitViewable(Window w, bool viewable = true) {
        return WaitFor([&] {
            XSync(dps, False);
            return Viewable(input.display, w) == viewable;
        });
    }

    void PointAt(Window w) {
        int x = 0, y = 0;
        ScreenCentre(input.display, w, x, y);
        input.MoveTo(x, y);
    }

    // The shared message window after SInfo, on screen.
    SMessageDialog& ShownInfo(const char* text, const char* title) {
        SInfo(text, title);
        SMessageDialog* d = SInfoDialog();
        EXPECT_NE(d, nullptr);
        EXPECT_TRUE(WaitViewable(d->window));
        return *d;
    }
};

// One row of the sizing table: the texts, and the lines whose widths in the
// message font make up the block (its height is one line per entry, blank
// ones included).
struct SizingCase {
    const char* name;
    const char* text;
    const char* title;
    std::vector<std::string> lines;
};

void PrintTo(const SizingCase& c, std::ostream* out) {
    *out << c.name;
}

class DialogSizing : public DialogTest, public ::testing::WithParamInterface<SizingCase> {
protected:
    // W and H of the rules: the widest line or the title, whichever is
    // wider, and one line height per line.
    void Expected(SMessageDialog& d, int& W, int& H) {
        const SizingCase& c = GetParam();
        W = 0;
        for (const std::string& line : c.lines) W = std::max(W, Width(d.messageFont, line));
        if (c.title && c.title[0]) W = std::max(W, Width(d.titleFont, c.title));
        H = static_cast<int>(c.lines.size()) * LineHeight(d.messageFont);
    }
};

TEST_P(DialogSizing, SetMessageSizesToTheTexts) {
    const SizingCase& c = GetParam();
    SMessageDialog d;
    ASSERT_NE(d.messageFont->record, nullptr);
    ASSERT_NE(d.titleFont->record, nullptr);
    d.SetMessage(c.text, c.title);
    int W = 0, H = 0;
    Expected(d, W, H);
    Settled([&] {
        ExpectMessageLayout(input.display, d, W, H);
        return 0;
    });
    EXPECT_STREQ(d.message.Data(), c.text ? c.text : "");
    EXPECT_STREQ(d.title.Data(), c.title ? c.title : "");
    EXPECT_STREQ(d.messageLabel->GetLabel().Data(), c.text ? c.text : "");
    EXPECT_STREQ(d.titleLabel->GetLabel().Data(), c.title ? c.title : "");
    EXPECT_EQ(WindowTitle(input.display, d.window), c.title ? c.title : "");
    if (c.lines.size() > 1) {
        // The label lays its lines out in the same block.
        EXPECT_EQ(d.messageLabel->blockHeight, H);
        EXPECT_LE(d.messageLabel->blockWidth, W);
    }
    EXPECT_FALSE(d.IsShown());
    EXPECT_FALSE(Viewable(input.display, d.window));
}

TEST_P(DialogSizing, SInfoSizesAlikeAndCentresOnTheMonitor) {
    const SizingCase& c = GetParam();
    SMessageDialog& d = ShownInfo(c.text, c.title);
    int W = 0, H = 0;
    Expected(d, W, H);
    Settled([&] {
        ExpectMessageLayout(input.display, d, W, H);
        EXPECT_TRUE(d.IsShown());
        const SDisplay* layout = sd.DisplayInfos();
        EXPECT_NE(layout, nullptr);
        if (layout && !layout->monitors.empty()) {
            const SControl::Rectangle& m = layout->monitors.front();
            EXPECT_EQ(d.rect.left, m.left + ((m.Width() - d.rect.Width()) >> 1));
            EXPECT_EQ(d.rect.top, m.top + ((m.Height() - d.rect.Height()) >> 1));
            EXPECT_EQ(ServerGeometry(input.display, d.window).left, d.rect.left);
        }
        return 0;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DialogSizing,
    ::testing::Values(
        SizingCase{"EmptyMessageTakesTheTitleWidth", "", "Morvane", {}},
        SizingCase{"NullTextsGiveTheBareFrame", nullptr, nullptr, {}},
        SizingCase{"TwoLinesTheWiderCounts", "Failed to load plugin\nThis version", "",
                   {"Failed to load plugin", "This version"}},
        SizingCase{"BlankLineAddsALineHeight", "First line\n\nlast", "",
                   {"First line", "", "last"}},
        SizingCase{"ABlankLineFirst", "\nSome settings will be lost !", "",
                   {"", "Some settings will be lost !"}},
        SizingCase{"TrailingNewlineEndsInABlankLine", "One line\n", "", {"One line", ""}},
        SizingCase{"WideTitleWidensTheDialog", "OK?", "A title much wider than its message",
                   {"OK?"}}),
    [](const ::testing::TestParamInfo<SizingCase>& row) { return std::string(row.param.name); });

TEST_F(DialogTest, BuiltWithItsOwnGlobalsAndThreeChildren) {
    SMessageDialog d;
    ASSERT_NE(d.ownGlobals, nullptr);
    EXPECT_EQ(d.globals, d.ownGlobals);
    EXPECT_EQ(d.ownGlobals->cursor, d.cursor);
    EXPECT_NE(d.cursor->cursor, 0u);
    EXPECT_EQ(d.id, 0u);
    EXPECT_EQ(d.titleLabel->id, 1u);
    EXPECT_EQ(d.messageLabel->id, 2u);
    EXPECT_EQ(d.button->id, 3u);
    ASSERT_EQ(d.children.size(), 3u);
    EXPECT_EQ(d.button->type, kButtonPush);
    EXPECT_STREQ(d.button->GetLabel().Data(), "OK");
    const std::string name = d.name.Data();
    EXPECT_EQ(name.rfind("SDialog (ID ", 0), 0u) << name;
    EXPECT_EQ(std::string(d.button->name.Data()), name + " - MessageButton");
    EXPECT_EQ(std::string(d.titleLabel->name.Data()), name + " - TitleLabel");
    // Made on the root, out of the window manager's hands.
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(input.display, d.window, &a));
    EXPECT_TRUE(a.override_redirect);
    EXPECT_EQ(d.parentWindow, DefaultRootWindow(dps));
    // Two dialogs do not share their globals, and their names differ.
    SMessageDialog other;
    EXPECT_NE(other.ownGlobals, d.ownGlobals);
    EXPECT_STRNE(other.name.Data(), d.name.Data());
}

TEST_F(DialogTest, OnlyALeftClickOnOkClosesTheMessage) {
    SMessageDialog& d = ShownInfo("Press OK\nwith the left button", "Morvane");
    Settled([&] {
        d.button->AddEventListener(&listener, kEventCommand);
        return 0;
    });
    PointAt(d.button->window);

    Press(*d.button, 3);
    Press(*d.button, 2);
    EXPECT_EQ(Commands(), (std::vector<int>{3, 2}));
    EXPECT_TRUE(Settled([&] { return d.IsShown(); }));
    EXPECT_TRUE(Viewable(input.display, d.window));

    input.Click(1);
    EXPECT_TRUE(WaitViewable(d.window, false));
    EXPECT_FALSE(Settled([&] { return d.IsShown(); }));
    EXPECT_EQ(Commands(), (std::vector<int>{3, 2, 1}));
    // The button is left as a fresh one: no press or capture remembered.
    Settled([&] {
        EXPECT_FALSE(d.button->input->state[context::kLeftDown]);
        EXPECT_FALSE(d.button->input->state[context::kCaptured]);
        EXPECT_EQ(d.button->GetValue(), 0);
        d.button->RemoveEventListener(&listener, kEventCommand);
        return 0;
    });
}

TEST_F(DialogTest, SInfoTwiceReusesTheOneWindow) {
    SMessageDialog& first = ShownInfo("First message", "Morvane");
    const Window window = first.window;
    SMessageDialog& second = ShownInfo("Second message\nwith a second line", "Second title");
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.window, window);
    Settled([&] {
        EXPECT_STREQ(second.messageLabel->GetLabel().Data(), "Second message\nwith a second line");
        EXPECT_STREQ(second.titleLabel->GetLabel().Data(), "Second title");
        return 0;
    });
    EXPECT_EQ(WindowTitle(input.display, window), "Second title");
    const int W = std::max({Width(second.messageFont, "Second message"),
                            Width(second.messageFont, "with a second line"),
                            Width(second.titleFont, "Second title")});
    Settled([&] {
        ExpectMessageLayout(input.display, second, W, 2 * LineHeight(second.messageFont));
        return 0;
    });

    // One such window on the screen, not two.
    int titled = 0;
    for (Window w : ChildWindows(input.display, DefaultRootWindow(input.display)))
        if (Viewable(input.display, w) && WindowTitle(input.display, w) == "Second title") ++titled;
    EXPECT_EQ(titled, 1);

    // Closed and shown again: the same window comes back.
    PointAt(second.button->window);
    input.Click(1);
    EXPECT_TRUE(WaitViewable(window, false));
    EXPECT_EQ(&ShownInfo("Third", "Morvane"), &first);
    EXPECT_TRUE(Viewable(input.display, window));
}

TEST_F(DialogTest, CallsFromSeveralThreadsShareOneWindow) {
    std::vector<std::thread> callers;
    for (int i = 0; i < 4; ++i)
        callers.emplace_back(
            [i] { SInfo(i % 2 ? "From an odd thread" : "From an even thread", "Threads"); });
    for (std::thread& t : callers) t.join();
    SMessageDialog* d = SInfoDialog();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(WaitViewable(d->window));
    XSync(dps, False);
    int titled = 0;
    for (Window w : ChildWindows(input.display, DefaultRootWindow(input.display)))
        if (Viewable(input.display, w) && WindowTitle(input.display, w) == "Threads") ++titled;
    EXPECT_EQ(titled, 1);
    const std::string text = Settled([&] { return std::string(d->message.Data()); });
    EXPECT_TRUE(text == "From an odd thread" || text == "From an even thread") << text;
}

TEST_F(DialogTest, TheWindowManagersRequestClosesTheSharedMessage) {
    SMessageDialog& d = ShownInfo("Closed from outside", "Morvane");
    SendDeleteRequest(input.display, d.window);
    EXPECT_TRUE(WaitViewable(d.window, false));
    EXPECT_FALSE(Settled([&] { return d.IsShown(); }));
}

TEST_F(DialogTest, ShowMessageShowsWithoutWaiting) {
    SMessageDialog d;
    d.ShowMessage("Not modal", "Plain");
    EXPECT_TRUE(d.IsShown());
    EXPECT_FALSE(d.IsRunning());
    EXPECT_TRUE(WaitViewable(d.window));
    d.CloseDialog();
    EXPECT_FALSE(d.IsShown());
    EXPECT_TRUE(WaitViewable(d.window, false));
}

// A user at the screen, on a thread and a connection of their own, while the
// test's thread sits in the modal loop. Should the loop not react, the user
// ends it with the window manager's request so that the test fails instead
// of hanging.
class User {
public:
    template <class Act>
    explicit User(Window dialog, Act act)
        : thread([this, dialog, act] {
              Input in;
              bool done = WaitFor([&] { return Viewable(in.display, dialog); });
              if (done) {
                  reading = delivery::ThreadReading();
                  done = act(in);
              }
              if (!done) SendDeleteRequest(in.display, dialog);
              succeeded = done;
          }) {}
    ~User() { Join(); }
    void Join() {
        if (thread.joinable()) thread.join();
    }

    std::atomic<bool> reading{true};
    std::atomic<bool> succeeded{false};
    std::thread thread;
};

TEST_F(DialogTest, ModalLoopEndsByTheButton) {
    SMessageDialog d;
    const Window dialog = d.window, ok = d.button->window;
    std::atomic<int> clicks{0};
    {
        User user(dialog, [&](Input& in) {
            int x = 0, y = 0;
            ScreenCentre(in.display, ok, x, y);
            in.MoveTo(x, y);
            in.Click(1);
            ++clicks;
            return WaitFor([&] { return !Viewable(in.display, dialog); });
        });
        d.ShowModal("Modal message\nsecond line", "Modal");
        EXPECT_FALSE(d.IsRunning());
        EXPECT_FALSE(d.IsShown());
        user.Join();
        EXPECT_TRUE(user.succeeded);
        // The loop read the connection itself: the delivery thread stood
        // aside while it ran.
        EXPECT_FALSE(user.reading);
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(Viewable(input.display, dialog));
    // Once the loop is over the delivery thread serves our windows again.
    EXPECT_TRUE(WaitFor([] { return delivery::ThreadReading(); }));
}

TEST_F(DialogTest, ModalLoopEndsByTheWindowManagersRequestAndStaysUp) {
    SMessageDialog d;
    // Another window's close request during the loop is its own business.
    Recorder managed(nullptr, nullptr, 50, "managed", kStyleManaged, 0, 0, 40, 40, 0, false);
    const Window dialog = d.window, other = managed.window;
    const char* title = "A title much wider than the message";
    {
        User user(dialog, [&](Input& in) {
            SendDeleteRequest(in.display, other);
            const bool otherStopped = WaitFor([&] {
                std::lock_guard<std::mutex> lock(managed.mutex);
                return managed.stops == 1;
            });
            SendDeleteRequest(in.display, dialog);
            return otherStopped;
        });
        d.ShowModal("Short", title);
        EXPECT_FALSE(d.IsRunning());
        EXPECT_TRUE(d.IsShown());
        user.Join();
        EXPECT_TRUE(user.succeeded);
    }
    EXPECT_TRUE(Viewable(input.display, dialog));
    {
        std::lock_guard<std::mutex> lock(managed.mutex);
        EXPECT_EQ(managed.stops, 1);
    }
    // Sized for the title as well, which a modal dialog must show whole.
    Settled([&] {
        ExpectMessageLayout(input.display, d,
                            std::max(Width(d.messageFont, "Short"), Width(d.titleFont, title)),
                            LineHeight(d.messageFont));
        return 0;
    });

    // The caller decides: here it closes the dialog.
    Settled([&] {
        d.CloseDialog();
        return 0;
    });
    EXPECT_TRUE(WaitViewable(dialog, false));
}

TEST_F(DialogTest, ModalLoopCanRunAgainAfterTheRequest) {
    SMessageDialog d;
    const Window dialog = d.window, ok = d.button->window;
    {
        User first(dialog, [&](Input& in) {
            SendDeleteRequest(in.display, dialog);
            return true;
        });
        d.ShowModal("Again", "Modal");
    }
    ASSERT_TRUE(d.IsShown());
    {
        User second(dialog, [&](Input& in) {
            int x = 0, y = 0;
            ScreenCentre(in.display, ok, x, y);
            in.MoveTo(x, y);
            in.Click(1);
            return WaitFor([&] { return !Viewable(in.display, dialog); });
        });
        d.ShowModal();
    }
    EXPECT_FALSE(d.IsShown());
    EXPECT_FALSE(d.IsRunning());
}

TEST_F(DialogTest, DeletedWhileShownTakesItsWindowsAlong) {
    auto d = std::make_unique<SMessageDialog>();
    d->ShowMessage("Going", "Away");
    const Window dialog = d->window, ok = d->button->window;
    ASSERT_TRUE(WaitViewable(dialog));
    d.reset();
    XSync(dps, False);
    // Quietly, and under the dispatch lock: the delivery thread, still
    // serving the fixture's windows, cannot put back the handler it found
    // over ours meanwhile.
    SXErrorScope quiet(input.display, SXErrorScope::kQuiet);
    XWindowAttributes a{};
    EXPECT_FALSE(XGetWindowAttributes(input.display, dialog, &a));
    EXPECT_FALSE(XGetWindowAttributes(input.display, ok, &a));
}

}  // namespace
}  // namespace gui
}  // namespace vexa
