// SPDX-License-Identifier: MIT
// The occupied slots of a note table, linked from oldest to youngest, so
// that the oldest note is the head of a list instead of the result of a scan.
//
// The scan it replaces (FindOldestNote) picks the smallest age, ties to the
// lowest slot, and never a NaN age. The list gives the same answer as long as
// it runs in strictly ascending (age, slot) order with no NaN: that is the
// "sorted" state. The sustain rules keep it so without effort, as every note
// admitted or refreshed takes the newest age and goes to the young end. A
// slot appended out of order (a held note copied from an earlier one, an
// arbitrary write) makes the list unsorted: it still knows which slots are
// occupied, the table scans for the oldest, and the list is sorted again once
// it empties or the ages are rescaled.
//
// Fixed storage, no allocation: part of a note table on the audio thread.
#pragma once

#include <cstdint>
#include <type_traits>

namespace vexa {
namespace midi {

template <int N>
class NoteAgeOrder {
    static_assert(N > 0 && N < 0xFFFF, "slot numbers must fit the links");

public:
    static constexpr int kNone = -1;

    NoteAgeOrder() { Reset(); }

    // The oldest slot when Sorted(), kNone when the list is empty.
    int Head() const { return head == kEnd ? kNone : head; }
    // Whether the list runs in strictly ascending (age, slot) order.
    bool Sorted() const { return sorted; }
    bool Empty() const { return head == kEnd; }

    // Links the newly occupied (or refreshed) slot at the young end; `slots`
    // gives the ages, as slots[i].age.
    template <class Slots>
    [[gnu::always_inline]] void Append(int slot, const Slots& slots) {
        const Slot s = static_cast<Slot>(slot);
        next[s] = kEnd;
        prev[s] = tail;
        if (tail == kEnd) {
            head = s;
            // An empty list is sorted; a NaN age is never in order.
            sorted = slots[slot].age == slots[slot].age;
        } else {
            next[tail] = s;
            if (sorted) sorted = Before(tail, slot, slots);
        }
        tail = s;
    }

    // Unlinks an occupied slot.
    [[gnu::always_inline]] void Remove(int slot) {
        const Slot s = static_cast<Slot>(slot);
        if (prev[s] == kEnd) head = next[s]; else next[prev[s]] = next[s];
        if (next[s] == kEnd) tail = prev[s]; else prev[next[s]] = prev[s];
        if (head == kEnd) sorted = true;
    }

    // After the ages changed together (a rescale): relinks the slots in
    // (age, slot) order, sorted again unless an age is NaN.
    template <class Slots>
    void Resort(const Slots& slots) {
        if (head == kEnd) return;
        if (!sorted || !InOrder(slots)) Rebuild(slots);
    }

    void Reset() {
        head = kEnd;
        tail = kEnd;
        sorted = true;
    }

    // True when the list links exactly the occupied slots (isFree(i) false),
    // each once, both ways, and is in order if it says it is. For tests and
    // fuzzing.
    template <class Slots, class IsFree>
    bool Matches(const Slots& slots, IsFree isFree) const {
        bool seen[N] = {};
        int count = 0;
        Slot before = kEnd;
        for (Slot s = head; s != kEnd; s = next[s]) {
            if (s >= N || seen[s] || isFree(s) || prev[s] != before) return false;
            if (sorted && before != kEnd && !Before(before, s, slots)) return false;
            if (sorted && slots[s].age != slots[s].age) return false;
            seen[s] = true;
            before = s;
            ++count;
        }
        if (tail != before) return false;
        int occupied = 0;
        for (int i = 0; i < N; ++i) occupied += !isFree(i);
        return count == occupied;
    }

private:
    using Slot = typename std::conditional<(N < 0xFF), uint8_t, uint16_t>::type;
    static constexpr Slot kEnd = static_cast<Slot>(~Slot{0});

    // Strictly earlier in (age, slot) order; false if either age is NaN.
    template <class Slots>
    static bool Before(int a, int b, const Slots& slots) {
        return slots[a].age < slots[b].age || (slots[a].age == slots[b].age && a < b);
    }

    template <class Slots>
    bool InOrder(const Slots& slots) const {
        for (Slot s = head; next[s] != kEnd; s = next[s])
            if (!Before(s, next[s], slots)) return false;
        return slots[head].age == slots[head].age;
    }

    // Insertion sort of the linked slots, which are few and rarely out of
    // order; a NaN age leaves the list unsorted, and the table scanning.
    template <class Slots>
    void Rebuild(const Slots& slots) {
        Slot order[N];
        int count = 0;
        bool nan = false;
        for (Slot s = head; s != kEnd; s = next[s]) {
            if (slots[s].age != slots[s].age) nan = true;
            int at = count++;
            while (at > 0 && Before(s, order[at - 1], slots)) {
                order[at] = order[at - 1];
                --at;
            }
            order[at] = s;
        }
        if (nan) {
            sorted = false;
            return;
        }
        Reset();
        for (int i = 0; i < count; ++i) Append(order[i], slots);
    }

    Slot head;
    Slot tail;
    bool sorted;
    // Meaningful only for linked slots.
    Slot prev[N] = {};
    Slot next[N] = {};
};

// The stand-in for a table whose oldest note is never asked for: it keeps
// nothing and is never sorted, so that table's Oldest scans.
class NoNoteAgeOrder {
public:
    static constexpr int kNone = -1;
    int Head() const { return kNone; }
    bool Sorted() const { return false; }
    template <class Slots>
    void Append(int, const Slots&) {}
    void Remove(int) {}
    template <class Slots>
    void Resort(const Slots&) {}
    void Reset() {}
    template <class Slots, class IsFree>
    bool Matches(const Slots&, IsFree) const { return true; }
};

}  // namespace midi
}  // namespace vexa
