// SPDX-License-Identifier: MIT
// Per-control timers: timer events reaching the type-9 listeners, Stop
// joining the worker, a restart keeping one thread, no ticks while the
// control closes, a listener deleting its own timer, and timer ids taken from
// the instance's shared counter.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "tests/toolkit/support/Wait.h"
#include "toolkit/gui/SControl.h"
#include "toolkit/gui/SGlobals.h"
#include "toolkit/threading/SThread.h"
#include "toolkit/threading/STimer.h"

namespace vexa {
namespace threading {
namespace {

using testsupport::ThreadCount;
using testsupport::WaitFor;

// A control without a window that counts the timer events it hears.
class Listener : public gui::SControl {
public:
    void ParseEvent(gui::SEvent* e) override {
        std::lock_guard<std::mutex> lock(mutex);
        types.push_back(e->type);
        ids.push_back(e->value2);
        sources.push_back(e->source);
        ++ticks;
    }
    std::mutex mutex;
    std::vector<int> types, ids;
    std::vector<gui::SControl*> sources;
    std::atomic<int> ticks{0};
};

TEST(STimer, DeliversTimerEventsToTypeNineListeners) {
    gui::SControl owner;
    Listener listener;
    owner.AddEventListener(&listener, 9);
    STimer timer(&owner, 42, 0);
    EXPECT_FALSE(timer.IsRunning());
    timer.Start(1);
    EXPECT_TRUE(timer.IsRunning());
    ASSERT_TRUE(WaitFor([&] { return listener.ticks >= 3; }));
    timer.Stop();
    std::lock_guard<std::mutex> lock(listener.mutex);
    for (std::size_t i = 0; i < listener.types.size(); ++i) {
        EXPECT_EQ(listener.types[i], 9);
        EXPECT_EQ(listener.ids[i], 42);
        EXPECT_EQ(listener.sources[i], &owner);
    }
}

TEST(STimer, StopWaitsForTheWorker) {
    gui::SControl owner;
    Listener listener;
    owner.AddEventListener(&listener, 9);
    int before = ThreadCount();
    STimer timer(&owner, 1, 0);
    timer.Start(1);
    ASSERT_TRUE(WaitFor([&] { return listener.ticks > 0; }));
    timer.Stop();
    int stopped = listener.ticks;
    EXPECT_EQ(ThreadCount(), before);
    EXPECT_FALSE(timer.IsRunning());
    // Nothing ticks once Stop has returned: the worker has ended.
    EXPECT_EQ(listener.ticks, stopped);
    EXPECT_EQ(timer.Object()->Id(), 0);
}

TEST(STimer, StopAndRestartRunsExactlyOneThread) {
    gui::SControl owner;
    Listener listener;
    owner.AddEventListener(&listener, 9);
    int before = ThreadCount();
    STimer timer(&owner, 7, 0);
    timer.Start(5);
    EXPECT_EQ(ThreadCount(), before + 1);
    timer.Stop();
    timer.Start(1);
    EXPECT_EQ(ThreadCount(), before + 1);
    timer.Start(2);  // a new period replaces the running worker
    EXPECT_EQ(ThreadCount(), before + 1);
    EXPECT_EQ(timer.Period(), 2u);
    int seen = listener.ticks;
    ASSERT_TRUE(WaitFor([&] { return listener.ticks > seen; }));
    timer.Stop();
    EXPECT_EQ(ThreadCount(), before);
}

TEST(STimer, ClosingControlGetsNoTicks) {
    gui::SControl owner;
    Listener listener;
    owner.AddEventListener(&listener, 9);
    owner.closing = true;
    STimerObject object;
    object.Notification();  // a tick while closing
    EXPECT_EQ(listener.ticks, 0);
    owner.closing = false;
    object.Start(&owner, 3, 1000);
    ASSERT_TRUE(WaitFor([&] { return listener.ticks > 0; }));
    object.Stop();
}

// A listener that stops (and deletes) the timer it is called from.
class SelfStopping : public gui::SControl {
public:
    void ParseEvent(gui::SEvent*) override {
        delete timer;
        timer = nullptr;
        done = true;
    }
    STimer* timer = nullptr;
    std::atomic<bool> done{false};
};

TEST(STimer, ListenerMayDeleteItsOwnTimer) {
    gui::SControl owner;
    SelfStopping listener;
    owner.AddEventListener(&listener, 9);
    int before = ThreadCount();
    listener.timer = new STimer(&owner, 1, 0);
    listener.timer->Start(1);
    ASSERT_TRUE(WaitFor([&] { return listener.done.load(); }));
    // The worker was released, not joined: wait until it has left its
    // routine, which still delivers to `owner`.
    StopAllThreads();
    EXPECT_TRUE(WaitFor([&] { return ThreadCount() == before; }));
}

TEST(SControlTimers, IdsComeFromTheSharedCounter) {
    SGlobals globals;
    globals.counter = 10;
    gui::SControl control;
    control.globals = &globals;
    control.CreateTimer(1000, false);
    EXPECT_EQ(control.timerId, 11u);
    EXPECT_TRUE(control.style & gui::kStyleOwnTimer);
    STimer* added = control.AddTimer(1000, false);
    EXPECT_EQ(added->Id(), 12u);
    EXPECT_TRUE(control.EventHandled(9));
    delete added;
    control.StopTimer(true);
    EXPECT_EQ(control.timerId, 0u);
    EXPECT_EQ(control.timer, nullptr);

    gui::SControl alone;
    alone.CreateTimer(1000, false);
    EXPECT_EQ(alone.timerId, 0u);
}

}  // namespace
}  // namespace threading
}  // namespace vexa
