// SPDX-License-Identifier: MIT
// The timer worker's loop (send the timer event, then pause for the period) and the control's
// timer that starts and stops it, safe against a listener that stops its own timer.
#include "toolkit/threading/STimer.h"

#include <ctime>

#include "toolkit/gui/SControl.h"
#include "toolkit/gui/SEvent.h"
#include "toolkit/threading/SThread.h"

namespace vexa {
namespace threading {

STimerObject::STimerObject() : event(new gui::SEvent) {
    event->type = gui::kEventTimer;
    event->value1 = 1;
}

STimerObject::~STimerObject() {
    running = false;
    if (thread) thread->Cancel();
    delete thread;
    thread = nullptr;
    delete event;
}

void STimerObject::Start(gui::SControl* newControl, int newId, unsigned newPeriod) {
    // The old worker is gone before the fields it reads change.
    running = false;
    if (thread) thread->Cancel();
    delete thread;
    thread = nullptr;

    control = newControl;
    id = newId;
    period = newPeriod;
    running = true;
    event->source = control;
    event->value2 = id;
    thread = new SThread(2);
    thread->Start(Job, this);
}

void STimerObject::Stop() {
    running = false;
    // From the worker itself (a listener stopping its own timer) Cancel only
    // releases the thread, which ends after the current delivery without
    // looking at this object again.
    if (thread) thread->Cancel();
    delete thread;
    thread = nullptr;
    id = 0;
}

void STimerObject::Notification() {
    if (!control) return;
    event->time = static_cast<int>(std::clock());
    if (!control->IsClosing()) control->SendEvent(event);
}

void STimerObject::Sleep() {
    if (thread) SThread::Pause(period);
}

void* STimerObject::Job(void* raw) {
    if (!raw) return nullptr;
    STimerObject* object = static_cast<STimerObject*>(raw);
    // After a delivery the object may be gone (a listener deleted its timer),
    // so the stop request, which lives with the thread, is checked first.
    while (!SThread::StopRequested() && object->running.load()) {
        unsigned wait = object->period;
        object->Notification();
        if (SThread::StopRequested()) break;
        if (!SThread::Pause(wait)) break;
    }
    return nullptr;
}

STimer::STimer(gui::SControl* control, unsigned id, unsigned reserved)
    : control(control), reserved(reserved), id(id), object(new STimerObject) {}

STimer::~STimer() {
    if (running) {
        object->Stop();
        running = false;
    }
    delete object;
}

void STimer::Start(unsigned newPeriod) {
    period = newPeriod;
    // Set first: the first tick follows at once on the worker, and a
    // listener may stop or even delete this timer from there.
    running = true;
    object->Start(control, static_cast<int>(id), period);
}

void STimer::Stop() {
    object->Stop();
    running = false;
}

}  // namespace threading
}  // namespace vexa
