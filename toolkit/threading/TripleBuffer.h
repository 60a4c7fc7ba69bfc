// SPDX-License-Identifier: MIT
// The latest value of a record, published by one writer thread and read by
// one reader thread, wait-free on both sides. Three copies: the writer fills
// its own and swaps it into the middle; the reader swaps the middle for its
// own when a newer one is there. Neither ever touches a copy the other holds,
// so the record needs no atomics of its own, and a reader that falls behind
// simply gets the newest value.
#pragma once

#include <atomic>

namespace vexa {
namespace threading {

template <class T>
class TripleBuffer {
public:
    // Writer: the copy to fill. After Publish it is another one, holding
    // whatever it held two publishes ago.
    T& Back() { return copies[back]; }
    void Publish() { back = middle.exchange(back | kFresh, std::memory_order_acq_rel) & kIndex; }

    // Reader: takes the newest published copy if one came since the last
    // call; returns whether one did. Front() then reads it.
    bool Update() {
        if ((middle.load(std::memory_order_relaxed) & kFresh) == 0) return false;
        front = middle.exchange(front, std::memory_order_acq_rel) & kIndex;
        return true;
    }
    const T& Front() const { return copies[front]; }

private:
    static constexpr unsigned kIndex = 3;
    static constexpr unsigned kFresh = 4;

    T copies[3]{};
    std::atomic<unsigned> middle{1};
    unsigned back = 0;   // the writer's
    unsigned front = 2;  // the reader's
};

}  // namespace threading
}  // namespace vexa
