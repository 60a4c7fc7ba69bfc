// SPDX-License-Identifier: MIT
// The priority-inheriting mutex: set up with the protocol attribute, falling
// back to a plain mutex where the system refuses it.
#include "toolkit/threading/SPriorityMutex.h"

namespace vexa {
namespace threading {

SPriorityMutex::SPriorityMutex() {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    const bool inherits = pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT) == 0 &&
                          pthread_mutex_init(&mutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
    if (!inherits) pthread_mutex_init(&mutex, nullptr);
}

SPriorityMutex::~SPriorityMutex() {
    pthread_mutex_destroy(&mutex);
}

}  // namespace threading
}  // namespace vexa
