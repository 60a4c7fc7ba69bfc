// SPDX-License-Identifier: MIT
// One record at a time from a producer thread to a consumer thread, where
// the producer keeps adding to the record until the consumer takes it. The
// producer takes the waiting record back out of the box (if the consumer has
// not taken it yet), adds to it and posts it again; once the consumer has
// taken it, the producer starts a fresh one. Both sides are wait-free: the
// box is a single atomic pointer, and a record the consumer holds is never
// touched by the producer until the consumer gives it back.
#pragma once

#include <atomic>

#include "toolkit/threading/HandOffPool.h"

namespace vexa {
namespace threading {

template <class T>
class Mailbox {
public:
    // Producer: the record waiting in the box, now the producer's again; null
    // when the box is empty (the consumer took the last one).
    T* TakeBack() { return box.exchange(nullptr, std::memory_order_acq_rel); }
    // Producer: a record to start afresh, or null if none is free. The
    // producer holds at most one and the consumer at most one, so one of
    // three is always free; null would mean the pool is misused.
    T* Fresh() { return pool.Acquire(); }
    void Post(T* record) { box.store(record, std::memory_order_release); }
    // Either side: whether a record waits in the box.
    bool HasWaiting() const { return box.load(std::memory_order_acquire) != nullptr; }

    // Consumer: the waiting record, now the consumer's, or null.
    T* Take() {
        if (box.load(std::memory_order_relaxed) == nullptr) return nullptr;
        return box.exchange(nullptr, std::memory_order_acq_rel);
    }
    // Consumer: done with it.
    void Done(T* record) { pool.Release(record); }

private:
    std::atomic<T*> box{nullptr};
    HandOffPool<T, 3> pool;
};

}  // namespace threading
}  // namespace vexa
