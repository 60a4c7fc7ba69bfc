// SPDX-License-Identifier: MIT
// A fixed ring between one producer thread and one consumer thread, with no
// lock and no allocation once made: how a real-time thread hands things to
// be printed to a thread that may block. What does not fit is counted.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vsthost {

template <typename T, std::size_t N>
class SpscRing {
    static_assert(N >= 2 && (N & (N - 1)) == 0, "the capacity is a power of two");

public:
    // Producer side. False, counting it as dropped, when the ring is full.
    bool push(const T& item) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        if (tail - head_.load(std::memory_order_acquire) == N) {
            dropped_.fetch_add(1, std::memory_order_relaxed);
            return false;
        }
        items_[tail % N] = item;
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer side. False when the ring is empty.
    bool pop(T& item) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head == tail_.load(std::memory_order_acquire)) return false;
        item = items_[head % N];
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    // Consumer side: the items dropped since the last call.
    std::uint64_t takeDropped() { return dropped_.exchange(0, std::memory_order_relaxed); }

    static constexpr std::size_t capacity() { return N; }

private:
    std::array<T, N> items_{};
    // Counters that only grow; their difference is the fill.
    std::atomic<std::size_t> head_{0};
    std::atomic<std::size_t> tail_{0};
    std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace vsthost
