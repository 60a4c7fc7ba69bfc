// SPDX-License-Identifier: MIT
// A loadable module with the toolkit inside, for the unload test: it starts
// a timer and an idle timer and shows a window (so the event delivery
// thread runs) and leaves them all running, as a host that unloads the
// plug-in with an editor open would.
#include "toolkit/gui/SControl.h"
#include "toolkit/threading/STimer.h"
#include "toolkit/threading/STimerIdle.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

void (*tickCallback)() = nullptr;

class Ticks : public vexa::gui::SControl {
public:
    void ParseEvent(vexa::gui::SEvent*) override {
        if (tickCallback) tickCallback();
    }
};

void Idle(void*) {
    if (tickCallback) tickCallback();
}
vexa::threading::IdleFunction idle = Idle;

}  // namespace

extern "C" __attribute__((visibility("default"))) void StartTimers(void (*tick)()) {
    tickCallback = tick;
    auto* window = new vexa::gui::SControl(nullptr, nullptr, 1, "left open", 0, 0, 0, 50, 50, 0, false);
    window->Show();
    auto* control = new Ticks;
    control->AddEventListener(control, 9);
    control->CreateTimer(1, true);
    control->CreateIdleTimer(1, false);
    control->CreateIdleFunction(&idle, nullptr);
#if defined(__SANITIZE_ADDRESS__)
    // Left open on purpose, as a host that unloads the plug-in without
    // closing its editor leaves them: not a leak of the toolkit's.
    __lsan_ignore_object(window);
    __lsan_ignore_object(control);
#endif
}
