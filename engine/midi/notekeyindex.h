// SPDX-License-Identifier: MIT
// Which slot of a note table holds a given channel and key, in one step.
//
// Each of the 16 × 128 keys of MIDI maps to the lowest occupied slot holding
// it. The sustain rules keep at most one slot per key in each table, but the
// table itself does not forbid more, nor a channel or note outside MIDI's
// range; the index counts both cases so that a lookup knows when its one
// step is the whole answer and when the caller must scan:
// - repeats: occupied slots whose key a lower slot also holds (only the
//   lowest is indexed);
// - unindexed: occupied slots whose channel or note is outside the keys.
//
// Fixed storage, no allocation: part of a note table on the audio thread.
#pragma once

#include <cstdint>
#include <type_traits>

namespace vexa {
namespace midi {

template <int N>
class NoteKeyIndex {
    static_assert(N > 0 && N < 0xFFFF, "slot numbers must fit the index");

public:
    static constexpr int kChannels = 16;
    static constexpr int kNotes = 128;
    static constexpr int kKeys = kChannels * kNotes;
    static constexpr int kNone = -1;

    NoteKeyIndex() { Reset(); }

    // The key of a channel and note, or kNone outside MIDI's range.
    static_assert(kKeys <= 0x7FFF, "keys fit a 16-bit signed number");
    static int KeyOf(int32_t channel, int32_t note) {
        if (static_cast<uint32_t>(channel) >= kChannels || static_cast<uint32_t>(note) >= kNotes)
            return kNone;
        return channel * kNotes + note;
    }

    // The lowest occupied slot holding `key` (from KeyOf), or kNone.
    int Lowest(int key) const {
        const Slot slot = lowest[key];
        return slot == kEmpty ? kNone : slot;
    }

    // True when some key is held by more than one slot: only its lowest is
    // in the index.
    bool HasRepeats() const { return repeats != 0; }
    // True when some occupied slot holds a channel or note outside the keys.
    bool HasUnindexed() const { return unindexed != 0; }

    // Slot `slot` became occupied by this channel and note.
    void Add(int slot, int32_t channel, int32_t note) {
        const int key = KeyOf(channel, note);
        keyOfSlot[slot] = static_cast<Key>(key);
        if (key == kNone) {
            ++unindexed;
            return;
        }
        const Slot held = lowest[key];
        if (held == kEmpty) {
            lowest[key] = static_cast<Slot>(slot);
            return;
        }
        ++repeats;
        if (slot < held) lowest[key] = static_cast<Slot>(slot);
    }

    // Slot `slot` became occupied by `key` (in range), which no other slot
    // holds: as Add.
    void AddNew(int slot, int key) {
        keyOfSlot[slot] = static_cast<Key>(key);
        lowest[key] = static_cast<Slot>(slot);
    }
    // The occupied slot `slot`, the one holder of `key` (in range), is being
    // emptied: as Remove.
    void RemoveKey(int key) { lowest[key] = kEmpty; }
    // The key slot `slot` was added under; only while it is occupied.
    int KeyOfSlot(int slot) const { return keyOfSlot[slot]; }

    // The occupied slot `slot` is being emptied or rewritten. nextHolding()
    // must answer the lowest other occupied slot above it that holds the same
    // channel and note, or -1; it is asked only while repeats exist, so the
    // common case is one step.
    template <class NextHolding>
    void Remove(int slot, NextHolding nextHolding) {
        const int key = keyOfSlot[slot];
        if (key == kNone) {
            --unindexed;
            return;
        }
        if (lowest[key] != slot) {
            // A lower slot holds the key: this one was a repeat.
            --repeats;
            return;
        }
        const int next = repeats != 0 ? nextHolding() : -1;
        if (next < 0) {
            lowest[key] = kEmpty;
        } else {
            lowest[key] = static_cast<Slot>(next);
            --repeats;
        }
    }

    void Reset() {
        for (Slot& slot : lowest) slot = kEmpty;
        repeats = 0;
        unindexed = 0;
    }

    // True when the index says what `slots` (N noteinfo-like records with
    // channel and note, free ones skipped by isFree) hold: each key's lowest
    // slot and both counts. For tests and fuzzing.
    template <class Slots, class IsFree>
    bool Matches(const Slots& slots, IsFree isFree) const {
        Slot expected[kKeys];
        for (Slot& slot : expected) slot = kEmpty;
        int expectedRepeats = 0;
        int expectedUnindexed = 0;
        for (int i = 0; i < N; ++i) {
            if (isFree(i)) continue;
            const int key = KeyOf(slots[i].channel, slots[i].note);
            if (key == kNone) {
                ++expectedUnindexed;
            } else if (expected[key] == kEmpty) {
                expected[key] = static_cast<Slot>(i);
            } else {
                ++expectedRepeats;
            }
        }
        if (expectedRepeats != repeats || expectedUnindexed != unindexed) return false;
        for (int i = 0; i < N; ++i) {
            if (isFree(i)) continue;
            if (keyOfSlot[i] != KeyOf(slots[i].channel, slots[i].note))
                return false;
        }
        for (int key = 0; key < kKeys; ++key)
            if (expected[key] != lowest[key]) return false;
        return true;
    }

private:
    using Slot = typename std::conditional<(N < 0xFF), uint8_t, uint16_t>::type;
    static constexpr Slot kEmpty = static_cast<Slot>(~Slot{0});

    // The key each occupied slot was added under (kNone outside MIDI's
    // range), so that removing it needs no lookup of its note.
    using Key = int16_t;
    Key keyOfSlot[N] = {};
    Slot lowest[kKeys];
    int repeats;
    int unindexed;
};

}  // namespace midi
}  // namespace vexa
