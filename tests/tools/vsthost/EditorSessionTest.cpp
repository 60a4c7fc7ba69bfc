// SPDX-License-Identifier: MIT
// The host's editor mode in process, against the fake plug-in with an
// editor: the three ways of delivering the editor's X events, the window's
// size and contents, parameter changes printed, and the ways a run ends.
// Clicks are real input through XTest.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/vsthost/EditorTestSupport.h"
#include "tests/tools/vsthost/PngReader.h"
#include "tests/tools/vsthost/fakes/FakeEditorProtocol.h"
#include "tools/vsthost/EditorSession.h"
#include "tools/vsthost/WindowImage.h"

namespace {

using namespace testing_support;
using namespace fake_editor;
using vsthost::Delivery;
using vsthost::EditorSession;

// Path of the fake plug-in that has an editor, taken from a macro that must be defined when this
// file is compiled.
const std::string kFakeEditor = FAKE_EDITOR_PATH;
// The exact text each clicking test expects in `out` after one press in the fake's window; a
// missing or extra line fails the comparison.
const std::string kAutomateOn = "automate 0 \"Toggle\" 1 \"On\"\n";
// Deadline for runs that wait on the fake; these runs are expected to end earlier through their
// tick, so hitting it shows up as TimeUp instead of TickStopped.
constexpr auto kLimit = std::chrono::seconds(20);

class EditorSessionTest : public testing::Test {
protected:
    // Connects, loads the fake editor and opens its editor, with && stopping at the first failing
    // step. The failure is recorded with EXPECT rather than ASSERT so the session is still
    // returned; each caller then ASSERTs editorOpen() before going on.
    std::unique_ptr<EditorSession> open(Delivery delivery) {
        vsthost::EditorSettings settings;
        settings.delivery = delivery;
        settings.automationOut = &out;
        auto session = std::make_unique<EditorSession>(settings);
        std::string error;
        EXPECT_TRUE(session->connect(error) && session->load(kFakeEditor, error) &&
                    session->openEditor(error))
            << error;
        return session;
    }

    // Asks the fake for its counters through effVendorSpecific with kQueryStats, handing it the
    // address of the struct to fill.
    static EditorStats stats(EditorSession& session) {
        EditorStats s;
        session.plugin()->dispatch(effVendorSpecific, kQueryStats, 0, &s);
        return s;
    }

    // Runs the session until the fake has painted, clicks the middle of its
    // window once, and runs on until the fake has handled the press and
    // `more` holds.
    EditorSession::Ending clickOnce(EditorSession& session,
                                    const std::function<bool(const EditorStats&)>& more) {
        // The tick runs many times per run, so this flag limits the test to a single click.
        bool clicked = false;
        // The tick returns true to keep running; it returns false once a press is counted and
        // `more` agrees, which run reports as TickStopped.
        return session.run(EditorSession::Clock::now() + kLimit, [&] {
            const EditorStats s = stats(session);
            // Waiting for the first Expose means the window is mapped and painted, so the click
            // lands on the drawn child and is not lost.
            if (!clicked && s.exposes > 0) {
                // The centre of the child's area, e.g. kChildX + kChildWidth / 2 across.
                input.clickIn(session.frame()->window(), kChildX + kChildWidth / 2,
                              kChildY + kChildHeight / 2);
                clicked = true;
            }
            return !(s.presses > 0 && more(s));
        });
    }

    TestDisplay input;
    std::ostringstream out;
};

TEST_F(EditorSessionTest, ForwardHandsOverTheDisplayAndForwardsEventsOnTheGuiThread) {
    auto session = open(Delivery::Forward);
    ASSERT_TRUE(session->editorOpen());
    EXPECT_EQ(clickOnce(*session, [](const EditorStats&) { return true; }),
              EditorSession::Ending::TickStopped);
    const EditorStats s = stats(*session);
    EXPECT_TRUE(s.hostDisplay);
    EXPECT_GT(s.forwardedEvents, 0);
    EXPECT_EQ(s.ownEvents, 0);
    // The fake's count and the session's own count must match, so each event the session forwarded
    // reached the fake.
    EXPECT_EQ(static_cast<std::uint64_t>(s.forwardedEvents), session->forwardedEvents());
    EXPECT_EQ(s.presses, 1);
    EXPECT_EQ(s.pressesOnOpenThread, 1);
    EXPECT_EQ(out.str(), kAutomateOn);
}

TEST_F(EditorSessionTest, IdleHandsOverNoDisplayAndIdlesEvery20To70Milliseconds) {
    auto session = open(Delivery::Idle);
    ASSERT_TRUE(session->editorOpen());
    // More than 20 idle calls are required before stopping so that the timing checks below have
    // enough gaps to look at.
    EXPECT_EQ(clickOnce(*session, [](const EditorStats& s) { return s.idleCalls > 20; }),
              EditorSession::Ending::TickStopped);
    const EditorStats s = stats(*session);
    EXPECT_FALSE(s.hostDisplay);
    EXPECT_EQ(s.forwardedEvents, 0);
    EXPECT_EQ(session->forwardedEvents(), 0u);
    EXPECT_GT(s.ownEvents, 0);
    EXPECT_EQ(s.presses, 1);
    EXPECT_EQ(s.pressesOnOpenThread, 1);  // read in effEditIdle, on the host's thread
    EXPECT_EQ(out.str(), kAutomateOn);

    // Guards the gaps vector against being empty, so front() and the median index below are valid.
    ASSERT_GT(s.idleCalls, 20);
    EXPECT_EQ(static_cast<std::uint64_t>(s.idleCalls), session->idleCalls());
    std::vector<std::int64_t> gaps;
    // Only the first kMaxIdleTimes timestamps are kept, and n timestamps give n - 1 gaps; with 25
    // calls and room for them all, 24 gaps.
    for (std::int64_t i = 1; i < std::min<std::int64_t>(s.idleCalls, kMaxIdleTimes); ++i) {
        gaps.push_back(s.idleTimes[i] - s.idleTimes[i - 1]);
    }
    std::sort(gaps.begin(), gaps.end());
    // The timestamps count microseconds, so 20000 is 20 ms; no two calls may come closer than
    // that.
    EXPECT_GE(gaps.front(), 20000) << "two idle calls closer than 20 ms";
    // For an even count this takes the upper middle, e.g. index 12 of 24 gaps; the median may lie
    // anywhere from 20 to 70 ms, so a few late calls do no harm.
    const std::int64_t median = gaps[gaps.size() / 2];
    EXPECT_GE(median, 20000);
    EXPECT_LE(median, 70000);
}

TEST_F(EditorSessionTest, NoneNeverIdlesTheEditor) {
    auto session = open(Delivery::NoIdle);
    ASSERT_TRUE(session->editorOpen());
    // Long enough for a dozen idle calls at the slowest cadence.
    EXPECT_EQ(session->run(EditorSession::Clock::now() + std::chrono::milliseconds(900)),
              EditorSession::Ending::TimeUp);
    const EditorStats s = stats(*session);
    EXPECT_FALSE(s.hostDisplay);
    EXPECT_EQ(s.idleCalls, 0);
    EXPECT_EQ(session->idleCalls(), 0u);
    // Audio blocks are still processed while the editor goes without idle calls.
    EXPECT_GT(session->audioBlocks(), 0u);
}

TEST_F(EditorSessionTest, WindowTakesTheRequestedSizeAndShowsTheEditor) {
    // NoIdle is left out here; only the two modes that deliver events are expected to paint.
    for (const Delivery delivery : {Delivery::Forward, Delivery::Idle}) {
        SCOPED_TRACE(vsthost::deliveryName(delivery));
        auto session = open(delivery);
        ASSERT_TRUE(session->editorOpen());
        EXPECT_EQ(session->frame()->width(), kRequestedWidth);
        EXPECT_EQ(session->frame()->height(), kRequestedHeight);
        // The tick keeps the run going while no Expose has been counted and stops it once the fake
        // has painted.
        ASSERT_EQ(session->run(EditorSession::Clock::now() + kLimit,
                               [&] { return stats(*session).exposes == 0; }),
                  EditorSession::Ending::TickStopped);
        // The mark is painted while the Expose is handled, before the stats say so.
        vsthost::RgbImage image;
        ASSERT_TRUE(vsthost::captureWindow(session->display(), session->frame()->window(), image));
        EXPECT_EQ(image.width, static_cast<std::uint32_t>(kRequestedWidth));
        EXPECT_EQ(image.height, static_cast<std::uint32_t>(kRequestedHeight));
        // A pixel near the frame's corner must be the frame's background, one just inside the
        // child's corner the child's colour, and one 5 pixels into the mark the mark's colour.
        EXPECT_EQ(pixelAt(image, 2, 2), vsthost::EditorFrame::kBackground);
        EXPECT_EQ(pixelAt(image, kChildX + 2, kChildY + 2), kChildColour);
        EXPECT_EQ(pixelAt(image, kChildX + kMarkX + 5, kChildY + kMarkY + 5), kMarkColour);
    }
}

TEST_F(EditorSessionTest, EndsWhenTheWindowIsClosedAndClosesTheEditor) {
    // All three modes, because ending on a closed window is expected not to depend on how events
    // are delivered.
    for (const Delivery delivery : {Delivery::Forward, Delivery::Idle, Delivery::NoIdle}) {
        SCOPED_TRACE(vsthost::deliveryName(delivery));
        auto session = open(delivery);
        ASSERT_TRUE(session->editorOpen());
        // The close request is sent once; the tick always returns true, so only the closed window
        // can end the run before the limit.
        bool asked = false;
        EXPECT_EQ(session->run(EditorSession::Clock::now() + kLimit,
                               [&] {
                                   if (!asked) input.askToClose(session->frame()->window());
                                   asked = true;
                                   return true;
                               }),
                  EditorSession::Ending::WindowClosed);
        // The run alone does not close the editor; the fake must count exactly one open and one
        // close once closeEditor is called.
        session->closeEditor();
        const EditorStats s = stats(*session);
        EXPECT_EQ(s.opens, 1);
        EXPECT_EQ(s.closes, 1);
        session->unload();
        // After unload no top-level window titled with the host's prefix and the effect name may
        // remain; findTopLevel gives 0 when none is found.
        EXPECT_EQ(input.findTopLevel("morvane-host: " + std::string(kEffectName)), 0u);
    }
}

TEST_F(EditorSessionTest, EndsAtTheTimeLimitOrWhenAskedTo) {
    auto session = open(Delivery::Idle);
    ASSERT_TRUE(session->editorOpen());
    EXPECT_EQ(session->run(EditorSession::Clock::now() + std::chrono::milliseconds(100)),
              EditorSession::Ending::TimeUp);
    // The stop is asked for before the next run starts, and that run must end with Requested
    // instead of waiting out its 20 s; neither run closes the editor.
    session->requestStop();
    EXPECT_EQ(session->run(EditorSession::Clock::now() + kLimit), EditorSession::Ending::Requested);
    EXPECT_EQ(stats(*session).closes, 0);
}

TEST_F(EditorSessionTest, RefusesAPluginWithoutAnEditor) {
    // Default settings with the plain fake plug-in; openEditor must fail with a message naming the
    // missing editor and must leave no frame.
    vsthost::EditorSession session{vsthost::EditorSettings{}};
    std::string error;
    ASSERT_TRUE(session.connect(error)) << error;
    ASSERT_TRUE(session.load(FAKE_PLUGIN_PATH, error)) << error;
    EXPECT_FALSE(session.openEditor(error));
    EXPECT_NE(error.find("has no editor"), std::string::npos) << error;
    EXPECT_EQ(session.frame(), nullptr);
}

}  // namespace
