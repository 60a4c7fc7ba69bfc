// SPDX-License-Identifier: MIT
// The delivery thread, asleep in poll on our connection and on a wake pipe
// (never blocked inside Xlib), its hand-over to the host's effEditIdle and to
// modal loops, the list of live windows, and stopping the thread at unload.
#include "toolkit/gui/SEventDelivery.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <vector>

#include "toolkit/globals.h"
#include "toolkit/gui/SControl.h"
#include "toolkit/threading/Immortal.h"
#include "toolkit/threading/SThread.h"

namespace vexa {
namespace gui {
namespace delivery {

namespace {

using Clock = std::chrono::steady_clock;

// How long after the host's last effEditIdle the delivery thread takes over
// again. Hosts call it every 20 to 70 ms while an editor is open.
constexpr auto kHandover = std::chrono::milliseconds(250);
// The longest an event already in Xlib's queue waits for the delivery
// thread when nobody nudged it (see Deliver and Nudge).
constexpr int kQueueCheck = 1000;

struct Listed {
    Display* display;
    Window window;
    bool operator==(const Listed& o) const { return display == o.display && window == o.window; }
};

struct State {
    State() {
        if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) wake[0] = wake[1] = -1;
    }

    std::mutex mutex;
    std::condition_variable changed;
    // Delivery threads that own the connection (poll or dispatch): one, or
    // for a moment two while a stopping thread ends beside its successor.
    int readers = 0;
    bool hostPumping = false;
    // The thread stands aside (only observed, by Observe).
    bool parked = false;
    // The parked thread waits for a modal loop or a host pump to end, with
    // no deadline; only then does the end of a pump need to wake it.
    bool parkedIndefinitely = false;
    int modal = 0;
    // BeginModal calls waiting for the connection (only observed).
    int modalWaiting = 0;
    // Calls of Wake (only observed).
    std::atomic<unsigned long> wakes{0};
    Clock::time_point lastHostIdle{};
    bool hostIdleSeen = false;
    // Written to make the thread leave its poll; closed at unload.
    int wake[2];

    // Guards the thread's start and stop.
    std::mutex lifecycle;
    threading::SThread* thread = nullptr;

    // The toolkit windows, on whichever display they live.
    std::mutex windowsLock;
    std::vector<Listed> windows;
};

// Never destroyed: it must outlive every static object whose destructor
// may still destroy a window. Unloading stops the thread (CloseAtUnload).
State& state() {
    return threading::Immortal<State>();
}

bool MustPark(State& s) {
    if (s.modal > 0 || s.hostPumping) return true;
    return s.hostIdleSeen && Clock::now() - s.lastHostIdle < kHandover;
}

void Wake(State& s) {
    s.wakes.fetch_add(1, std::memory_order_relaxed);
    const char byte = 1;
    if (s.wake[1] >= 0 && write(s.wake[1], &byte, 1) < 0) {
        // The pipe is full: the thread has wake-ups enough waiting.
    }
}

void DrainWake(State& s) {
    char bytes[64];
    while (s.wake[0] >= 0 && read(s.wake[0], bytes, sizeof bytes) > 0) {
    }
}

void WakeForStop(void*) {
    State& s = state();
    Wake(s);
    std::lock_guard<std::mutex> lock(s.mutex);
    s.changed.notify_all();
}

bool IsLive(State& s, Display* display, Window w) {
    std::lock_guard<std::mutex> lock(s.windowsLock);
    return std::find(s.windows.begin(), s.windows.end(), Listed{display, w}) != s.windows.end();
}

// Under the dispatch lock, so that a window cannot go between the check and
// the dispatch.
void Dispatch(State& s, XEvent& e) {
    Hold dispatching;
    if (IsLive(s, dps, e.xany.window)) SControl::eventProc(&e);
}

// Reads one event from our connection, if one is there, and dispatches it;
// reading under the hold too, since the errors of earlier requests arrive
// with what is read.
bool ReadAndDispatchOne(State& s) {
    Hold guard;
    if (XPending(dps) <= 0) return false;
    XEvent e;
    XNextEvent(dps, &e);
    Dispatch(s, e);
    return true;
}

thread_local bool onDeliveryThread = false;
thread_local bool onPumpingThread = false;

// Sleeps until the server sends something, Wake is called, or the bound
// for events queued unseen has passed.
void WaitForConnection(State& s, Display* display) {
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {s.wake[0], POLLIN, 0}};
    poll(fds, s.wake[0] >= 0 ? 2 : 1, kQueueCheck);
    DrainWake(s);
}

// The delivery thread. It never blocks inside Xlib: with the Xlib of
// current distributions, a thread blocked in XNextEvent while another
// thread's request fails breaks the connection. It sleeps in poll on the
// connection and on its wake pipe instead, and reads only what is there.
//
// Events arriving on the socket wake the poll even when another thread's
// round trip reads them into Xlib's queue; only events read that way before
// the thread went back to poll would wait unseen. The places that use the
// connection from other threads call Nudge when they are done, and the
// poll's time limit bounds the wait of anything they miss. The host's effEditIdle, which
// usually serves an open editor, looks at the queue on every call.
void* Deliver(void* raw) {
    State& s = *static_cast<State*>(raw);
    onDeliveryThread = true;
    bool reading = false;
    while (!threading::SThread::StopRequested()) {
        {
            std::unique_lock<std::mutex> lock(s.mutex);
            while (MustPark(s) && !threading::SThread::StopRequested()) {
                if (reading) --s.readers;
                reading = false;
                s.parked = true;
                s.changed.notify_all();
                // A modal loop or a host pump notifies when it ends; a host
                // that stops calling effEditIdle is noticed at the deadline.
                s.parkedIndefinitely = s.modal > 0 || s.hostPumping;
                if (s.parkedIndefinitely)
                    s.changed.wait(lock);
                else
                    s.changed.wait_until(lock, s.lastHostIdle + kHandover);
                s.parkedIndefinitely = false;
            }
            s.parked = false;
            if (threading::SThread::StopRequested()) break;
            if (!reading) ++s.readers;
            reading = true;
        }
        bool handOver = false;
        while (!handOver && ReadAndDispatchOne(s)) {
            std::lock_guard<std::mutex> lock(s.mutex);
            handOver = MustPark(s) || threading::SThread::StopRequested();
        }
        if (handOver) continue;
        WaitForConnection(s, dps);
    }
    std::lock_guard<std::mutex> lock(s.mutex);
    if (reading) --s.readers;
    s.changed.notify_all();
    return nullptr;
}

void StartThread(State& s) {
    DrainWake(s);
    s.thread = new threading::SThread(2);
    s.thread->SetWake(WakeForStop, nullptr);
    s.thread->Start(Deliver, &s);
}

void StopThread(State& s) {
    if (!s.thread) return;
    s.thread->Cancel();
    delete s.thread;
    s.thread = nullptr;
}

// Takes the thread out of the state, to be stopped and joined by deleting
// it once the lifecycle lock is released: the thread may be waiting for the
// dispatch lock, held by a thread that is adding a window and so waits for
// the lifecycle lock.
threading::SThread* TakeThread(State& s) {
    threading::SThread* t = s.thread;
    s.thread = nullptr;
    return t;
}

// Runs when the plug-in is unloaded, before the static objects (our display
// connection among them) are destroyed.
__attribute__((destructor)) void CloseAtUnload() {
    State& s = state();
    {
        std::lock_guard<std::mutex> lock(s.lifecycle);
        StopThread(s);
    }
    for (int& fd : s.wake) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    std::lock_guard<std::mutex> lock(s.windowsLock);
    std::vector<Listed>().swap(s.windows);
}

}  // namespace

std::recursive_mutex& DispatchLock() {
    return threading::Immortal<std::recursive_mutex>();
}

void WindowAdded(Display* display, Window window) {
    if (!display || !window) return;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lifecycle);
    {
        std::lock_guard<std::mutex> listed(s.windowsLock);
        s.windows.push_back(Listed{display, window});
    }
    if (display == dps && !s.thread) StartThread(s);
}

void WindowGone(Display* display, Window window) {
    State& s = state();
    std::lock_guard<std::mutex> listed(s.windowsLock);
    auto found = std::find(s.windows.begin(), s.windows.end(), Listed{display, window});
    if (found != s.windows.end()) s.windows.erase(found);
}

void WindowRemoved(Display* display, Window window) {
    WindowGone(display, window);
    if (!display || display != dps) return;
    State& s = state();
    threading::SThread* stopping = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.lifecycle);
        bool ours = false;
        {
            std::lock_guard<std::mutex> listed(s.windowsLock);
            for (const Listed& w : s.windows) ours = ours || w.display == dps;
        }
        if (!ours) stopping = TakeThread(s);
    }
    delete stopping;  // stops and joins it
}

bool IsLive(Display* display, Window window) {
    return IsLive(state(), display, window);
}

int PumpFromHostIdle() {
    // A host may call effEditIdle from inside a callback that one of our
    // dispatches made; the outer pump goes on with the queue.
    if (!dps || CurrentDisplay() != dps || onPumpingThread) return 0;
    State& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.lastHostIdle = Clock::now();
        s.hostIdleSeen = true;
        if (s.readers > 0 || s.modal > 0) {
            // Not waiting for the hand-over: the thread may be dispatching
            // an event that calls into the host, which is us. A modal loop
            // reads the connection itself until it ends.
            if (s.readers > 0) Wake(s);
            return 0;
        }
        s.hostPumping = true;
    }
    onPumpingThread = true;
    int dispatched = 0;
    while (ReadAndDispatchOne(s)) ++dispatched;
    onPumpingThread = false;
    std::lock_guard<std::mutex> lock(s.mutex);
    s.hostPumping = false;
    // Wakes a thread parked until the pump ends, or a modal loop waiting to
    // begin; a delivery thread parked until the hand-over deadline sleeps on.
    if (s.parkedIndefinitely || s.modal > 0) s.changed.notify_all();
    return dispatched;
}

void Nudge() {
    if (!dps || onDeliveryThread) return;
    State& s = state();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.readers == 0 && s.modal == 0) return;
    }
    if (XEventsQueued(dps, QueuedAlready) > 0) Wake(s);
}

void BeginModal() {
    State& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    ++s.modal;
    if (s.readers > 0) Wake(s);
    // A modal loop started from inside a dispatch on the delivery thread
    // cannot wait for that thread to park: it is that thread.
    // Likewise one started from a dispatch of the host's pump.
    if (!onDeliveryThread && !onPumpingThread) {
        ++s.modalWaiting;
        s.changed.wait(lock, [&] { return s.readers == 0 && !s.hostPumping; });
        --s.modalWaiting;
    }
}

void EndModal() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.modal > 0) --s.modal;
    s.changed.notify_all();
}

void Dispatch(XEvent& e) {
    if (e.xany.display && e.xany.display != dps) {
        SControl::eventProc(&e);
        return;
    }
    Dispatch(state(), e);
}

bool NextEvent(Display* display, XEvent& e, const bool& keepWaiting) {
    while (keepWaiting) {
        {
            Hold guard;
            if (XPending(display) > 0) {
                XNextEvent(display, &e);
                return true;
            }
        }
        WaitForConnection(state(), display);
    }
    return false;
}

bool ThreadRunning() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lifecycle);
    return s.thread && s.thread->IsRunning();
}

bool ThreadReading() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.readers > 0;
}

Snapshot Observe() {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    Snapshot now;
    now.readers = s.readers;
    now.parked = s.parked;
    now.parkedUntilEnd = s.parkedIndefinitely;
    now.hostPumping = s.hostPumping;
    now.modal = s.modal;
    now.modalWaiting = s.modalWaiting;
    now.wakes = s.wakes.load(std::memory_order_relaxed);
    return now;
}

}  // namespace delivery
}  // namespace gui
}  // namespace vexa
