// SPDX-License-Identifier: MIT
// Note slots and the lookups over note tables.
//
// A note table is a caller-owned array of noteinfo. Every lookup scans from
// index 0 upward and stops at tableSize, so results are deterministic (ties go
// to the lowest index) and the work is bounded by the table size. A null table
// or a size of zero or less is treated as an empty table.
#pragma once

#include <cstdint>
#include <type_traits>

namespace vexa {
namespace midi {

struct noteinfo {
    int32_t channel = -1;  // 0 to 15; -1 marks a free slot
    int32_t note = -1;     // 0 to 127
    int32_t velocity = -1; // 0 to 127
    float age = -1.0f;     // larger is younger; see NextNoteAge

    bool IsFree() const { return channel == -1; }

    // Slot emptied while running (note ended, stolen or released).
    void Clear() {
        channel = -1;
        note = -1;
        velocity = -1;
        age = 0.0f;
    }

    // Slot emptied by construction or suspend.
    void Reset() {
        Clear();
        age = -1.0f;
    }

    void Set(int32_t newChannel, int32_t newNote, int32_t newVelocity, float newAge) {
        channel = newChannel;
        note = newNote;
        velocity = newVelocity;
        age = newAge;
    }
};

static_assert(std::is_trivially_copyable<noteinfo>::value, "slots are copied between tables");
static_assert(sizeof(noteinfo) == 16, "four 32-bit fields");

// Once the age counter reaches this, ages are scaled back down so that a float
// keeps telling consecutive ages apart (it cannot beyond 2^24).
constexpr float kNoteAgeRescaleAt = 32768.0f;
// 2^-15: maps the counter at rescale time to 1.0 and keeps every ratio.
constexpr float kNoteAgeRescaleFactor = 0.000030517578125f;

// Lowest index holding this channel and note (velocity is not compared), or -1.
inline int FindNote(const noteinfo* table, int tableSize, int channel, int note) {
    if (table == nullptr) return -1;
    for (int i = 0; i < tableSize; ++i) {
        if (table[i].channel == channel && table[i].note == note) return i;
    }
    return -1;
}

// Lowest free index, or -1.
inline int FindFreeSlot(const noteinfo* table, int tableSize) {
    if (table == nullptr) return -1;
    for (int i = 0; i < tableSize; ++i) {
        if (table[i].IsFree()) return i;
    }
    return -1;
}

// Occupied slot with the smallest age, or -1. The search starts from the bound
// ageCounter + 1.0 and only a strictly smaller age replaces the best so far:
// equal ages go to the lowest index, and a slot whose age is not below the
// bound (or is NaN) is never chosen.
inline int FindOldestNote(const noteinfo* table, int tableSize, float ageCounter) {
    if (table == nullptr) return -1;
    int oldest = -1;
    float best = ageCounter + 1.0f;
    for (int i = 0; i < tableSize; ++i) {
        if (!table[i].IsFree() && table[i].age < best) {
            best = table[i].age;
            oldest = i;
        }
    }
    return oldest;
}

// Age for a note admitted or refreshed now; the counter follows it.
inline float NextNoteAge(float& ageCounter) {
    ageCounter += 1.0f;
    return ageCounter;
}

// After NextNoteAge: once the counter has reached kNoteAgeRescaleAt, scales
// every slot's age (free slots too) by 2^-15 and sets the counter to 1.0.
// Order among the scaled notes is unchanged and all of them end at or below
// 1.0, so the next note (2.0) is still the youngest. Returns true if it did.
inline bool RescaleNoteAgesIfDue(noteinfo* table, int tableSize, float& ageCounter) {
    if (!(ageCounter >= kNoteAgeRescaleAt)) return false;
    if (table != nullptr) {
        for (int i = 0; i < tableSize; ++i) table[i].age *= kNoteAgeRescaleFactor;
    }
    ageCounter = 1.0f;
    return true;
}

// Clears the first slot holding this channel and note, if any, and counts it
// out of *count (never below zero: a count that has drifted must not wrap).
// Returns true if a slot was cleared.
inline bool RemoveNote(noteinfo* table, int tableSize, int* count, int channel, int note) {
    const int i = FindNote(table, tableSize, channel, note);
    if (i < 0) return false;
    table[i].Clear();
    if (count != nullptr && *count > 0) --*count;
    return true;
}

// Puts every slot in its constructed state (free, age -1.0).
inline void ResetNoteTable(noteinfo* table, int tableSize) {
    if (table == nullptr) return;
    for (int i = 0; i < tableSize; ++i) table[i].Reset();
}

}  // namespace midi
}  // namespace vexa
