// SPDX-License-Identifier: MIT
// Who delivers X events to our windows: the toolkit's own thread when
// nothing else does, the host's thread through effEditIdle while the host
// calls it, and (32-bit) a host forwarding through "_XEventProc".
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "tests/toolkit/support/Input.h"
#include "tests/toolkit/support/Recorder.h"
#include "tests/toolkit/support/Wait.h"
#include "toolkit/globals.h"
#include "toolkit/gui/SEventDelivery.h"
#include "toolkit/gui/context/SInput.h"

namespace vexa {
namespace gui {
namespace {

using namespace context;
using testsupport::HostWindow;
using testsupport::Input;
using testsupport::Recorder;
using testsupport::ThreadCount;
using testsupport::WaitFor;

bool HasPress(Recorder& c, int index = kLeftDown) {
    for (int seen : c.Indices())
        if (seen == index) return true;
    return false;
}

std::thread::id PressThread(Recorder& c, int index = kLeftDown) {
    for (const auto& change : c.Changes())
        if (change.index == index) return change.thread;
    return {};
}

TEST(Delivery, ToolkitThreadServesWindowsAndEndsWithTheLast) {
    int before = ThreadCount();
    EXPECT_FALSE(delivery::ThreadRunning());
    HostWindow host;
    Input input;
    {
        auto c = std::make_unique<Recorder>(nullptr, nullptr, 1, "thread", 0, 20, 20, 100, 60,
                                            host.Id(), false);
        EXPECT_TRUE(delivery::ThreadRunning());
        EXPECT_EQ(ThreadCount(), before + 1);
        auto second = std::make_unique<Recorder>(nullptr, nullptr, 2, "second", 0, 200, 20, 50,
                                                 50, host.Id(), false);
        EXPECT_EQ(ThreadCount(), before + 1);
        second.reset();
        EXPECT_TRUE(delivery::ThreadRunning());

        c->Show();
        XSync(dps, False);  // mapped before the pointer comes
        input.MoveTo(50, 40);
        input.Click(1);
        ASSERT_TRUE(WaitFor([&] { return HasPress(*c); }));
        EXPECT_NE(PressThread(*c), std::this_thread::get_id());
        // Between events it sleeps in Xlib, waiting for the server.
        EXPECT_TRUE(delivery::ThreadReading());
    }
    EXPECT_FALSE(delivery::ThreadRunning());
    EXPECT_EQ(ThreadCount(), before);
}

TEST(Delivery, EditIdleTakesOverOnTheHostThreadAndHandsBack) {
    HostWindow host;
    Input input;
    auto c = std::make_unique<Recorder>(nullptr, nullptr, 1, "idle", 0, 20, 20, 100, 60,
                                        host.Id(), false);
    c->Show();
    XSync(dps, False);
    // The host calls effEditIdle; the toolkit thread stands aside.
    ASSERT_TRUE(WaitFor([&] {
        delivery::PumpFromHostIdle();
        return !delivery::ThreadReading();
    }));
    input.MoveTo(50, 40);
    input.Click(1);
    ASSERT_TRUE(WaitFor([&] {
        delivery::PumpFromHostIdle();
        return HasPress(*c);
    }));
    EXPECT_EQ(PressThread(*c), std::this_thread::get_id());

    // The host stops calling (its editor closed): the thread takes over.
    // (The right button, so that this is no double click.)
    c->Clear();
    ASSERT_TRUE(WaitFor([] { return delivery::ThreadReading(); }));
    input.Click(3);
    ASSERT_TRUE(WaitFor([&] { return HasPress(*c, kRightDown); })) << ::testing::PrintToString(c->Indices());
    EXPECT_NE(PressThread(*c, kRightDown), std::this_thread::get_id());
}

TEST(Delivery, ModalLoopMakesTheThreadStandAside) {
    HostWindow host;
    auto c = std::make_unique<Recorder>(nullptr, nullptr, 1, "modal", 0, 20, 20, 100, 60,
                                        host.Id(), false);
    ASSERT_TRUE(WaitFor([] { return delivery::ThreadReading(); }));
    delivery::BeginModal();
    EXPECT_FALSE(delivery::ThreadReading());
    delivery::EndModal();
    EXPECT_TRUE(WaitFor([] { return delivery::ThreadReading(); }));
}

TEST(Delivery, HostIdleLeavesTheConnectionToAModalLoop) {
    HostWindow host;
    auto c = std::make_unique<Recorder>(nullptr, nullptr, 1, "modal pump", 0, 20, 20, 100, 60,
                                        host.Id(), false);
    c->Show();
    ASSERT_TRUE(WaitFor([&] { return c->DrawCount() > 0; }));  // mapped and served
    ASSERT_TRUE(WaitFor([] { return delivery::ThreadReading(); }));
    delivery::BeginModal();
    std::size_t drawn = c->DrawCount();
    c->Refresh();
    XSync(dps, False);  // the repaint request is now in Xlib's queue
    EXPECT_EQ(delivery::PumpFromHostIdle(), 0);
    EXPECT_EQ(c->DrawCount(), drawn);
    EXPECT_GT(XEventsQueued(dps, QueuedAlready), 0);  // left for the modal loop
    bool keepWaiting = true;
    while (c->DrawCount() == drawn) {
        XEvent e;
        ASSERT_TRUE(delivery::NextEvent(dps, e, keepWaiting));
        delivery::Dispatch(e);
    }
    delivery::EndModal();
    EXPECT_TRUE(WaitFor([] { return delivery::ThreadReading(); }));
}

#if defined(__i386__)
// A host that passes its display at effEditOpen and forwards each X event of
// our windows to the function named by "_XEventProc".
TEST(Delivery, HostForwardsThroughXEventProc) {
    HostWindow host;
    Input input;
    Display* saved = dp;
    dp = host.display;
    {
        auto c = std::make_unique<Recorder>(nullptr, nullptr, 1, "forwarded", 0, 20, 20, 100, 60,
                                            host.Id(), false);
        EXPECT_FALSE(delivery::ThreadRunning());  // nothing of ours to serve
        c->Show();
        XSync(host.display, False);
        long address = SControl::getProperty(c->window, XInternAtom(host.display, "_XEventProc", False));
        ASSERT_NE(address, 0);
        auto forward = reinterpret_cast<int (*)(XEvent*)>(static_cast<std::uintptr_t>(address));
        input.MoveTo(50, 40);
        input.Click(1);
        ASSERT_TRUE(WaitFor([&] {
            while (XPending(host.display) > 0) {
                XEvent e;
                XNextEvent(host.display, &e);
                forward(&e);
            }
            return HasPress(*c);
        }));
        EXPECT_EQ(PressThread(*c), std::this_thread::get_id());
    }
    dp = saved;
}
#endif

}  // namespace
}  // namespace gui
}  // namespace vexa
