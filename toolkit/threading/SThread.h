// SPDX-License-Identifier: MIT
// A thin POSIX thread wrapper, and the sleeps the toolkit uses.
//
// Threads here are never cancelled: a thread that is stopped may be holding a
// lock or be inside an Xlib call, and cancelling it there would leave the lock
// held or the display connection corrupt. Instead a stop is a request that
// the routine sees between two steps (StopRequested, or an early return from
// Pause), and Cancel waits for the thread to end (joins it). Every thread
// started here is known process-wide, so that unloading the plug-in can stop
// and join them all before its code goes away (StopAllThreads).
#pragma once

#include <pthread.h>

#include <atomic>
#include <memory>

namespace vexa {
namespace threading {

class SThread {
public:
    using Routine = void* (*)(void*);

    explicit SThread(int priority);
    // Stops the thread and waits for it, as Cancel does.
    ~SThread();
    SThread(const SThread&) = delete;
    SThread& operator=(const SThread&) = delete;

    // Starts `routine(argument)`, replacing (stopping and joining) a thread
    // this object still runs. Nothing starts when either pointer is null.
    // Returns whether the thread runs.
    bool Start(Routine routine, void* argument);
    // Asks the thread to stop and waits until it has ended. Called from the
    // thread itself (a timer listener that stops its own timer), it cannot
    // wait: the thread is then released and ends when its routine returns.
    void Cancel();
    // Releases the thread: nobody will wait for it; returns the POSIX result.
    int Detach();
    // Sets `waiting` and sleeps `ms` at a time until another thread calls
    // Resume (or a stop is requested).
    void Wait(int ms);
    void Resume();
    void Finalize() {}

    bool IsRunning() const { return running; }
    bool IsWaiting() const { return waiting.load(); }
    int Priority() const { return priority; }

    static void Sleep(int ms);

    // The scheduling priority for a priority class, given the minimum and
    // maximum of the policy: class 2 the middle, 3 and 4 the maximum, every
    // other class the minimum.
    static int PriorityFor(int priorityClass, int minimum, int maximum);

    // For code running on a thread started here: whether its owner has asked
    // it to stop. False on any other thread.
    static bool StopRequested();
    // Sleeps up to `ms` milliseconds on a thread started here, returning early
    // (false) when a stop is requested; elsewhere a plain sleep (true).
    static bool Pause(unsigned ms);
    // Whether the calling thread is the one this object runs.
    bool IsCurrent() const;
    // For a routine that blocks somewhere Pause cannot reach (waiting on a
    // connection): called after a stop was requested, to interrupt that
    // wait. Takes effect from the next Start.
    void SetWake(void (*wake)(void*), void* data);

    struct Control;

private:
    Routine routine;
    void* argument;
    std::atomic<bool> waiting;
    int priority;
    bool running;
    pthread_t handle;
    std::shared_ptr<Control> control;
    void (*wake)(void*) = nullptr;
    void* wakeData = nullptr;
};

// Stops and joins every thread started through SThread that is still
// running, and waits for released ones to leave their routines. Called when
// the plug-in is unloaded.
void StopAllThreads();

void ThreadSleep(int ms);
// Sleeps the given seconds; an interrupted sleep goes on with the time that
// was left. Returns 0, or the failing result of the last sleep.
int PreciseSleep(double seconds);

}  // namespace threading
}  // namespace vexa
