// SPDX-License-Identifier: MIT
// A few large records that one thread fills and another thread uses and
// gives back, without either waiting: the filler takes a free one (or learns
// at once that none is free), the user frees it when done with it. For what
// is too large to copy through a ring, such as a whole bank of programs.
#pragma once

#include <atomic>

namespace vexa {
namespace threading {

template <class T, int N>
class HandOffPool {
    static_assert(N > 0, "a pool needs at least one record");

public:
    // Filler: a record nobody uses, now the filler's; null when all are out.
    T* Acquire() {
        for (int i = 0; i < N; ++i) {
            if (!inUse[i].load(std::memory_order_acquire)) {
                inUse[i].store(true, std::memory_order_relaxed);
                return &records[i];
            }
        }
        return nullptr;
    }

    // User (or the filler, for one it did not hand on): gives it back.
    void Release(T* record) {
        const long i = record - records;
        if (i >= 0 && i < N) inUse[i].store(false, std::memory_order_release);
    }

    int IndexOf(const T* record) const { return static_cast<int>(record - records); }
    T* At(int index) { return index >= 0 && index < N ? &records[index] : nullptr; }

private:
    T records[N]{};
    std::atomic<bool> inUse[N]{};
};

}  // namespace threading
}  // namespace vexa
