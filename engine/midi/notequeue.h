// Note On admission against the polyphony limit.
//
// Runs on the audio thread inside the host's processing call: no allocation,
// no locks (the caller serialises access to the tables and the queue), and
// only linear scans over the caller's fixed tables.
#pragma once

#include "engine/midi/midievent.h"
#include "engine/midi/midiqueue.h"
#include "engine/midi/noteinfo.h"

namespace vexa {
namespace midi {

namespace notequeue_detail {

// Ends the note in `slot` at the output. The received event is reused as the
// carrier, so the Note Off keeps its sample offset and pass-through fields.
template <int N>
inline void EmitNoteOff(midievent& event, midiqueue<N>& out, const noteinfo& slot) {
    event.SetMessage(static_cast<uint8_t>(0x80 | (slot.channel & 0x0F)),
                     static_cast<uint8_t>(slot.note & 0x7F), 0);
    out.Push(event);
}

// A note that ends at the output must not stay held, or the pedal release
// would send a second Note Off for it.
template <int N>
inline void EndActiveNote(midievent& event, midiqueue<N>& out, const noteinfo& slot,
                          noteinfo* held, int* heldCount, int tableSize) {
    EmitNoteOff(event, out, slot);
    RemoveNote(held, tableSize, heldCount, slot.channel, slot.note);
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
    using notequeue_detail::EndActiveNote;

    if (out == nullptr || limit == nullptr || active == nullptr || held == nullptr ||
        activeCount == nullptr || heldCount == nullptr || tableSize <= 0 || *limit < 0) {
        return;
    }

    const int ch = event.Status() & 0x0F;
    const int key = event.Data1() & 0x7F;
    const int vel = event.Data2() & 0x7F;

    if (*activeCount < *limit) {
        const int found = FindNote(active, tableSize, ch, key);
        if (found >= 0) {
            if (!retrigger) return;
            active[found].velocity = vel;
            active[found].age = NextNoteAge(ageCounter);
            out->Push(event);
        } else {
            const int slot = FindFreeSlot(active, tableSize);
            if (slot < 0) return;
            active[slot].Set(ch, key, vel, NextNoteAge(ageCounter));
            ++*activeCount;
            out->Push(event);
        }
        RescaleNoteAgesIfDue(active, tableSize, ageCounter);
        return;
    }

    if (retrigger) {
        const int found = FindNote(active, tableSize, ch, key);
        if (found >= 0) {
            active[found].velocity = vel;
            active[found].age = NextNoteAge(ageCounter);
            out->Push(event);
            RescaleNoteAgesIfDue(active, tableSize, ageCounter);
            return;
        }
    }

    if (!killOnLimit) return;

    // The limit may have been lowered since these notes were admitted. Each
    // pass removes one occupied slot, so this ends after at most tableSize
    // passes even if *activeCount has drifted from the table.
    while (*activeCount > *limit) {
        const int oldest = FindOldestNote(active, tableSize, ageCounter);
        if (oldest < 0) break;
        EndActiveNote(event, *out, active[oldest], held, heldCount, tableSize);
        active[oldest].Clear();
        --*activeCount;
    }

    const int victim = FindOldestNote(active, tableSize, ageCounter);
    if (victim < 0) return;
    EndActiveNote(event, *out, active[victim], held, heldCount, tableSize);
    active[victim].Set(ch, key, vel, NextNoteAge(ageCounter));
    event.SetMessage(static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(key),
                     static_cast<uint8_t>(vel));
    out->Push(event);
    RescaleNoteAgesIfDue(active, tableSize, ageCounter);
}

}  // namespace midi
}  // namespace vexa
