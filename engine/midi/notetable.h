// SPDX-License-Identifier: MIT
// A note table that knows which of its slots are occupied.
//
// The lookups of noteinfo.h scan every slot from index 0 upward, and the
// engine runs several of them for each MIDI event: over 128 slots that is
// most of the time a block takes, while only the few occupied slots can ever
// match. This table keeps one bit per slot, set while the slot's channel is
// not -1, and its lookups visit only the occupied slots, in ascending order,
// applying the very same tests. Every lookup therefore returns the slot the
// plain scan returns (lowest index, ties of age to the lowest slot), and every
// write goes through the table so that the bits never go stale.
//
// Fixed storage and no allocation: used on the audio thread, under the
// caller's lock.
#pragma once

#include <cstdint>

#include "engine/midi/noteinfo.h"

namespace vexa {
namespace midi {

template <int N>
class NoteTable {
    static_assert(N > 0, "a note table needs at least one slot");

public:
    // Every slot in its constructed state (free, age -1.0).
    NoteTable() { ResetAll(); }

    static constexpr int Size() { return N; }

    // Slots are read freely; they are written only through the table.
    const noteinfo& operator[](int i) const { return slots[i]; }

    // Lowest index from `from` on holding this channel and note, or -1, as
    // FindNote over the slots from `from`.
    int Find(int channel, int note, int from = 0) const {
        // A free slot holds channel -1, so a query for channel -1 can match
        // free slots: only the full scan answers it as FindNote would.
        if (channel == -1) {
            for (int i = from < 0 ? 0 : from; i < N; ++i)
                if (slots[i].channel == channel && slots[i].note == note) return i;
            return -1;
        }
        int found = -1;
        VisitOccupied(from, [&](int i) {
            if (slots[i].channel != channel || slots[i].note != note) return true;
            found = i;
            return false;
        });
        return found;
    }

    // Lowest free index, or -1, as FindFreeSlot.
    int FirstFree() const {
        for (int w = 0; w < kWords; ++w) {
            const uint64_t free = ~occupied[w] & WordMask(w);
            if (free) return w * 64 + __builtin_ctzll(free);
        }
        return -1;
    }

    // Occupied slot with the smallest age below ageCounter + 1.0, ties to the
    // lowest index, or -1, as FindOldestNote.
    int Oldest(float ageCounter) const {
        int oldest = -1;
        float best = ageCounter + 1.0f;
        VisitOccupied(0, [&](int i) {
            if (slots[i].age < best) {
                best = slots[i].age;
                oldest = i;
            }
            return true;
        });
        return oldest;
    }

    // Lowest occupied index from `from` on, or -1.
    int NextOccupied(int from) const {
        if (from < 0) from = 0;
        if (from >= N) return -1;
        int w = from / 64;
        uint64_t bits = occupied[w] & (~uint64_t{0} << (from % 64));
        for (;;) {
            if (bits) return w * 64 + __builtin_ctzll(bits);
            if (++w == kWords) return -1;
            bits = occupied[w];
        }
    }

    void Set(int i, int32_t channel, int32_t note, int32_t velocity, float age) {
        slots[i].Set(channel, note, velocity, age);
        Mark(i);
    }

    // A note struck again: new velocity and age, same slot.
    void Refresh(int i, int32_t velocity, float age) {
        slots[i].velocity = velocity;
        slots[i].age = age;
    }

    void Copy(int i, const noteinfo& from) {
        slots[i] = from;
        Mark(i);
    }

    void Clear(int i) {
        slots[i].Clear();
        Mark(i);
    }

    void ResetAll() {
        for (int i = 0; i < N; ++i) slots[i].Reset();
        for (uint64_t& word : occupied) word = 0;
    }

    // As RemoveNote: clears the first slot with this channel and note and
    // counts it out of *count, never below zero.
    bool Remove(int channel, int note, int* count) {
        const int i = Find(channel, note);
        if (i < 0) return false;
        Clear(i);
        if (count != nullptr && *count > 0) --*count;
        return true;
    }

    // As RescaleNoteAgesIfDue: all slots, free ones too.
    bool RescaleIfDue(float& ageCounter) {
        return RescaleNoteAgesIfDue(slots, N, ageCounter);
    }

    // True when the bits say exactly which slots are occupied (for tests and
    // fuzzing).
    bool IndexMatchesSlots() const {
        for (int i = 0; i < N; ++i) {
            const bool bit = (occupied[i / 64] >> (i % 64)) & 1u;
            if (bit == slots[i].IsFree()) return false;
        }
        for (int w = 0; w < kWords; ++w)
            if (occupied[w] & ~WordMask(w)) return false;
        return true;
    }

private:
    static constexpr int kWords = (N + 63) / 64;

    // Calls visit(i) for each occupied slot from `from` on, in ascending
    // order, until it returns false.
    template <class Visit>
    void VisitOccupied(int from, Visit visit) const {
        if (from < 0) from = 0;
        if (from >= N) return;
        uint64_t bits = occupied[from / 64] & (~uint64_t{0} << (from % 64));
        for (int w = from / 64;;) {
            while (bits) {
                if (!visit(w * 64 + __builtin_ctzll(bits))) return;
                bits &= bits - 1;
            }
            if (++w == kWords) return;
            bits = occupied[w];
        }
    }

    // The bits of word w that stand for slots.
    static constexpr uint64_t WordMask(int w) {
        return (w + 1) * 64 <= N ? ~uint64_t{0} : (uint64_t{1} << (N % 64)) - 1;
    }

    void Mark(int i) {
        const uint64_t bit = uint64_t{1} << (i % 64);
        if (slots[i].IsFree())
            occupied[i / 64] &= ~bit;
        else
            occupied[i / 64] |= bit;
    }

    noteinfo slots[N];
    uint64_t occupied[kWords];
};

}  // namespace midi
}  // namespace vexa
