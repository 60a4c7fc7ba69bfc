// SPDX-License-Identifier: MIT
// The hand-over of our own X connection as a state machine. The states: the
// delivery thread reading; the thread standing aside while the host's idle
// calls come; a host pump in progress; a modal loop owning the connection,
// or waiting for its turn, or begun inside a dispatch (of a pump, or of the
// delivery thread). The transitions: PumpFromHostIdle, a pump called inside
// a dispatch of a pump, BeginModal and EndModal from either side, the
// hand-back when pumps and modal loops end, and Nudge, which changes no
// state but wakes whoever waits on the connection without seeing the queue.
//
// Events come from the test itself: messages sent to an unmapped window of
// ours, whose dispatch runs the test's next step on the dispatching thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "tests/toolkit/support/Wait.h"
#include "toolkit/globals.h"
#include "toolkit/gui/SControl.h"
#include "toolkit/gui/SEventDelivery.h"

namespace vexa {
namespace gui {
namespace {

using testsupport::WaitFor;

enum class Phase {
    kReading,        // the delivery thread polls the connection or dispatches
    kAsideForIdle,   // the thread waits until the host's idle calls stop
    kHostPump,       // PumpFromHostIdle dispatches on the host's thread
    kModal,          // a modal loop reads the connection; the thread waits
    kModalWaiting,   // BeginModal waits for the thread or a pump to let go
    kModalInPump,    // a modal loop begun inside a dispatch of a pump
    kModalOnThread,  // a modal loop begun inside the delivery thread's dispatch
    kOther,          // between two of the above
};

const char* Name(Phase p) {
    switch (p) {
        case Phase::kReading: return "reading";
        case Phase::kAsideForIdle: return "aside for the host's idle calls";
        case Phase::kHostPump: return "host pump";
        case Phase::kModal: return "modal loop";
        case Phase::kModalWaiting: return "modal loop waiting";
        case Phase::kModalInPump: return "modal loop inside a pump";
        case Phase::kModalOnThread: return "modal loop on the delivery thread";
        case Phase::kOther: return "in between";
    }
    return "?";
}

void PrintTo(Phase p, std::ostream* out) {
    *out << Name(p);
}

Phase Classify(const delivery::Snapshot& s) {
    if (s.modal > 0) {
        if (s.modalWaiting > 0) return Phase::kModalWaiting;
        if (s.hostPumping) return Phase::kModalInPump;
        if (s.readers > 0) return Phase::kModalOnThread;
        return Phase::kModal;
    }
    if (s.hostPumping) return s.readers == 0 ? Phase::kHostPump : Phase::kOther;
    if (s.readers == 1 && !s.parked) return Phase::kReading;
    if (s.readers == 0 && s.parked && !s.parkedUntilEnd) return Phase::kAsideForIdle;
    return Phase::kOther;
}

Phase Now() {
    return Classify(delivery::Observe());
}

bool Becomes(Phase p) {
    return WaitFor([p] { return Now() == p; });
}

// The host calls effEditIdle until the delivery thread has stood aside.
bool StandAsideForIdle() {
    return WaitFor([] {
        delivery::PumpFromHostIdle();
        return Now() == Phase::kAsideForIdle;
    });
}

// An unmapped window on our connection. Each message the test sends it is
// dispatched as WM_PROTOCOLS, which a managed window answers with Stop;
// there it runs the test's next step, if one is queued.
class Probe : public SControl {
public:
    Probe() : SControl(nullptr, nullptr, 1, "probe", kStyleManaged, 0, 0, 40, 40, 0, false) {}
    ~Probe() override { Retire(); }

    void Then(std::function<void()> step) {
        std::lock_guard<std::mutex> lock(mutex);
        steps.push_back(std::move(step));
    }
    // Sends one message; a round trip afterwards puts it in Xlib's queue.
    // Sending may read what the server sent meanwhile into that queue, out
    // of sight of a reader waiting on the socket, so it nudges, as the
    // toolkit's own code does after using the connection.
    void Poke() {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.display = dps;
        e.xclient.window = window;
        e.xclient.message_type = XInternAtom(dps, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        XSendEvent(dps, window, False, NoEventMask, &e);
        XFlush(dps);
        delivery::Nudge();
    }
    int Dispatched() {
        std::lock_guard<std::mutex> lock(mutex);
        return dispatched;
    }
    std::thread::id LastThread() {
        std::lock_guard<std::mutex> lock(mutex);
        return lastThread;
    }
    // The most dispatches of these messages in progress at once.
    int MaxDepth() {
        std::lock_guard<std::mutex> lock(mutex);
        return maxDepth;
    }

    void Stop() override {
        std::function<void()> step;
        {
            std::lock_guard<std::mutex> lock(mutex);
            maxDepth = std::max(maxDepth, ++depth);
            if (!steps.empty()) {
                step = std::move(steps.front());
                steps.pop_front();
            }
        }
        if (step) step();
        std::lock_guard<std::mutex> lock(mutex);
        --depth;
        ++dispatched;
        lastThread = std::this_thread::get_id();
    }

private:
    std::mutex mutex;
    std::deque<std::function<void()>> steps;
    int dispatched = 0;
    int depth = 0;
    int maxDepth = 0;
    std::thread::id lastThread;
};

// Stops the thread that passes it until the test opens it.
class Gate {
public:
    void Pass() {
        std::unique_lock<std::mutex> lock(mutex);
        entered = true;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    bool WaitEntered() {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [this] { return entered; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
    bool open = false;
};

// The host's GUI thread in PumpFromHostIdle, held inside the dispatch of one
// message until Finish. Start it while the delivery thread stands aside.
class HeldPump {
public:
    explicit HeldPump(Probe& probe) {
        probe.Then([this] { gate.Pass(); });
        probe.Poke();
        XSync(dps, False);
        host = std::thread([this] {
            id = std::this_thread::get_id();
            dispatched = delivery::PumpFromHostIdle();
        });
    }
    ~HeldPump() { Finish(); }
    HeldPump(const HeldPump&) = delete;
    HeldPump& operator=(const HeldPump&) = delete;

    bool Entered() { return gate.WaitEntered(); }
    // Lets the dispatch end; what the pump returned.
    int Finish() {
        gate.Open();
        if (host.joinable()) host.join();
        return dispatched;
    }
    std::thread::id Id() const { return id; }

private:
    Gate gate;
    std::thread host;
    std::thread::id id;
    int dispatched = -1;
};

// Reads and dispatches as a modal loop does, until the probe has seen
// `count` messages.
void RunModalLoopUntil(Probe& probe, int count) {
    bool keepWaiting = true;
    while (probe.Dispatched() < count) {
        XEvent e;
        ASSERT_TRUE(delivery::NextEvent(dps, e, keepWaiting));
        delivery::Dispatch(e);
    }
}

TEST(Handover, HostPumpTakesOverFromTheThreadAndHandsBack) {
    ASSERT_NE(dps, nullptr);
    Probe probe;
    ASSERT_TRUE(Becomes(Phase::kReading));

    // reading --pump--> aside: the first call dispatches nothing (the thread
    // may be in a dispatch that calls the host) and wakes the thread.
    const unsigned long wakes = delivery::Observe().wakes;
    EXPECT_EQ(delivery::PumpFromHostIdle(), 0);
    EXPECT_EQ(delivery::Observe().wakes, wakes + 1);
    ASSERT_TRUE(Becomes(Phase::kAsideForIdle));

    // aside --pump--> host pump, dispatching on the host's thread --> aside.
    Phase during = Phase::kOther;
    probe.Then([&] { during = Now(); });
    probe.Poke();
    XSync(dps, False);
    EXPECT_GE(delivery::PumpFromHostIdle(), 1);
    EXPECT_EQ(during, Phase::kHostPump);
    EXPECT_EQ(probe.LastThread(), std::this_thread::get_id());
    EXPECT_TRUE(Becomes(Phase::kAsideForIdle));

    // aside --the host stops calling--> reading: the thread takes over.
    ASSERT_TRUE(Becomes(Phase::kReading));
    probe.Poke();
    ASSERT_TRUE(WaitFor([&] { return probe.Dispatched() == 2; }));
    EXPECT_NE(probe.LastThread(), std::this_thread::get_id());
}

TEST(Handover, APumpInsideAPumpsDispatchLeavesTheQueueToTheOuterPump) {
    ASSERT_NE(dps, nullptr);
    Probe probe;
    ASSERT_TRUE(Becomes(Phase::kReading));
    ASSERT_TRUE(StandAsideForIdle());

    int nested = -1;
    Phase during = Phase::kOther;
    probe.Then([&] {
        nested = delivery::PumpFromHostIdle();  // the host calls effEditIdle from our callback
        during = Now();
    });
    probe.Poke();
    probe.Poke();
    XSync(dps, False);
    EXPECT_GE(delivery::PumpFromHostIdle(), 2);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(during, Phase::kHostPump);
    // The second message waited for the first dispatch to end, and the
    // outer pump dispatched it.
    EXPECT_EQ(probe.Dispatched(), 2);
    EXPECT_EQ(probe.MaxDepth(), 1);
    EXPECT_EQ(probe.LastThread(), std::this_thread::get_id());
}

TEST(Handover, AModalLoopWaitsForAPumpInProgressThenOwnsTheConnectionAndHandsBack) {
    ASSERT_NE(dps, nullptr);
    Probe probe;
    ASSERT_TRUE(Becomes(Phase::kReading));
    ASSERT_TRUE(StandAsideForIdle());

    HeldPump pump(probe);
    ASSERT_TRUE(pump.Entered());
    EXPECT_EQ(Now(), Phase::kHostPump);

    // host pump --BeginModal elsewhere--> modal loop waiting.
    bool begun = false;
    std::thread dialog([&] {
        delivery::BeginModal();
        begun = true;
    });
    EXPECT_TRUE(Becomes(Phase::kModalWaiting));

    // The pump's dispatch ends --> the modal loop owns the connection.
    EXPECT_GE(pump.Finish(), 1);
    dialog.join();
    EXPECT_TRUE(begun);
    EXPECT_EQ(Now(), Phase::kModal);

    // While it does, the host's idle calls dispatch nothing.
    probe.Poke();
    XSync(dps, False);
    EXPECT_EQ(delivery::PumpFromHostIdle(), 0);
    EXPECT_EQ(Now(), Phase::kModal);
    RunModalLoopUntil(probe, 2);
    EXPECT_EQ(probe.LastThread(), std::this_thread::get_id());

    // modal loop --EndModal--> reading: the thread takes over again (after
    // the hand-over delay, the host having called effEditIdle just now).
    delivery::EndModal();
    ASSERT_TRUE(Becomes(Phase::kReading));
    probe.Poke();
    ASSERT_TRUE(WaitFor([&] { return probe.Dispatched() == 3; }));
    EXPECT_NE(probe.LastThread(), std::this_thread::get_id());
}

// A modal loop begun inside a dispatch cannot wait for the reader that
// dispatches: it is that reader.
struct InsideCase {
    const char* name;
    bool fromPump;
    Phase inside;
    Phase afterEnd;
};

const InsideCase kInside[] = {
    {"inside a pump's dispatch", true, Phase::kModalInPump, Phase::kHostPump},
    {"inside the delivery thread's dispatch", false, Phase::kModalOnThread, Phase::kReading},
};

TEST(Handover, AModalLoopBegunInsideADispatchDoesNotWaitForItsOwnReader) {
    ASSERT_NE(dps, nullptr);
    Probe probe;
    for (const InsideCase& c : kInside) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Becomes(Phase::kReading));
        const int before = probe.Dispatched();
        Phase inside = Phase::kOther, afterEnd = Phase::kOther;
        probe.Then([&] {
            delivery::BeginModal();
            inside = Now();
            delivery::EndModal();
            afterEnd = Now();
        });
        if (c.fromPump) {
            ASSERT_TRUE(StandAsideForIdle());
            probe.Poke();
            XSync(dps, False);
            delivery::PumpFromHostIdle();
        } else {
            probe.Poke();
        }
        ASSERT_TRUE(WaitFor([&] { return probe.Dispatched() == before + 1; }));
        EXPECT_EQ(inside, c.inside);
        EXPECT_EQ(afterEnd, c.afterEnd);
    }
}

// Nudge: events that a round trip on another thread put in Xlib's queue
// are invisible to a reader waiting in poll on the socket.
enum class Where { kThreadReading, kHostPumping, kModalLoop, kDeliveryThreadItself };

struct NudgeCase {
    const char* name;
    Where where;
    bool queued;
    bool wakes;
    Phase phase;
};

const NudgeCase kNudges[] = {
    {"thread reading, events queued", Where::kThreadReading, true, true, Phase::kReading},
    {"thread reading, nothing queued", Where::kThreadReading, false, false, Phase::kReading},
    {"host pump in progress (it reads the queue)", Where::kHostPumping, true, false,
     Phase::kHostPump},
    {"modal loop owning the connection", Where::kModalLoop, true, true, Phase::kModal},
    {"the delivery thread itself", Where::kDeliveryThreadItself, true, false, Phase::kReading},
};

TEST(Handover, NudgeWakesOnlyAReaderWaitingOnTheSocket) {
    ASSERT_NE(dps, nullptr);
    Probe probe;
    for (const NudgeCase& c : kNudges) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Becomes(Phase::kReading));
        const int before = probe.Dispatched();
        bool queued = false;
        unsigned long woke = 0;
        Phase phase = Phase::kOther;
        // Run where the case says, by whoever reads the connection there.
        auto nudge = [&] {
            if (c.queued) {
                probe.Poke();
                XSync(dps, False);
            } else {
                // Under the hold, what is queued stays queued: take it.
                while (XEventsQueued(dps, QueuedAlready) > 0) {
                    XEvent e;
                    XNextEvent(dps, &e);
                    delivery::Dispatch(e);
                }
            }
            queued = XEventsQueued(dps, QueuedAlready) > 0;
            const unsigned long wakes = delivery::Observe().wakes;
            delivery::Nudge();
            woke = delivery::Observe().wakes - wakes;
            phase = Now();
        };
        int expected = before + (c.queued ? 1 : 0);
        switch (c.where) {
            case Where::kThreadReading: {
                // The thread cannot dispatch meanwhile, but still reads.
                delivery::Hold hold;
                nudge();
                break;
            }
            case Where::kHostPumping: {
                ASSERT_TRUE(StandAsideForIdle());
                HeldPump pump(probe);
                ASSERT_TRUE(pump.Entered());
                nudge();
                pump.Finish();
                EXPECT_EQ(probe.LastThread(), pump.Id());  // the pump took the queue
                ++expected;
                break;
            }
            case Where::kModalLoop:
                delivery::BeginModal();
                EXPECT_TRUE(delivery::Observe().parkedUntilEnd);
                nudge();
                RunModalLoopUntil(probe, expected);
                delivery::EndModal();
                break;
            case Where::kDeliveryThreadItself:
                probe.Then(nudge);
                probe.Poke();
                ++expected;
                break;
        }
        ASSERT_TRUE(WaitFor([&] { return probe.Dispatched() == expected; }));
        EXPECT_EQ(queued, c.queued);
        EXPECT_EQ(woke, c.wakes ? 1u : 0u);
        EXPECT_EQ(phase, c.phase);
    }
}

}  // namespace
}  // namespace gui
}  // namespace vexa
