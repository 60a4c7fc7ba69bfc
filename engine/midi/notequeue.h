// SPDX-License-Identifier: MIT
// Note On admission against the polyphony limit.
//
// Runs on the audio thread inside the host's processing call: no allocation,
// no locks (the caller serialises access to the tables and the queue), and
// only bounded scans over the caller's fixed tables.
#pragma once

#include "engine/midi/midievent.h"
#include "engine/midi/midiqueue.h"
#include "engine/midi/noteinfo.h"
#include "engine/midi/notetable.h"

namespace vexa {
namespace midi {

namespace notequeue_detail {

// The plain tables of the published interface: caller-owned arrays searched
// by the linear scans of noteinfo.h. NoteTable offers the same operations
// with lookups that visit only occupied slots; the admission below is written
// once for both, so the two make the same choices.
class ArrayTable {
public:
    ArrayTable(noteinfo* table, int size) : slots(table), size(size) {}
    const noteinfo& operator[](int i) const { return slots[i]; }
    int Find(int channel, int note) const { return FindNote(slots, size, channel, note); }
    int FirstFree() const { return FindFreeSlot(slots, size); }
    int Oldest(float ageCounter) const { return FindOldestNote(slots, size, ageCounter); }
    void Set(int i, int32_t channel, int32_t note, int32_t velocity, float age) {
        slots[i].Set(channel, note, velocity, age);
    }
    void Refresh(int i, int32_t velocity, float age) {
        slots[i].velocity = velocity;
        slots[i].age = age;
    }
    void Clear(int i) { slots[i].Clear(); }
    bool Remove(int channel, int note, int* count) {
        return RemoveNote(slots, size, count, channel, note);
    }
    bool RescaleIfDue(float& ageCounter) { return RescaleNoteAgesIfDue(slots, size, ageCounter); }

private:
    noteinfo* slots;
    int size;
};

// Ends the note in `slot` at the output. The received event is reused as the
// carrier, so the Note Off keeps its sample offset and pass-through fields.
template <class Out>
inline void EmitNoteOff(midievent& event, Out& out, const noteinfo& slot) {
    event.SetMessage(static_cast<uint8_t>(0x80 | (slot.channel & 0x0F)),
                     static_cast<uint8_t>(slot.note & 0x7F), 0);
    out.Push(event);
}

// A note that ends at the output must not stay held, or the pedal release
// would send a second Note Off for it.
template <class Out, class HeldTable>
inline void EndActiveNote(midievent& event, Out& out, const noteinfo& slot,
                          HeldTable& held, int* heldCount) {
    EmitNoteOff(event, out, slot);
    held.Remove(slot.channel, slot.note, heldCount);
}

// A note struck again while it sounds: with restrikeEndsFirst its Note Off
// goes out just before the new Note On, at the same offset, so that a synth
// ends the old voice instead of stacking a second one on the key. Ours, so
// no release velocity.
template <class Out>
inline void ForwardRestrike(const midievent& event, Out& out, bool restrikeEndsFirst) {
    if (restrikeEndsFirst) {
        midievent off = event;
        off.SetMessage(static_cast<uint8_t>(0x80 | (event.StatusByte() & 0x0F)),
                       static_cast<uint8_t>(event.Data1() & 0x7F), 0);
        off.noteOffVelocity = 0;
        out.Push(off);
    }
    out.Push(event);
}

// The admission itself, for either kind of table and any output with the
// queue's Push (the ring, or the sustain core's list); see
// midiNoteOnQueueAdvanced. Inlined into its caller, which runs it for every
// Note On.
template <class Out, class ActiveTable, class HeldTable>
[[gnu::always_inline]] inline void AdmitNoteOn(midievent& event, Out& out, int* limit,
                                               bool retrigger, bool killOnLimit,
                                               ActiveTable& active, HeldTable& held,
                                               int* activeCount, int* heldCount, float& ageCounter,
                                               bool restrikeEndsFirst = false) {
    const int ch = event.StatusByte() & 0x0F;
    const int key = event.Data1() & 0x7F;
    const int vel = event.Data2() & 0x7F;

    if (*activeCount < *limit) {
        const int found = active.Find(ch, key);
        if (found >= 0) {
            if (!retrigger) return;
            active.Refresh(found, vel, NextNoteAge(ageCounter));
            ForwardRestrike(event, out, restrikeEndsFirst);
        } else {
            const int slot = active.FirstFree();
            if (slot < 0) return;
            active.Set(slot, ch, key, vel, NextNoteAge(ageCounter));
            ++*activeCount;
            out.Push(event);
        }
        active.RescaleIfDue(ageCounter);
        return;
    }

    if (retrigger) {
        const int found = active.Find(ch, key);
        if (found >= 0) {
            active.Refresh(found, vel, NextNoteAge(ageCounter));
            ForwardRestrike(event, out, restrikeEndsFirst);
            active.RescaleIfDue(ageCounter);
            return;
        }
    }

    if (!killOnLimit) return;

    // The limit may have been lowered since these notes were admitted. Each
    // pass removes one occupied slot, so this ends after at most tableSize
    // passes even if *activeCount has drifted from the table.
    while (*activeCount > *limit) {
        const int oldest = active.Oldest(ageCounter);
        if (oldest < 0) break;
        EndActiveNote(event, out, active[oldest], held, heldCount);
        active.Clear(oldest);
        --*activeCount;
    }

    const int victim = active.Oldest(ageCounter);
    if (victim < 0) return;
    EndActiveNote(event, out, active[victim], held, heldCount);
    active.Set(victim, ch, key, vel, NextNoteAge(ageCounter));
    event.SetMessage(static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(key),
                     static_cast<uint8_t>(vel));
    out.Push(event);
    active.RescaleIfDue(ageCounter);
}

}  // namespace notequeue_detail

// Admits the Note On `event` (velocity above 0) into the active table under
// the limit *limit, pushing what should sound to `out`:
//  - below the limit, a new note takes the first free slot and a repeated one
//    (retrigger) refreshes its slot; either way the event is forwarded as is;
//    with no free slot it is dropped;
//  - at or above the limit, a repeated note is still refreshed and forwarded;
//    otherwise, if killOnLimit, notes over the limit are cut oldest first and
//    the oldest remaining one is stolen: its Note Off is sent, and its slot
//    takes the new note, whose Note On follows. Without killOnLimit it is
//    dropped.
// Every note cut or stolen also leaves the held table. `event` is rewritten in
// place by what is emitted (it ends as the last message sent). *limit is read
// at each comparison. sustainOn is accepted for the caller's symmetry and not
// consulted.
//
// Null pointers, tableSize <= 0 or a negative limit make the call a no-op.
template <int N>
void midiNoteOnQueueAdvanced(midievent& event, midiqueue<N>* out, int* limit, bool retrigger,
                             bool killOnLimit, [[maybe_unused]] bool sustainOn, noteinfo* active,
                             noteinfo* held, int* activeCount, int* heldCount, float& ageCounter,
                             int tableSize) {
    if (out == nullptr || limit == nullptr || active == nullptr || held == nullptr ||
        activeCount == nullptr || heldCount == nullptr || tableSize <= 0 || *limit < 0) {
        return;
    }
    notequeue_detail::ArrayTable activeTable(active, tableSize);
    notequeue_detail::ArrayTable heldTable(held, tableSize);
    notequeue_detail::AdmitNoteOn(event, *out, limit, retrigger, killOnLimit, activeTable,
                                  heldTable, activeCount, heldCount, ageCounter);
}

// The same admission over two NoteTables, whose lookups skip free slots: the
// same slots are chosen and the same messages emitted as with plain arrays of
// the same contents. With restrikeEndsFirst a forwarded retrigger is preceded
// by the note's own Note Off at the same offset.
template <int N, int S, bool ActiveAges, bool HeldAges>
void midiNoteOnQueueAdvanced(midievent& event, midiqueue<N>* out, int* limit, bool retrigger,
                             bool killOnLimit, [[maybe_unused]] bool sustainOn,
                             NoteTable<S, ActiveAges>& active, NoteTable<S, HeldAges>& held,
                             int* activeCount, int* heldCount, float& ageCounter,
                             bool restrikeEndsFirst = false) {
    if (out == nullptr || limit == nullptr || activeCount == nullptr || heldCount == nullptr ||
        *limit < 0) {
        return;
    }
    notequeue_detail::AdmitNoteOn(event, *out, limit, retrigger, killOnLimit, active, held,
                                  activeCount, heldCount, ageCounter, restrikeEndsFirst);
}

}  // namespace midi
}  // namespace vexa
