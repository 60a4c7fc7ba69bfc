// SPDX-License-Identifier: MIT
// A fixed ring of records from one producer thread to one consumer thread.
// Both ends are wait-free: a push into a full ring fails at once and the
// producer decides what to do instead; the consumer reads the oldest record
// in place and pops it when done. Used where the audio thread must take what
// other threads hand it without ever waiting for them.
#pragma once

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace vexa {
namespace threading {

template <class T, uint32_t N>
class SpscRing {
    static_assert(N > 0 && (N & (N - 1)) == 0, "a power of two, so that indices wrap by masking");
    static_assert(std::is_trivially_copyable<T>::value, "records are copied as bytes");

public:
    static constexpr uint32_t kCapacity = N;

    // Producer. False, with nothing changed, when all N slots are taken.
    bool TryPush(const T& item) {
        const uint32_t tail = writeIndex.load(std::memory_order_relaxed);
        if (tail - readIndex.load(std::memory_order_acquire) == N) return false;
        slots[tail & (N - 1)] = item;
        writeIndex.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer. The oldest record, or null when none waits; it stays in its
    // slot, untouched by the producer, until Pop.
    const T* Front() const {
        const uint32_t head = readIndex.load(std::memory_order_relaxed);
        if (head == writeIndex.load(std::memory_order_acquire)) return nullptr;
        return &slots[head & (N - 1)];
    }

    // Consumer. Frees the slot Front gave.
    void Pop() {
        readIndex.store(readIndex.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    }

private:
    // Each index is written by one side only; 64 bytes apart so that the two
    // sides never share a cache line. Padding rather than alignas: an
    // over-aligned member would make the objects holding it over-aligned,
    // which not every build that allocates them honours.
    std::atomic<uint32_t> readIndex{0};
    char readApart[64 - sizeof(std::atomic<uint32_t>)] = {};
    std::atomic<uint32_t> writeIndex{0};
    char writeApart[64 - sizeof(std::atomic<uint32_t>)] = {};
    T slots[N];
};

}  // namespace threading
}  // namespace vexa
