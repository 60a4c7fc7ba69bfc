// SPDX-License-Identifier: MIT
// The idle thread: started with the first idle timer and joined with the
// last, one entry per function and data, removal that waits for a call in
// progress, list changes during the walk (even the last timer destroyed from
// inside its call), and a control's own idle timer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/toolkit/support/Wait.h"
#include "toolkit/gui/SControl.h"
#include "toolkit/gui/SGlobals.h"
#include "toolkit/threading/STimerIdle.h"

namespace vexa {
namespace threading {
namespace {

using testsupport::ThreadCount;
using testsupport::WaitFor;

std::atomic<int> calls{0};
void Count(void* data) {
    ++*static_cast<std::atomic<int>*>(data);
}
IdleFunction counter = Count;

TEST(STimerIdle, FirstStartsTheIdleThreadAndLastStopsIt) {
    int before = ThreadCount();
    EXPECT_FALSE(IdleThreadRunning());
    auto* first = new STimerIdle(nullptr, 1, 1, false);
    EXPECT_TRUE(IdleThreadRunning());
    EXPECT_EQ(ThreadCount(), before + 1);
    auto* second = new STimerIdle(nullptr, 2, 1, false);
    EXPECT_EQ(ThreadCount(), before + 1);

    std::atomic<int> a{0};
    second->Register(&counter, &a);
    ASSERT_TRUE(WaitFor([&] { return a > 0; }));

    delete first;
    EXPECT_TRUE(IdleThreadRunning());
    int seen = a;
    ASSERT_TRUE(WaitFor([&] { return a > seen; }));

    delete second;
    EXPECT_FALSE(IdleThreadRunning());
    EXPECT_EQ(IdleFunctionCount(), 0u);
    EXPECT_EQ(ThreadCount(), before);

    STimerIdle again(nullptr, 3, 1, false);
    EXPECT_TRUE(IdleThreadRunning());
}

TEST(STimerIdle, SamePairRegistersOnce) {
    STimerIdle a(nullptr, 1, 1000, false), b(nullptr, 2, 1000, false), c(nullptr, 3, 1000, false);
    std::atomic<int> one{0}, two{0};
    a.Register(&counter, &one);
    b.Register(&counter, &one);
    EXPECT_EQ(IdleFunctionCount(), 1u);
    c.Register(&counter, &two);
    EXPECT_EQ(IdleFunctionCount(), 2u);
    c.Unregister();
    EXPECT_EQ(IdleFunctionCount(), 1u);
}

// An idle function that stays inside its call for a while.
struct Slow {
    std::atomic<bool> inside{false};
    std::atomic<bool> finished{false};
};
void SlowCall(void* raw) {
    auto* s = static_cast<Slow*>(raw);
    s->finished = false;
    s->inside = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    s->finished = true;
}
IdleFunction slow = SlowCall;

TEST(STimerIdle, RemovalWaitsForTheCallInProgress) {
    Slow s;
    auto* idle = new STimerIdle(nullptr, 1, 1, false);
    idle->Register(&slow, &s);
    ASSERT_TRUE(WaitFor([&] { return s.inside.load(); }));
    idle->Unregister();
    // The call that was running when removal began has ended.
    EXPECT_TRUE(s.finished.load());
    delete idle;
}

// Entries added and removed while the idle thread walks the list.
TEST(STimerIdle, ListChangesDuringTheWalkAreSafe) {
    STimerIdle keeper(nullptr, 1, 1, false);
    std::atomic<int> counts[16];
    for (auto& c : counts) c = 0;
    for (int round = 0; round < 200; ++round) {
        STimerIdle* timers[16];
        for (int i = 0; i < 16; ++i) {
            timers[i] = new STimerIdle(nullptr, i + 2, 1, false);
            timers[i]->Register(&counter, &counts[i]);
        }
        for (int i = 15; i >= 0; --i) delete timers[i];
    }
    EXPECT_EQ(IdleFunctionCount(), 0u);
    EXPECT_TRUE(IdleThreadRunning());
}

// The last idle timer destroyed by an idle function on the idle thread.
struct Suicide {
    STimerIdle* idle = nullptr;
    std::atomic<bool> done{false};
};
void DestroyOwnTimer(void* raw) {
    auto* s = static_cast<Suicide*>(raw);
    if (!s->idle) return;
    delete s->idle;
    s->idle = nullptr;
    s->done = true;
}
IdleFunction destroyer = DestroyOwnTimer;

TEST(STimerIdle, IdleFunctionMayDestroyTheLastIdleTimer) {
    int before = ThreadCount();
    Suicide s;
    s.idle = new STimerIdle(nullptr, 1, 1, false);
    s.idle->Register(&destroyer, &s);
    ASSERT_TRUE(WaitFor([&] { return s.done.load(); }));
    EXPECT_FALSE(IdleThreadRunning());
    ASSERT_TRUE(WaitFor([&] { return ThreadCount() == before; }));
}

TEST(SControlIdle, ControlsOwnTheirIdleTimer) {
    SGlobals globals;
    globals.counter = 4;
    gui::SControl control;
    control.globals = &globals;
    std::atomic<int> a{0};
    control.CreateIdleFunction(&counter, &a);  // no idle timer yet: nothing
    EXPECT_EQ(IdleFunctionCount(), 0u);
    control.CreateIdleTimer(1, false);
    ASSERT_NE(control.idleTimer, nullptr);
    EXPECT_EQ(control.idleTimer->Id(), 5);
    STimerIdle* first = control.idleTimer;
    control.CreateIdleTimer(1, false);  // only one
    EXPECT_EQ(control.idleTimer, first);
    control.CreateIdleFunction(&counter, &a);
    ASSERT_TRUE(WaitFor([&] { return a > 0; }));
    control.DestroyIdleFunction();
    EXPECT_EQ(IdleFunctionCount(), 0u);
    control.DestroyIdleTimer();
    EXPECT_EQ(control.idleTimer, nullptr);
    EXPECT_FALSE(IdleThreadRunning());
}

}  // namespace
}  // namespace threading
}  // namespace vexa
