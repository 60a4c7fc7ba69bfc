// SPDX-License-Identifier: MIT
// The process-wide idle thread and its idle functions.
//
// One thread calls every registered idle function in registration order,
// then sleeps the period of the idle timer that started it. It starts with
// the first STimerIdle and is stopped and joined when the last one goes.
//
// The list of idle functions changes on the editor's thread while the idle
// thread walks it. The walk copies one entry at a time under a private lock
// and calls it with the lock released, so an idle function may take any
// lock it likes (and even register or remove idle functions). Removing an
// entry waits until the idle thread is no longer inside that entry's call,
// so its data may be freed as soon as the removal returns; do not remove an
// entry while holding a lock that its idle function takes, and do not create
// or destroy idle timers from an idle function while another thread may be
// destroying the last one.
#pragma once

#include <cstddef>

namespace vexa {
namespace gui {
class SControl;
}
namespace threading {

using IdleFunction = void (*)(void*);

// One registered idle function. It is called through the pointer, so the
// registrant keeps a variable holding the function for as long as the entry
// stays registered.
struct SIdleData {
    void* data;
    IdleFunction* function;
};

class STimerIdle {
public:
    STimerIdle(gui::SControl* owner, int id, int period, bool flag);
    // Removes this timer's idle function; the last idle timer stops the idle
    // thread and waits for it (unless it is the idle thread itself).
    ~STimerIdle();
    STimerIdle(const STimerIdle&) = delete;
    STimerIdle& operator=(const STimerIdle&) = delete;

    // Records the function and data and registers the pair unless an equal
    // one is registered.
    void Register(IdleFunction* function, void* data);
    // Removes the first entry equal to the recorded pair.
    void Unregister();

    static void* timercallback(void* idle);

    gui::SControl* Owner() const { return owner; }
    int Id() const { return id; }
    int Period() const { return period; }
    IdleFunction* Function() const { return function; }
    void* Data() const { return data; }

private:
    gui::SControl* owner;
    IdleFunction* function = nullptr;
    void* data = nullptr;
    int id;
    int period;
    bool flag;
};

// Inspection of the process-wide state, for diagnostics and tests.
std::size_t IdleFunctionCount();
bool IdleThreadRunning();

}  // namespace threading
}  // namespace vexa
