// SPDX-License-Identifier: MIT
// The shared idle thread's state, its start with the first idle timer and stop with the last,
// and the walk that calls each idle function with the list's lock released.
#include "toolkit/threading/STimerIdle.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "toolkit/threading/SThread.h"
#include "toolkit/threading/Immortal.h"

namespace vexa {
namespace threading {

namespace {

struct IdleState {
    // Guards the list and the record of the call in progress.
    std::mutex mutex;
    std::condition_variable callEnded;
    std::vector<SIdleData> idledata;
    bool calling = false;
    SIdleData current{nullptr, nullptr};

    // Guards the idle thread's start and stop and the count of idle timers.
    std::mutex lifecycle;
    SThread idlethread{2};
    bool idletimerrunning = false;
    void* (*idlethreadfunc)(void*) = nullptr;
    int timers = 0;
    // The period of the idle timer that started the thread, read once by it
    // (the timer itself may be gone by then).
    std::atomic<int> period{0};
};

// Never destroyed: unloading stops the thread through StopAllThreads, and
// idle timers destroyed late must still find the state.
IdleState& state() {
    return Immortal<IdleState>();
}

// Unloading: the idle thread (already stopped with every other thread)
// lets go of its record, and the list's storage goes back to the heap; a
// late removal then finds an empty list.
__attribute__((destructor)) void ReleaseIdleStateAtUnload() {
    IdleState& s = state();
    {
        std::lock_guard<std::mutex> lifecycle(s.lifecycle);
        s.idlethread.Cancel();
        s.idletimerrunning = false;
    }
    std::lock_guard<std::mutex> lock(s.mutex);
    std::vector<SIdleData>().swap(s.idledata);
}

thread_local bool onIdleThread = false;

bool Same(const SIdleData& a, IdleFunction* function, void* data) {
    return a.function == function && a.data == data;
}

}  // namespace

STimerIdle::STimerIdle(gui::SControl* owner, int id, int period, bool flag)
    : owner(owner), id(id), period(period), flag(flag) {
    IdleState& s = state();
    std::lock_guard<std::mutex> lock(s.lifecycle);
    ++s.timers;
    if (!s.idletimerrunning) {
        s.period = period;
        s.idlethreadfunc = timercallback;
        s.idlethread.Start(timercallback, this);
        s.idletimerrunning = true;
    }
}

STimerIdle::~STimerIdle() {
    Unregister();
    IdleState& s = state();
    std::lock_guard<std::mutex> lock(s.lifecycle);
    if (--s.timers == 0 && s.idletimerrunning) {
        s.idlethread.Cancel();
        s.idletimerrunning = false;
    }
}

void STimerIdle::Register(IdleFunction* newFunction, void* newData) {
    function = newFunction;
    data = newData;
    IdleState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const SIdleData& entry : s.idledata)
        if (Same(entry, function, data)) return;
    s.idledata.push_back(SIdleData{data, function});
}

void STimerIdle::Unregister() {
    if (!function && !data) return;
    IdleState& s = state();
    std::unique_lock<std::mutex> lock(s.mutex);
    auto found = std::find_if(s.idledata.begin(), s.idledata.end(),
                              [this](const SIdleData& e) { return Same(e, function, data); });
    if (found != s.idledata.end()) s.idledata.erase(found);
    if (onIdleThread) return;
    s.callEnded.wait(lock, [&] { return !s.calling || !Same(s.current, function, data); });
}

void* STimerIdle::timercallback(void* idle) {
    if (!idle) return nullptr;
    IdleState& s = state();
    onIdleThread = true;
    unsigned period = static_cast<unsigned>(s.period.load());
    while (!SThread::StopRequested()) {
        // Index walk: entries appended during the pass are reached in it; an
        // entry removed before the index shifts the rest, which at worst
        // delays one entry to the next pass.
        for (std::size_t i = 0; !SThread::StopRequested(); ++i) {
            SIdleData entry;
            {
                std::lock_guard<std::mutex> lock(s.mutex);
                if (i >= s.idledata.size()) break;
                entry = s.idledata[i];
                s.current = entry;
                s.calling = true;
            }
            if (entry.function && *entry.function) (*entry.function)(entry.data);
            {
                std::lock_guard<std::mutex> lock(s.mutex);
                s.calling = false;
            }
            s.callEnded.notify_all();
        }
        if (!SThread::Pause(period)) break;
    }
    return nullptr;
}

std::size_t IdleFunctionCount() {
    IdleState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.idledata.size();
}

bool IdleThreadRunning() {
    IdleState& s = state();
    std::lock_guard<std::mutex> lock(s.lifecycle);
    return s.idletimerrunning && s.idlethread.IsRunning();
}

}  // namespace threading
}  // namespace vexa
