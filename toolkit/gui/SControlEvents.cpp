// SPDX-License-Identifier: MIT
// The toolkit's own events, the input record's bookkeeping, timers and
// tooltips of a control.
#include <ctime>

#include "toolkit/gui/SControl.h"
#include "toolkit/gui/SGlobals.h"
#include "toolkit/gui/context/SInput.h"
#include "toolkit/gui/widgets/SToolTip.h"
#include "toolkit/threading/SMutex.h"
#include "toolkit/threading/STimer.h"
#include "toolkit/threading/STimerIdle.h"

namespace vexa {
namespace gui {

namespace {

// Calls every listener of `handler` in order; the length is read again
// before each call, so a listener added during delivery is reached too.
int Deliver(SEventHandler* handler, SEvent* e, threading::SMutexID* mutex) {
    // A null handler means no control listens for this type, so nothing is delivered and the count
    // is zero.
    if (!handler) return 0;
    std::size_t i = 0;
    for (; i < handler->controls.size(); ++i) {
        SControl* listener = handler->controls[i];
        // When a mutex is given, each listener's ParseEvent runs under it separately, so the lock
        // is released between listeners rather than held for the whole loop.
        if (mutex) mutex->Lock();
        listener->ParseEvent(e);
        if (mutex) mutex->Unlock();
    }
    // The result is the number of listeners reached, e.g. 3 when three controls listen, and both
    // SendEvent overloads pass it back to their callers.
    return static_cast<int>(i);
}

unsigned NextId(SGlobals* globals) {
    // The shared counter is bumped before it is read, so successive calls get ids counter+1,
    // counter+2 and so on; without globals every id is 0.
    return globals ? static_cast<unsigned>(++globals->counter) : 0;
}

}  // namespace

void SControl::PrepareEvent(SEvent& e, int type, int value1, int value2, float value, void* data,
                            SControl* source, threading::SMutexID* mutex) {
    e.type = type;
    e.value1 = value1;
    e.value2 = value2;
    e.value = value;
    e.data = data;
    e.source = source;
    e.mutex = mutex;
}

int SControl::SendEvent(int type, int value1, int value2, float value, void* data,
                        SControl* source, threading::SMutexID* mutex) {
    // The handler is looked up before the control's own event record is touched, so a type without
    // listeners leaves that record as it was.
    SEventHandler* handler = events.GetEventHandler(static_cast<unsigned>(type));
    if (!handler) return 0;
    // The time stamp is processor time from std::clock, not wall-clock time.
    event.time = static_cast<int>(std::clock());
    PrepareEvent(event, type, value1, value2, value, data, source, mutex);
    return Deliver(handler, &event, mutex);
}

int SControl::SendEvent(SEvent* e) {
    if (!e) return 0;
    // The caller's record is delivered as it is, under its own mutex and without a new time stamp.
    return Deliver(events.GetEventHandler(static_cast<unsigned>(e->type)), e, e->mutex);
}

void SControl::MousePosition(int x, int y) {
    if (!input) return;
    // An unchanged position clears the deltas and the moving flag and skips MousePosChanged.
    if (x == input->x && y == input->y) {
        input->dx = input->dy = 0;
        input->state[context::kMoving] = false;
        return;
    }
    // Deltas are taken against the previous position before it is overwritten: moving from (10,
    // 20) to (13, 18) gives dx 3 and dy -2.
    input->dx = x - input->x;
    input->dy = y - input->y;
    input->x = x;
    input->y = y;
    input->state[context::kMoving] = true;
    MousePosChanged(input->dx, input->dy);
}

bool* SControl::MouseState() {
    return input ? input->state : nullptr;
}

bool SControl::MouseTracking() {
    return input && input->state[context::kTracking];
}

void SControl::Modifiers(int mask) {
    if (!input) return;
    // Bit 1 sets shift, bit 4 control and bit 8 alt, so a mask of 5 sets shift and control and
    // clears alt.
    input->state[context::kShift] = (mask & 1) != 0;
    input->state[context::kControl] = (mask & 4) != 0;
    input->state[context::kAlt] = (mask & 8) != 0;
}

void SControl::KeyStateSet(int mask) {
    Modifiers(mask);
    // The whole mask is kept so that UpdateModifiers can later rebuild the three flags from it.
    if (input) input->keyState = mask;
}

int SControl::KeyStateGet() const {
    return input ? input->keyState : 0;
}

void SControl::UpdateModifiers(int, bool) {
    // Both arguments are ignored, and the flags are recomputed from the stored key state.
    if (input) Modifiers(input->keyState);
}

void SControl::CreateTimer(int period, bool start) {
    // Any previous own timer is stopped and deleted first, so timer holds at most one timer at a
    // time.
    StopTimer(true);
    style |= kStyleOwnTimer;
    timerId = NextId(globals);
    timer = new threading::STimer(this, timerId, 0);
    if (start) timer->Start(static_cast<unsigned>(period));
}

threading::STimer* SControl::AddTimer(int period, bool start) {
    EnableEventHandler(kEventTimer);
    AddEventListener(this, kEventTimer);
    // The new timer gets a fresh id from NextId, and this control is registered as a timer
    // listener before the timer is made.
    threading::STimer* added = new threading::STimer(this, NextId(globals), 0);
    if (start) added->Start(static_cast<unsigned>(period));
    return added;
}

void SControl::StartTimer(int period) {
    if (timer) timer->Start(static_cast<unsigned>(period));
}

void SControl::StopTimer(bool destroy) {
    if (!timer) return;
    timer->Stop();
    // Without destroy the timer is only stopped, so StartTimer can run it again under the same id.
    if (destroy) {
        delete timer;
        timer = nullptr;
        timerId = 0;
    }
}

void SControl::CreateIdleTimer(int period, bool flag) {
    // An existing idle timer is kept, and a second call does not change its period or flag.
    if (!idleTimer)
        idleTimer = new threading::STimerIdle(this, static_cast<int>(NextId(globals)), period, flag);
}

void SControl::CreateIdleFunction(IdleFunction* function, void* data) {
    // With no idle timer the function is not registered, so CreateIdleTimer must come first.
    if (idleTimer) idleTimer->Register(function, data);
}

void SControl::DestroyIdleTimer() {
    delete idleTimer;
    idleTimer = nullptr;
}

void SControl::DestroyIdleFunction() {
    if (idleTimer) idleTimer->Unregister();
}

void SControl::SetTooltip(SToolTip* tip, const char* text, int placement) {
    // The previous record is replaced by a new one labelled with text, and the control becomes a
    // client of tip only when tip is given.
    delete tooltip;
    tooltip = new SToolTipData(tip, this, placement);
    tooltip->AddLabel(text, 0);
    if (tip) tip->AddClient(this);
}

void SControl::SetTooltip(SToolTip* tip, const data::datastring<32, char>& text, int placement) {
    SetTooltip(tip, text.Data(), placement);
}

void SControl::SetTooltip(SToolTip* tip, SToolTipData* record, int) {
    // Passing the current record again must not delete it before it is stored back.
    if (record != tooltip) delete tooltip;
    tooltip = record;
    if (tip) tip->AddClient(this);
}

void SControl::ShowTooltip(const Point& p) {
    if (tooltip && tooltip->tooltip) tooltip->tooltip->Open(tooltip, p);
}

void SControl::HideTooltip() {
    if (tooltip && tooltip->tooltip) tooltip->tooltip->Close();
}

// Unlike HideTooltip, which goes through the widget named in the record, this asks the record
// itself to close.
void SControl::CloseTip() {
    if (tooltip) tooltip->Close();
}

void SControl::EnableTooltip(bool on) {
    // Only the kStateTooltip bit changes, and the other state bits are left alone.
    if (on)
        state |= kStateTooltip;
    else
        state &= ~kStateTooltip;
}

}  // namespace gui
}  // namespace vexa
