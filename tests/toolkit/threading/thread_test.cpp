// SPDX-License-Identifier: MIT
// The thread wrapper: the priority each class gets, nothing started without a
// routine or argument, Cancel stopping and joining (or only releasing when
// called from the thread itself), restarts, StopAllThreads, Resume ending a
// Wait, and PreciseSleep.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include "tests/toolkit/support/Wait.h"
#include "toolkit/threading/SThread.h"

namespace vexa {
namespace threading {
namespace {

using testsupport::ThreadCount;
using testsupport::WaitFor;

// PriorityFor takes a class and a minimum..maximum range. Class 2 gets the midpoint rounded down:
// 1..99 gives 50 and 1..4 gives 2. Classes 3 and 4 get the maximum. Every other class listed (0,
// 1, 5, -1) gets the minimum. A 0..0 range yields 0 for every class.
TEST(SThread, PriorityClasses) {
    struct Row {
        int priorityClass, minimum, maximum, expected;
    } rows[] = {
        {2, 1, 99, 50}, {3, 1, 99, 99}, {4, 1, 99, 99}, {0, 1, 99, 1},  {1, 1, 99, 1},
        {5, 1, 99, 1},  {-1, 1, 99, 1}, {2, 0, 0, 0},   {3, 0, 0, 0},   {2, 1, 4, 2},
    };
    // The streamed text names the failing row, since every row runs under one EXPECT.
    for (const Row& r : rows)
        EXPECT_EQ(SThread::PriorityFor(r.priorityClass, r.minimum, r.maximum), r.expected)
            << "class " << r.priorityClass << " in " << r.minimum << ".." << r.maximum;
}

// Runs until asked to stop, counting its passes.
void* Spin(void* raw) {
    // The argument is the pass counter. Passes advance only while Pause returns true, so a counter
    // that stops moving means the loop has left.
    auto* passes = static_cast<std::atomic<int>*>(raw);
    while (SThread::Pause(1)) ++*passes;
    return nullptr;
}

// Start rejects a null routine and a null argument alike. The unchanged thread count shows that no
// thread was created for either.
TEST(SThread, NullRoutineOrArgumentStartsNothing) {
    std::atomic<int> passes{0};
    int before = ThreadCount();
    SThread a(2), b(2);
    EXPECT_FALSE(a.Start(Spin, nullptr));
    EXPECT_FALSE(b.Start(nullptr, &passes));
    EXPECT_FALSE(a.IsRunning());
    EXPECT_FALSE(b.IsRunning());
    EXPECT_EQ(ThreadCount(), before);
}

// Cancel both asks the routine to stop and joins it. On return, IsRunning is false and the process
// thread count is back where it began.
TEST(SThread, CancelStopsAndJoins) {
    std::atomic<int> passes{0};
    int before = ThreadCount();
    SThread thread(2);
    ASSERT_TRUE(thread.Start(Spin, &passes));
    EXPECT_TRUE(thread.IsRunning());
    ASSERT_TRUE(WaitFor([&] { return passes > 0; }));
    thread.Cancel();
    EXPECT_FALSE(thread.IsRunning());
    // Joined: the thread has ended, so nothing counts any more.
    int after = passes;
    EXPECT_EQ(ThreadCount(), before);
    EXPECT_EQ(passes, after);
}

// A second Start on a running SThread replaces it rather than adding one. The count is before + 1,
// not + 2, and the first counter stays frozen.
TEST(SThread, RestartReplacesTheThread) {
    std::atomic<int> first{0}, second{0};
    int before = ThreadCount();
    SThread thread(2);
    ASSERT_TRUE(thread.Start(Spin, &first));
    ASSERT_TRUE(thread.Start(Spin, &second));
    EXPECT_EQ(ThreadCount(), before + 1);
    int firstFinal = first;
    ASSERT_TRUE(WaitFor([&] { return second > 0; }));
    EXPECT_EQ(first, firstFinal);
}

// Shared between the test and the routine. The routine writes the plain sawStop before storing the
// atomic `returned`, so a test that has seen `returned` also sees sawStop.
struct SelfStop {
    SThread* thread;
    bool sawStop = false;
    std::atomic<bool> returned{false};
};

void* StopMyself(void* raw) {
    auto* s = static_cast<SelfStop*>(raw);
    s->thread->Cancel();  // must not wait for itself
    // StopRequested still reports true after the thread has cancelled itself.
    s->sawStop = SThread::StopRequested();
    s->returned = true;
    return nullptr;
}

// A self-cancelled thread is released rather than joined, so the test waits for the thread count
// to drop back instead of expecting it at once.
TEST(SThread, CancelFromTheThreadItselfReleasesIt) {
    SelfStop s;
    int before = ThreadCount();
    SThread thread(2);
    s.thread = &thread;
    ASSERT_TRUE(thread.Start(StopMyself, &s));
    ASSERT_TRUE(WaitFor([&] { return s.returned.load(); }));
    EXPECT_TRUE(s.sawStop);
    ASSERT_TRUE(WaitFor([&] { return ThreadCount() == before; }));
    EXPECT_FALSE(thread.IsRunning());
}

// Threads of different classes (2 and 0) both end, and the count is back by the time
// StopAllThreads returns.
TEST(SThread, StopAllThreadsEndsEveryThread) {
    std::atomic<int> a{0}, b{0};
    int before = ThreadCount();
    SThread one(2), two(0);
    ASSERT_TRUE(one.Start(Spin, &a));
    ASSERT_TRUE(two.Start(Spin, &b));
    StopAllThreads();
    EXPECT_EQ(ThreadCount(), before);
    // The owners can still be cancelled and destroyed afterwards.
    one.Cancel();
}

// The routine receives its own SThread, so Wait(1) blocks this thread until the test calls Resume.
void* WaitUntilResumed(void* raw) {
    static_cast<SThread*>(raw)->Wait(1);
    return nullptr;
}

TEST(SThread, WaitEndsOnResume) {
    SThread thread(2);
    int before = ThreadCount();
    ASSERT_TRUE(thread.Start(WaitUntilResumed, &thread));
    ASSERT_TRUE(WaitFor([&] { return thread.IsWaiting(); }));
    thread.Resume();
    // IsWaiting is already false when Resume returns, with no polling needed.
    EXPECT_FALSE(thread.IsWaiting());
    ASSERT_TRUE(WaitFor([&] { return ThreadCount() == before; }));
}

TEST(PreciseSleep, ZeroReturnsAtOnceAndFractionsSleep) {
    EXPECT_EQ(PreciseSleep(0.0), 0);
    timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    EXPECT_EQ(PreciseSleep(0.015), 0);
    clock_gettime(CLOCK_MONOTONIC, &end);
    // A negative nanosecond difference is corrected by the whole-second difference. For example,
    // 1.990 s to 2.006 s gives 1 + (-0.984) = 0.016 s.
    double slept = (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
    EXPECT_GE(slept, 0.015);
}

}  // namespace
}  // namespace threading
}  // namespace vexa
