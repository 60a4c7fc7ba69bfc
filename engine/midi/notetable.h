// SPDX-License-Identifier: MIT
// A note table that knows which of its slots are occupied, which slot holds
// each channel and key, and which note is the oldest.
//
// The lookups of noteinfo.h scan every slot from index 0 upward, and the
// engine runs several of them for each MIDI event. This table answers the
// same questions without a scan: one bit per occupied slot (for the lowest
// free slot and walks over the occupied ones), an index from channel and key
// to the lowest slot holding them (notekeyindex.h), and the occupied slots
// linked in age order (noteageorder.h). Where an index cannot give the whole
// answer (a key held twice, a channel or note outside MIDI's range, ages out
// of order or NaN) the lookup falls back to visiting the occupied slots in
// ascending order, applying the very same tests. Every lookup therefore
// returns the slot the plain scan returns (lowest index, ties of age to the
// lowest slot), and every write goes through the table so that none of the
// three goes stale.
//
// A table whose oldest note is never asked for (KeepsAgeOrder false) keeps
// no age order, and its Oldest scans.
//
// Fixed storage and no allocation: used on the audio thread, which the
// caller keeps to one thread at a time.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/midi/noteageorder.h"
#include "engine/midi/noteinfo.h"
#include "engine/midi/notekeyindex.h"

namespace vexa {
namespace midi {

template <int N, bool KeepsAgeOrder = true>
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
        const int key = Keys::KeyOf(channel, note);
        if (key != Keys::kNone) {
            // The lowest holder is the answer unless it lies before `from`,
            // where only a repeat of the key could follow it.
            const int lowest = keys.Lowest(key);
            if (lowest == Keys::kNone || lowest >= from) return lowest;
            if (!keys.HasRepeats()) return -1;
        } else if (!keys.HasUnindexed()) {
            return -1;
        }
        return ScanFind(channel, note, from);
    }

    // ---- The one-key fast path. While every occupied slot holds its own
    // channel and key inside MIDI's range (KeysUnique), a key names at most
    // one slot, and the calls below skip the checks the general ones make.
    // The sustain rules keep their tables so, as they write only masked
    // channels and keys and never a key twice.

    // The key of an in-range channel (0 to 15) and note (0 to 127).
    static int KeyOf(int channel, int note) { return channel * Keys::kNotes + note; }
    bool KeysUnique() const { return !keys.HasRepeats() && !keys.HasUnindexed(); }
    // The slot holding `key`, or -1; only while KeysUnique.
    int FindKey(int key) const { return keys.Lowest(key); }
    // Slot i was free and now holds `key`'s channel and note: as Set.
    [[gnu::always_inline]] void SetFree(int i, int key, int32_t channel, int32_t note,
                                        int32_t velocity, float age) {
        slots[i].Set(channel, note, velocity, age);
        occupied[WordOf(i)] |= BitOf(i);
        keys.AddNew(i, key);
        ages.Append(i, slots);
    }
    // Empties slot i, the one holder of `key`: as Clear; only while
    // KeysUnique.
    [[gnu::always_inline]] void ClearKey(int i, int key) {
        keys.RemoveKey(key);
        ages.Remove(i);
        occupied[WordOf(i)] &= ~BitOf(i);
        slots[i].Clear();
    }
    // Calls visit(i, key) for each occupied slot in ascending order, then
    // leaves every one of them cleared (as Clear), in one sweep: the release
    // of a whole table. Only while KeysUnique; visit must not write the table.
    template <class Visit>
    [[gnu::always_inline]] int Drain(Visit visit) {
        int drained = 0;
        for (int w = 0; w < kWords; ++w) {
            for (uint64_t bits = occupied[w]; bits; bits &= bits - 1) {
                const int i = w * 64 + __builtin_ctzll(bits);
                const int key = keys.KeyOfSlot(i);
                visit(i, key);
                keys.RemoveKey(key);
                slots[i].Clear();
                ++drained;
            }
            occupied[w] = 0;
        }
        ages.Reset();
        return drained;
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
        if (ages.Sorted()) {
            // The head has the smallest age, and the lowest slot among equal
            // ones; if it is not below the bound, no slot is.
            const int head = ages.Head();
            return head >= 0 && slots[head].age < ageCounter + 1.0f ? head : -1;
        }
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
        int w = WordOf(from);
        uint64_t bits = occupied[w] & ~(BitOf(from) - 1);
        for (;;) {
            if (bits) return w * 64 + __builtin_ctzll(bits);
            if (++w == kWords) return -1;
            bits = occupied[w];
        }
    }

    [[gnu::always_inline]] void Set(int i, int32_t channel, int32_t note, int32_t velocity,
                                    float age) {
        Vacate(i);
        slots[i].Set(channel, note, velocity, age);
        Occupy(i);
    }

    // A note struck again: new velocity and age, same slot, which moves to
    // the young end of the age order.
    void Refresh(int i, int32_t velocity, float age) {
        slots[i].velocity = velocity;
        slots[i].age = age;
        if (!slots[i].IsFree()) {
            ages.Remove(i);
            ages.Append(i, slots);
        }
    }

    // A held note's latest release velocity: nothing else changes.
    void SetVelocity(int i, int32_t velocity) { slots[i].velocity = velocity; }

    void Copy(int i, const noteinfo& from) {
        Vacate(i);
        slots[i] = from;
        Occupy(i);
    }

    [[gnu::always_inline]] void Clear(int i) {
        Vacate(i);
        slots[i].Clear();
    }

    void ResetAll() {
        for (int i = 0; i < N; ++i) slots[i].Reset();
        for (uint64_t& word : occupied) word = 0;
        keys.Reset();
        ages.Reset();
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
    // Scaling keeps the order of ages but may make two of them equal, which
    // then go to the lower slot: the age order is checked and resorted.
    bool RescaleIfDue(float& ageCounter) {
        if (!RescaleNoteAgesIfDue(slots, N, ageCounter)) return false;
        ages.Resort(slots);
        return true;
    }

    // True when the bits say exactly which slots are occupied, the key index
    // names the lowest slot of every key, and the age order links exactly the
    // occupied slots (in order, if it claims to be). For tests and fuzzing.
    bool IndexMatchesSlots() const {
        for (int i = 0; i < N; ++i) {
            const bool bit = (occupied[i / 64] >> (i % 64)) & 1u;
            if (bit == slots[i].IsFree()) return false;
        }
        for (int w = 0; w < kWords; ++w)
            if (occupied[w] & ~WordMask(w)) return false;
        const auto isFree = [this](int i) { return slots[i].IsFree(); };
        return keys.Matches(slots, isFree) && ages.Matches(slots, isFree);
    }

private:
    using Keys = NoteKeyIndex<N>;
    static constexpr int kWords = (N + 63) / 64;

    // As FindNote from `from` on, visiting only the occupied slots.
    int ScanFind(int channel, int note, int from) const {
        int found = -1;
        VisitOccupied(from, [&](int i) {
            if (slots[i].channel != channel || slots[i].note != note) return true;
            found = i;
            return false;
        });
        return found;
    }

    // The next holder of slot i's note, which lies above i (i still holds
    // it); only while a key is held twice.
    [[gnu::noinline]] int NextHolder(int i) const {
        return ScanFind(slots[i].channel, slots[i].note, i + 1);
    }

    // Before slot i is rewritten: takes it out of the index and the age
    // order if it was occupied.
    [[gnu::always_inline]] void Vacate(int i) {
        if (slots[i].IsFree()) return;
        keys.Remove(i, [this, i] { return NextHolder(i); });
        ages.Remove(i);
        occupied[WordOf(i)] &= ~BitOf(i);
    }

    // After slot i was written: puts it in if it is occupied now.
    [[gnu::always_inline]] void Occupy(int i) {
        if (slots[i].IsFree()) return;
        occupied[WordOf(i)] |= BitOf(i);
        keys.Add(i, slots[i].channel, slots[i].note);
        ages.Append(i, slots);
    }

    // Calls visit(i) for each occupied slot from `from` on, in ascending
    // order, until it returns false.
    template <class Visit>
    void VisitOccupied(int from, Visit visit) const {
        if (from < 0) from = 0;
        if (from >= N) return;
        int w = WordOf(from);
        uint64_t bits = occupied[w] & ~(BitOf(from) - 1);
        for (;;) {
            while (bits) {
                if (!visit(w * 64 + __builtin_ctzll(bits))) return;
                bits &= bits - 1;
            }
            if (++w == kWords) return;
            bits = occupied[w];
        }
    }

    // Slot i's word and bit in `occupied`; i is never negative.
    static int WordOf(int i) { return static_cast<int>(static_cast<unsigned>(i) / 64); }
    static uint64_t BitOf(int i) { return uint64_t{1} << (static_cast<unsigned>(i) % 64); }

    // The bits of word w that stand for slots.
    static constexpr uint64_t WordMask(int w) {
        return (w + 1) * 64 <= N ? ~uint64_t{0} : (uint64_t{1} << (N % 64)) - 1;
    }

    noteinfo slots[N];
    uint64_t occupied[kWords];
    Keys keys;
    typename std::conditional<KeepsAgeOrder, NoteAgeOrder<N>, NoNoteAgeOrder>::type ages;
};

}  // namespace midi
}  // namespace vexa
