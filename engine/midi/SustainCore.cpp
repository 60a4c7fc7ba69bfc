// SPDX-License-Identifier: MIT
// The sustain rules: the block's events in order, the pedal holding Note
// Offs, the voice limit with stealing, learn, thru, Program Change, the
// release of held notes, the panic and the voice cuts.
#include "engine/midi/SustainCore.h"

#include "engine/midi/notequeue.h"

namespace vexa {
namespace midi {

namespace {

constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kProgramChange = 0xC0;
constexpr uint8_t kPitchBend = 0xE0;
constexpr uint8_t kAllSoundOff = 120;
constexpr uint8_t kPedalDownFrom = 64;

}  // namespace

void SustainCore::BeginBlock(int32_t frames, SustainSettings& settings, SustainChanges& changes) {
    // Set by resume, by a program switch with "sustain off on program
    // change", or by the panel's sustain button: at the very start of the
    // block, before anything the block brings.
    RunPendingRelease(0, settings, changes);
    lastFrame = frames > 1 ? frames - 1 : 0;
    earliest = 0;
}

bool SustainCore::HandleEvents(SustainSettings& settings, SustainChanges& changes,
                               ProgramRequest& request) {
    midievent event;
    while (input.Pop(event)) {
        // Written only when out of place: a store into the event just copied
        // would stall the copy that hands it on.
        const int32_t offset = event.deltaFrames;
        if (offset < earliest || offset > lastFrame) {
            event.deltaFrames = offset < earliest ? earliest : lastFrame;
        }
        earliest = event.deltaFrames;
        if (HandleEvent(event, settings, changes)) {
            request.program = event.Data1() & 0x7F;
            request.offset = event.deltaFrames;
            return true;
        }
    }
    return false;
}

bool SustainCore::HandleEvent(midievent& event, SustainSettings& settings,
                              SustainChanges& changes) {
    const uint8_t status = event.StatusByte();
    const uint8_t kind = status & 0xF0;
    const uint8_t channel = status & 0x0F;
    const uint8_t data1 = event.Data1() & 0x7F;
    const uint8_t data2 = event.Data2() & 0x7F;

    if (kind == kNoteOn && data2 > 0) {
        int limit = settings.voiceLimit;
        midiNoteOnQueueAdvanced<kQueueSize>(event, &output, &limit, true, settings.killOnLimit,
                                            settings.sustainOn, activeNotes, heldNotes,
                                            &activeCount, &heldCount, ageCounter);
        changes.Add(SustainChanges::kCounters);
        return false;
    }

    if (kind == kNoteOff || kind == kNoteOn) {
        if (!settings.sustainOn) {
            // Every active slot with this note ends, lowest first. A Note Off
            // for a note that never sounded at the output is not passed on.
            for (int slot = activeNotes.Find(channel, data1); slot >= 0;
                 slot = activeNotes.Find(channel, data1, slot + 1)) {
                activeNotes.Clear(slot);
                if (activeCount > 0) --activeCount;
                event.SetMessage(static_cast<uint8_t>(kNoteOff | channel), data1, 0);
                output.Push(event);
            }
        } else {
            const int active = activeNotes.Find(channel, data1);
            if (active >= 0 && heldNotes.Find(channel, data1) < 0) {
                // With the held table full the note is not remembered; it ends
                // with a later Note Off, the limit or a reset.
                const int freeSlot = heldNotes.FirstFree();
                if (freeSlot >= 0) {
                    heldNotes.Copy(freeSlot, activeNotes[active]);
                    ++heldCount;
                }
            }
        }
        changes.Add(SustainChanges::kCounters);
        return false;
    }

    if (kind == kControlChange) {
        if (settings.learnArmed) {
            // The learning message is consumed, whatever thru says.
            settings.learnArmed = false;
            settings.controller = data1;
            changes.Add(SustainChanges::kController);
            return false;
        }
        if (settings.disable || data1 != settings.controller) {
            PassOn(event, settings);
            return false;
        }
        const bool down = settings.invertPedal ? data2 < kPedalDownFrom : data2 >= kPedalDownFrom;
        if (down) {
            SetSustain(true, settings, changes);
        } else {
            EndSustain(event.deltaFrames, settings, changes);
        }
        return false;
    }

    if (kind == kProgramChange && settings.presets) return true;

    PassOn(event, settings);
    return false;
}

void SustainCore::PassOn(const midievent& event, const SustainSettings& settings) {
    if (settings.thru) output.Push(event);
}

void SustainCore::SetSustain(bool on, SustainSettings& settings, SustainChanges& changes) {
    if (settings.sustainOn == on) return;
    settings.sustainOn = on;
    changes.Add(SustainChanges::kSustain);
}

void SustainCore::RunPendingRelease(int32_t offset, SustainSettings& settings,
                                    SustainChanges& changes) {
    if (releasePending.exchange(false)) EndSustain(offset, settings, changes);
}

void SustainCore::EndSustain(int32_t offset, SustainSettings& settings, SustainChanges& changes) {
    ReleaseHeldNotes(offset);
    releasePending = false;
    // Turning the sustain off by itself releases nothing; the release above
    // is what ends the held notes.
    SetSustain(false, settings, changes);
    changes.Add(SustainChanges::kCounters);
}

void SustainCore::ReleaseHeldNotes(int32_t offset) {
    // Held slots in ascending order; each pass clears only its own held slot,
    // so the walk sees every one that was occupied when it began.
    for (int h = heldNotes.NextOccupied(0); h >= 0; h = heldNotes.NextOccupied(h + 1)) {
        const int32_t channel = heldNotes[h].channel;
        const int32_t note = heldNotes[h].note;
        if (note == -1) continue;
        output.Push(midievent::Create(static_cast<uint8_t>(kNoteOff | (channel & 0x0F)),
                                      static_cast<uint8_t>(note & 0x7F), 0, offset));
        // Keys still down but not held keep sounding; these end here.
        for (int a = activeNotes.Find(channel, note); a >= 0;
             a = activeNotes.Find(channel, note, a + 1)) {
            activeNotes.Clear(a);
            if (activeCount > 0) --activeCount;
        }
        heldNotes.Clear(h);
        if (heldCount > 0) --heldCount;
    }
}

void SustainCore::ReduceVoices(int limit, int32_t offset) {
    while (limit < activeCount) {
        const int oldest = activeNotes.Oldest(ageCounter);
        if (oldest < 0) break;
        const noteinfo& slot = activeNotes[oldest];
        output.Push(midievent::Create(static_cast<uint8_t>(kNoteOff | (slot.channel & 0x0F)),
                                      static_cast<uint8_t>(slot.note & 0x7F), 0, offset));
        heldNotes.Remove(slot.channel, slot.note, &heldCount);
        activeNotes.Clear(oldest);
        --activeCount;
    }
}

void SustainCore::ChangeVoiceLimit(int previous, int limit, int32_t offset,
                                   SustainChanges& changes) {
    if (limit < previous && limit < activeCount) {
        ReduceVoices(limit, offset);
        changes.Add(SustainChanges::kCounters);
    }
}

void SustainCore::Panic(SustainSettings& settings, SustainChanges& changes) {
    EndSustain(0, settings, changes);
    for (uint8_t channel = 0; channel < 16; ++channel) {
        output.Push(
            midievent::Create(static_cast<uint8_t>(kControlChange | channel), kAllSoundOff, 0));
        output.Push(midievent::Create(static_cast<uint8_t>(kPitchBend | channel), 0, 64));
    }
}

void SustainCore::SwitchProgram(int previousLimit, SustainSettings& next, int32_t offset,
                                SustainChanges& changes) {
    // The cut is not counted as a change of its own: the switch already
    // says that everything may have changed.
    if (next.voiceLimit < previousLimit && next.voiceLimit < activeCount) {
        ReduceVoices(next.voiceLimit, offset);
    }
    // Read from the new program: its own choice decides.
    if (next.sustainOffOnProgramChange && next.sustainOn) releasePending = true;
    next.learnArmed = false;
    changes.program = true;
}

bool SustainCore::CountersMatchTables() const {
    int active = 0;
    int held = 0;
    for (int i = 0; i < kNoteSlots; ++i) {
        active += !activeNotes[i].IsFree();
        held += !heldNotes[i].IsFree();
    }
    return active == activeCount && held == heldCount && activeNotes.IndexMatchesSlots() &&
           heldNotes.IndexMatchesSlots();
}

}  // namespace midi
}  // namespace vexa
