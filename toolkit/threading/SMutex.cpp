// SPDX-License-Identifier: MIT
// The POSIX mutex that keeps track of whether it is held, and the counting spin lock that
// yields with a zero-length sleep between tries.
#include "toolkit/threading/SMutex.h"

#include <cerrno>
#include <ctime>

namespace vexa {
namespace threading {

SMutexOS::SMutexOS() : locked(false) {
    initialised = pthread_mutex_init(&mutex, nullptr) == 0;
}

SMutexOS::~SMutexOS() {
    if (locked) AfterUnlock(pthread_mutex_unlock(&mutex));
    if (initialised) pthread_mutex_destroy(&mutex);
}

void SMutexOS::AfterLock(int result) {
    if (result != EINVAL && result != EDEADLK) locked = true;
}

void SMutexOS::AfterUnlock(int result) {
    if (result != EPERM && result != EINVAL) locked = false;
}

int SMutexOS::Lock() {
    if (!initialised) return EINVAL;
    int result = pthread_mutex_lock(&mutex);
    AfterLock(result);
    return result;
}

int SMutexOS::Unlock() {
    if (!initialised) return EINVAL;
    int result = pthread_mutex_unlock(&mutex);
    AfterUnlock(result);
    return result;
}

SMutexID::~SMutexID() {
    if (locked) {
        locked = false;
        count.fetch_sub(1);
    }
}

int SMutexID::Lock() {
    // Claim the lock; while someone else holds it, give the claim back and
    // yield with a zero-length sleep before trying again.
    while (count.fetch_add(1) + 1 > 1) {
        count.fetch_sub(1);
        timespec zero{0, 0};
        nanosleep(&zero, nullptr);
    }
    locked = true;
    return 0;
}

int SMutexID::Unlock() {
    // Clear the flag first: once the count drops, the next holder owns it.
    locked = false;
    count.fetch_sub(1);
    return 0;
}

}  // namespace threading
}  // namespace vexa
