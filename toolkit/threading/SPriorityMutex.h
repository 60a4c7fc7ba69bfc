// SPDX-License-Identifier: MIT
// A POSIX mutex with priority inheritance, for state that several of a
// host's threads share: should a real-time thread ever wait for it, the
// holder runs at that thread's priority until it lets go, instead of being
// kept off the processor by it.
#pragma once

#include <pthread.h>

#include "toolkit/threading/SMutex.h"

namespace vexa {
namespace threading {

class SPriorityMutex : public SMutexBase {
public:
    SPriorityMutex();
    ~SPriorityMutex() override;
    SPriorityMutex(const SPriorityMutex&) = delete;
    SPriorityMutex& operator=(const SPriorityMutex&) = delete;

    int Lock() override { return pthread_mutex_lock(&mutex); }
    int Unlock() override { return pthread_mutex_unlock(&mutex); }

private:
    pthread_mutex_t mutex;
};

}  // namespace threading
}  // namespace vexa
