// SPDX-License-Identifier: MIT
// Periodic per-control timers. Each started timer runs a worker thread of
// its own that sends a timer event (type 9, second value the timer id) to
// the control's type-9 listeners, then sleeps the period; the period is
// measured from the end of one delivery to the start of the next.
#pragma once

#include <atomic>

namespace vexa {
namespace gui {
class SControl;
class SEvent;
}  // namespace gui
namespace threading {

class SThread;

class STimerObject {
public:
    STimerObject();
    // Stops and joins the worker, then deletes the event.
    virtual ~STimerObject();
    STimerObject(const STimerObject&) = delete;
    STimerObject& operator=(const STimerObject&) = delete;

    // Replaces any running worker (stopped and joined first) by a new one.
    virtual void Start(gui::SControl* control, int id, unsigned period);
    // Stops the worker and waits for it, unless called from the worker
    // itself (a listener stopping its own timer), which ends after the
    // current delivery.
    virtual void Stop();

    // One tick: stamps and sends the event unless the control is closing.
    void Notification();
    void Sleep();
    static void* Job(void* object);

    bool IsRunning() const { return running.load(); }
    int Id() const { return id; }
    unsigned Period() const { return period; }
    const SThread* Thread() const { return thread; }
    gui::SEvent* Event() const { return event; }

private:
    SThread* thread = nullptr;
    gui::SControl* control = nullptr;
    gui::SEvent* event = nullptr;
    int id = 0;
    unsigned period = 0;
    std::atomic<bool> running{false};
};

class STimer {
public:
    STimer(gui::SControl* control, unsigned id, unsigned reserved);
    virtual ~STimer();
    STimer(const STimer&) = delete;
    STimer& operator=(const STimer&) = delete;

    virtual void Start(unsigned period);
    virtual void Stop();

    bool IsRunning() const { return running; }
    unsigned Id() const { return id; }
    unsigned Period() const { return period; }
    STimerObject* Object() const { return object; }

private:
    gui::SControl* control;
    unsigned period = 0;
    unsigned reserved;
    unsigned id;
    bool running = false;
    STimerObject* object;
};

}  // namespace threading
}  // namespace vexa
