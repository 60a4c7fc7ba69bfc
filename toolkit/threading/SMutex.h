// SPDX-License-Identifier: MIT
// The toolkit's two locks behind one interface: SMutexOS, a plain POSIX mutex
// for the shell's rarely contended flags, and SMutexID, a spin lock that
// takes no kernel lock (while another thread holds it, it yields with a
// zero-length sleep and tries again), for the audio thread's short critical
// sections and for drawing calls.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

namespace vexa {
namespace threading {

class SMutexBase {
public:
    virtual ~SMutexBase() = default;
    virtual int Lock() = 0;
    virtual int Unlock() = 0;
};

class SMutexOS : public SMutexBase {
public:
    SMutexOS();
    ~SMutexOS() override;
    SMutexOS(const SMutexOS&) = delete;
    SMutexOS& operator=(const SMutexOS&) = delete;

    // Both return the POSIX result code.
    int Lock() override;
    int Unlock() override;

    bool IsLocked() const { return locked; }
    bool IsInitialised() const { return initialised; }

private:
    // Keeps `locked` in step with a POSIX result: a lock that failed with
    // EINVAL or EDEADLK, or an unlock that failed with EPERM or EINVAL, did
    // not change who holds the mutex.
    void AfterLock(int result);
    void AfterUnlock(int result);

    pthread_mutex_t mutex;
    // Atomic because it is written right after the mutex is released, when
    // the next holder may already be setting it.
    std::atomic<bool> locked;
    bool initialised;

    friend struct SMutexOSTestAccess;
};

class SMutexID : public SMutexBase {
public:
    SMutexID() = default;
    ~SMutexID() override;
    SMutexID(const SMutexID&) = delete;
    SMutexID& operator=(const SMutexID&) = delete;

    // Spins, yielding the processor between tries; always returns 0.
    int Lock() override;
    // Releases one claim; does not check that the caller holds the lock.
    int Unlock() override;

    int32_t Count() const { return count.load(); }
    bool IsLocked() const { return locked; }

private:
    std::atomic<int32_t> count{0};
    // Cleared after the claim is released, as another thread takes it.
    std::atomic<bool> locked{false};
};

// Holds a lock for the lifetime of a scope.
class SLockGuard {
public:
    explicit SLockGuard(SMutexBase& mutex) : mutex(mutex) { mutex.Lock(); }
    ~SLockGuard() { mutex.Unlock(); }
    SLockGuard(const SLockGuard&) = delete;
    SLockGuard& operator=(const SLockGuard&) = delete;

private:
    SMutexBase& mutex;
};

}  // namespace threading
}  // namespace vexa
