// SPDX-License-Identifier: MIT
// Starting, stopping and joining threads through a record the owner and the thread share, the
// process-wide list that unloading stops and joins, and the sleeps.
#include "toolkit/threading/SThread.h"
#include "toolkit/threading/Immortal.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <vector>

namespace vexa {
namespace threading {

// What the owner and the running thread share. The running thread keeps its
// own reference, so a thread released by Cancel from inside itself can still
// look at its stop flag after its owner has gone.
struct SThread::Control {
    enum class Join { Joinable, Joining, Joined, Released };

    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    bool finished = false;
    Join join = Join::Joinable;
    pthread_t handle{};
    SThread::Routine routine = nullptr;
    void* argument = nullptr;
    void (*wake)(void*) = nullptr;
    void* wakeData = nullptr;

    void RequestStop() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
            changed.notify_all();
        }
        if (wake) wake(wakeData);
    }

    bool IsSelf() const { return pthread_equal(pthread_self(), handle) != 0; }

    // Ends the thread's life as seen from outside: joins it, or releases it
    // when called from the thread itself. Safe to call from several places;
    // exactly one of them joins.
    void StopAndJoin() {
        RequestStop();
        std::unique_lock<std::mutex> lock(mutex);
        if (IsSelf()) {
            if (join == Join::Joinable) {
                pthread_detach(handle);
                join = Join::Released;
            }
            return;
        }
        if (join == Join::Joinable) {
            join = Join::Joining;
            lock.unlock();
            pthread_join(handle, nullptr);
            lock.lock();
            join = Join::Joined;
            changed.notify_all();
            return;
        }
        changed.wait(lock, [this] { return join != Join::Joining; });
        if (join == Join::Released) changed.wait(lock, [this] { return finished; });
    }
};

namespace {

// Every thread that was started and has not been joined. Never destroyed:
// it must outlive every static object whose destructor stops a thread.
struct Registry {
    std::mutex mutex;
    std::vector<std::shared_ptr<SThread::Control>> threads;
};

Registry& registry() {
    return Immortal<Registry>();
}

void Forget(const std::shared_ptr<SThread::Control>& control) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.threads.erase(std::remove(r.threads.begin(), r.threads.end(), control), r.threads.end());
}

thread_local SThread::Control* current = nullptr;

struct StartData {
    std::shared_ptr<SThread::Control> control;
};

void* Trampoline(void* raw) {
    StartData* start = static_cast<StartData*>(raw);
    std::shared_ptr<SThread::Control> control = std::move(start->control);
    delete start;
    // Wait until Start has finished recording this thread, so that the
    // routine sees its owner complete (it may cancel itself at once).
    { std::lock_guard<std::mutex> started(control->mutex); }
    current = control.get();
    control->routine(control->argument);
    current = nullptr;
    Forget(control);
    std::lock_guard<std::mutex> lock(control->mutex);
    control->finished = true;
    control->changed.notify_all();
    return nullptr;
}

}  // namespace

SThread::SThread(int priority)
    : routine(nullptr), argument(nullptr), waiting(false), priority(priority), running(false),
      handle() {}

SThread::~SThread() {
    Cancel();
}

int SThread::PriorityFor(int priorityClass, int minimum, int maximum) {
    int middle = minimum == maximum ? minimum : minimum + (maximum - minimum) / 2;
    switch (priorityClass) {
        case 2:
            return middle;
        case 3:
        case 4:
            return maximum;
        default:
            return minimum;
    }
}

bool SThread::Start(Routine newRoutine, void* newArgument) {
    if (running) Cancel();
    routine = newRoutine;
    argument = newArgument;
    if (!routine || !argument) return false;

    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) return false;
    int policy = 0;
    bool ok = pthread_attr_getschedpolicy(&attributes, &policy) == 0;
    int minimum = ok ? sched_get_priority_min(policy) : -1;
    int maximum = ok ? sched_get_priority_max(policy) : -1;
    ok = ok && minimum >= 0 && maximum >= 0;
    if (ok) {
        sched_param parameter{};
        parameter.sched_priority = PriorityFor(priority, minimum, maximum);
        ok = pthread_attr_setschedpolicy(&attributes, SCHED_OTHER) == 0 &&
             pthread_attr_setschedparam(&attributes, &parameter) == 0;
    }
    if (ok) {
        // Joinable, so that stopping can wait for the thread to end.
        // Not make_shared: its type tag is a "unique" symbol, which would keep
        // the plug-in from ever being unloaded.
        std::shared_ptr<Control> shared(new Control);
        shared->routine = routine;
        shared->argument = argument;
        shared->wake = wake;
        shared->wakeData = wakeData;
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        // Held while the thread is created, so that the new thread, should it
        // stop itself at once, only looks at its handle once it is written.
        std::unique_lock<std::mutex> own(shared->mutex);
        // Cleared before the thread runs, so that a Wait it begins at once
        // is not undone.
        waiting = false;
        StartData* start = new StartData{shared};
        ok = pthread_create(&shared->handle, &attributes, Trampoline, start) == 0;
        if (ok) {
            handle = shared->handle;
            control = shared;
            r.threads.push_back(shared);
        } else {
            delete start;
        }
        running = ok;
    }
    pthread_attr_destroy(&attributes);
    return ok;
}

void SThread::Cancel() {
    if (control) {
        control->StopAndJoin();
        // A released thread stays known until its routine has returned, so
        // that StopAllThreads still waits for it.
        if (!control->IsSelf()) Forget(control);
        control.reset();
    }
    running = false;
}

int SThread::Detach() {
    if (!control) return ESRCH;
    std::lock_guard<std::mutex> lock(control->mutex);
    if (control->join != Control::Join::Joinable) return EINVAL;
    control->join = Control::Join::Released;
    return pthread_detach(control->handle);
}

void SThread::SetWake(void (*newWake)(void*), void* data) {
    wake = newWake;
    wakeData = data;
}

bool SThread::IsCurrent() const {
    return control && current == control.get();
}

void SThread::Wait(int ms) {
    waiting = true;
    while (waiting.load() && !StopRequested()) Sleep(ms);
}

void SThread::Resume() {
    waiting = false;
}

void SThread::Sleep(int ms) {
    usleep(static_cast<useconds_t>(ms) * 1000);
}

bool SThread::StopRequested() {
    if (!current) return false;
    std::lock_guard<std::mutex> lock(current->mutex);
    return current->stop;
}

bool SThread::Pause(unsigned ms) {
    if (!current) {
        Sleep(static_cast<int>(ms));
        return true;
    }
    std::unique_lock<std::mutex> lock(current->mutex);
    return !current->changed.wait_for(lock, std::chrono::milliseconds(ms),
                                      [] { return current->stop; });
}

void StopAllThreads() {
    std::vector<std::shared_ptr<SThread::Control>> threads;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        threads.swap(r.threads);
    }
    for (auto& control : threads) control->StopAndJoin();
}

namespace {
// Runs when the plug-in is unloaded (also by a host that unloads it with
// windows open), before the static objects are destroyed and so before our
// display connection is closed: no thread of ours may outlive the code it
// runs or use the connection after that.
__attribute__((destructor)) void StopThreadsAtUnload() {
    StopAllThreads();
}
}  // namespace

void ThreadSleep(int ms) {
    SThread::Sleep(ms);
}

int PreciseSleep(double seconds) {
    timespec wanted;
    wanted.tv_sec = static_cast<time_t>(seconds);
    wanted.tv_nsec = static_cast<long>((seconds - static_cast<double>(wanted.tv_sec)) * 1000000000.0);
    timespec left{};
    int result;
    while ((result = nanosleep(&wanted, &left)) != 0 && errno == EINTR) wanted = left;
    return result;
}

}  // namespace threading
}  // namespace vexa
