// SPDX-License-Identifier: MIT
// The sustain rules: the block's events in order, the pedal holding Note
// Offs, the voice limit with stealing, learn, thru, Program Change, the
// release of held notes, the panic and the voice cuts; and the pedal
// options: keys that outlive the pedal, the middle pedal, a pedal per
// channel, release velocities, and the All Notes Off family.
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
constexpr uint8_t kSostenuto = 66;
constexpr uint8_t kAllSoundOff = 120;
constexpr uint8_t kResetAllControllers = 121;
constexpr uint8_t kAllNotesOff = 123;
constexpr uint8_t kPedalDownFrom = 64;

uint16_t ChannelBit(int channel) {
    return static_cast<uint16_t>(1u << (channel & 0x0F));
}

}  // namespace

void SustainCore::BeginBlock(int32_t frames, SustainSettings& settings, SustainChanges& changes) {
    // Set by resume, by a program switch with "sustain off on program
    // change", or by the panel's sustain button: at the very start of the
    // block, before anything the block brings.
    RunPendingRelease(0, settings, changes);
    lastFrame = frames > 1 ? frames - 1 : 0;
    earliest = 0;
}

// Inlined into the block's loop, the one place that meets every event.
[[gnu::always_inline]] inline bool SustainCore::Dispatch(midievent& event,
                                                         SustainSettings& settings,
                                                         SustainChanges& changes,
                                                         bool keysUnique) {
    const uint8_t status = event.StatusByte();
    const uint8_t kind = status & 0xF0;
    const uint8_t channel = status & 0x0F;
    const uint8_t data1 = event.Data1() & 0x7F;
    const uint8_t data2 = event.Data2() & 0x7F;

    if (kind == kNoteOn && data2 > 0) {
        HandleNoteOn(event, channel, data1, settings, changes, keysUnique);
        return false;
    }
    if (kind == kNoteOff || kind == kNoteOn) {
        HandleNoteOff(event, channel, data1, kind == kNoteOff ? data2 : 0, settings, changes,
                      keysUnique);
        return false;
    }
    if (kind == kControlChange) {
        HandleControlChange(event, channel, data1, data2, settings, changes);
        return false;
    }
    if (kind == kProgramChange && settings.presets) return true;

    PassOn(event, settings);
    return false;
}

[[gnu::always_inline]] inline void SustainCore::HandleNoteOn(midievent& event, uint8_t channel,
                                                             uint8_t note,
                                                             const SustainSettings& settings,
                                                             SustainChanges& changes,
                                                             bool keysUnique) {
    keysDown.Set(channel, note);
    // A note begun now is not one the middle pedal captured, whatever a
    // note of the same key that ended earlier was.
    if (settings.sostenuto && activeNotes.Find(channel, note) < 0) {
        sostenutoHeld.Clear(channel, note);
    }
    // The Note Offs a Note On may set off (a steal, a trim) are ours and
    // carry it as their carrier: no release velocity in either field.
    // Written only if not 0 already (a write right before the event is
    // copied out would make the copy wait).
    if (settings.keepReleaseVelocity && event.noteOffVelocity != 0) event.noteOffVelocity = 0;
    int limit = settings.voiceLimit;
    if (limit >= 0) {
        if (keysUnique && activeCount <= limit) {
            AdmitUniqueNoteOn(event, channel, note, limit, settings);
        } else {
            AdmitNoteOn(event, limit, settings);
        }
    }
    changes.Add(SustainChanges::kCounters);
}

// notequeue.h's admission, out of the block's loop: the general case is rare.
[[gnu::noinline]] void SustainCore::AdmitNoteOn(midievent& event, int limit,
                                                const SustainSettings& settings) {
    notequeue_detail::AdmitNoteOn(event, output, &limit, true, settings.killOnLimit, activeNotes,
                                  heldNotes, &activeCount, &heldCount, ageCounter,
                                  settings.keysSurviveUp);
}

// notequeue.h's admission (retriggering) for tables whose keys are unique and
// a count not over the limit: the same choices, each key looked up once.
[[gnu::always_inline]] inline void SustainCore::AdmitUniqueNoteOn(midievent& event,
                                                                  uint8_t channel, uint8_t note,
                                                                  int limit,
                                                                  const SustainSettings& settings) {
    const int key = ActiveTable::KeyOf(channel, note);
    const uint8_t velocity = event.Data2() & 0x7F;
    const int found = activeNotes.FindKey(key);
    if (found >= 0) {
        activeNotes.Refresh(found, velocity, NextNoteAge(ageCounter));
        notequeue_detail::ForwardRestrike(event, output, settings.keysSurviveUp);
    } else if (activeCount < limit) {
        const int slot = activeNotes.FirstFree();
        if (slot < 0) return;
        activeNotes.SetFree(slot, key, channel, note, velocity, NextNoteAge(ageCounter));
        ++activeCount;
        output.Push(event);
    } else {
        // At the limit: the oldest note is stolen, its Note Off carried by
        // the event, and its slot takes the new note.
        if (!settings.killOnLimit) return;
        const int victim = activeNotes.Oldest(ageCounter);
        if (victim < 0) return;
        const int32_t oldChannel = activeNotes[victim].channel;
        const int32_t oldNote = activeNotes[victim].note;
        const int oldKey = ActiveTable::KeyOf(oldChannel, oldNote);
        // Each message is copied out first and then rewritten where it
        // waits: a whole-event copy right after byte writes to the event
        // would wait for them.
        if (midievent* off = output.Emplace()) {
            *off = event;
            off->SetMessage(static_cast<uint8_t>(kNoteOff | oldChannel),
                            static_cast<uint8_t>(oldNote), 0);
        }
        const int held = heldNotes.FindKey(oldKey);
        if (held >= 0) {
            heldNotes.ClearKey(held, oldKey);
            if (heldCount > 0) --heldCount;
        }
        activeNotes.ClearKey(victim, oldKey);
        activeNotes.SetFree(victim, key, channel, note, velocity, NextNoteAge(ageCounter));
        if (midievent* on = output.Emplace()) {
            *on = event;
            on->SetMessage(static_cast<uint8_t>(kNoteOn | channel), note, velocity);
        }
        // The event ends as the last message sent, as the general path
        // leaves it.
        event.SetMessage(static_cast<uint8_t>(kNoteOn | channel), note, velocity);
    }
    activeNotes.RescaleIfDue(ageCounter);
}

// Inlined into HandleNoteOff, which meets it at every Note Off under the pedal.
[[gnu::always_inline]] inline void SustainCore::HoldNoteOff(uint8_t channel, uint8_t note,
                                                            uint8_t velocity, bool unique) {
    const int key = ActiveTable::KeyOf(channel, note);
    const int active = unique ? activeNotes.FindKey(key) : activeNotes.Find(channel, note);
    if (active < 0) return;
    // The held slot keeps the release velocity of the latest Note Off, for
    // the Note Off that ends it.
    const int held = unique ? heldNotes.FindKey(key) : heldNotes.Find(channel, note);
    if (held >= 0) {
        heldNotes.SetVelocity(held, velocity);
        return;
    }
    // With the held table full the note is not remembered; it ends with a
    // later Note Off, the limit or a reset.
    const int freeSlot = heldNotes.FirstFree();
    if (freeSlot < 0) return;
    if (unique) {
        heldNotes.SetFree(freeSlot, key, channel, note, velocity, activeNotes[active].age);
    } else {
        heldNotes.Set(freeSlot, channel, note, velocity, activeNotes[active].age);
    }
    ++heldCount;
}

[[gnu::always_inline]] inline void SustainCore::HandleNoteOff(midievent& event, uint8_t channel,
                                                              uint8_t note, uint8_t velocity,
                                                              SustainSettings& settings,
                                                              SustainChanges& changes,
                                                              bool keysUnique) {
    keysDown.Clear(channel, note);
    // Without a pedal per channel or the middle pedal, the one sustain
    // decides, as it did before either existed.
    const bool held = settings.pedalPerChannel || settings.sostenuto
                          ? HoldsNoteOff(channel, note, settings)
                          : settings.sustainOn;
    if (!held) {
        // Every active slot with this note ends, lowest first (clearing the
        // lowest makes the next one the lowest). A Note Off for a note that
        // never sounded at the output is not passed on.
        const bool keepVelocity = settings.keepReleaseVelocity;
        const uint8_t sent = keepVelocity ? velocity : 0;
        const uint8_t status = static_cast<uint8_t>(kNoteOff | channel);
        const int key = ActiveTable::KeyOf(channel, note);
        int slot = keysUnique ? activeNotes.FindKey(key) : activeNotes.Find(channel, note);
        if (slot < 0) {
            changes.Add(SustainChanges::kCounters);
            return;
        }
        do {
            if (keysUnique) {
                activeNotes.ClearKey(slot, key);
            } else {
                activeNotes.Clear(slot);
            }
            if (activeCount > 0) --activeCount;
            // Copied out, then rewritten where it waits (see the steal).
            if (midievent* off = output.Emplace()) {
                *off = event;
                off->SetMessage(status, note, sent);
                if (keepVelocity) off->noteOffVelocity = sent;
            }
            slot = keysUnique ? -1 : activeNotes.Find(channel, note, slot + 1);
        } while (slot >= 0);
        // The event ends as the Note Off it sent.
        event.SetMessage(status, note, sent);
        if (keepVelocity) event.noteOffVelocity = sent;
    } else {
        HoldNoteOff(channel, note, velocity, keysUnique);
    }
    changes.Add(SustainChanges::kCounters);
}

[[gnu::always_inline]] inline void SustainCore::HandleControlChange(
    const midievent& event, uint8_t channel, uint8_t controller, uint8_t value,
    SustainSettings& settings, SustainChanges& changes) {
    if (settings.learnArmed) {
        // The learning message is consumed, whatever thru says.
        settings.learnArmed = false;
        settings.controller = controller;
        changes.Add(SustainChanges::kController);
        return;
    }
    // Disabled, no controller is a pedal, the options' ones neither.
    if (settings.disable) {
        PassOn(event, settings);
        return;
    }
    if (controller != settings.controller) {
        const bool optionControllers = settings.sostenuto || settings.allNotesOffFlush;
        if (!optionControllers ||
            !HandleOptionController(event, channel, controller, value, settings, changes)) {
            PassOn(event, settings);
        }
        return;
    }
    const bool down = settings.invertPedal ? value < kPedalDownFrom : value >= kPedalDownFrom;
    if (settings.pedalPerChannel) {
        ChannelPedal(channel, down, event.deltaFrames, settings, changes);
    } else if (down) {
        pedalChannels = kAllChannels;
        SetSustain(true, settings, changes);
    } else {
        EndSustain(event.deltaFrames, settings, changes);
    }
}

bool SustainCore::HandleEvents(SustainSettings& settings, SustainChanges& changes,
                               ProgramRequest& request) {
    // Each event is handled where it lies in the input queue: what it sends
    // is the only copy made of it. Nothing the rules do touches the input
    // queue, `earliest` or `lastFrame`, so the loop keeps them in locals and
    // the queue moves on once, when it ends.
    midievent* const first = input.Waiting();
    midievent* const end = first + input.Count();
    const int32_t last = lastFrame;
    int32_t floor = earliest;
    // What the rules write keeps each key in one slot, so what held before
    // the first event holds for the whole loop.
    const bool keysUnique = KeysUnique();
    for (midievent* event = first; event != end; ++event) {
        // Never before the event handled last (which is never after the
        // block's last frame), nor after that frame. Written only when it
        // changes: the event is read whole right after, and a load over a
        // store still in flight waits for it.
        int32_t offset = event->deltaFrames;
        if (offset < floor || offset > last) {
            offset = offset < floor ? floor : last;
            event->deltaFrames = offset;
        }
        floor = offset;
        if (Dispatch(*event, settings, changes, keysUnique)) {
            request.program = event->Data1() & 0x7F;
            request.offset = event->deltaFrames;
            earliest = floor;
            input.DropFront(static_cast<int>(event - first) + 1);
            return true;
        }
    }
    earliest = floor;
    input.DropFront(static_cast<int>(end - first));
    return false;
}

bool SustainCore::HandleEvent(midievent& event, SustainSettings& settings,
                              SustainChanges& changes) {
    return Dispatch(event, settings, changes, KeysUnique());
}

void SustainCore::PassOn(const midievent& event, const SustainSettings& settings) {
    if (settings.thru) output.Push(event);
}

// Inlined into the release walks, of which one runs at every pedal-up.
// Every field of a Note Off we send for a held note, written once where it
// waits, as midievent() with the message would leave it.
[[gnu::always_inline]] inline void WriteHeldNoteOff(midievent& off, int32_t channel, int32_t note,
                                                    uint8_t velocity, int32_t offset) {
    off.type = kMidiEventType;
    off.byteSize = kMidiEventByteSize;
    off.deltaFrames = offset;
    off.flags = 0;
    off.noteLength = 0;
    off.noteOffset = 0;
    off.midiData[0] = static_cast<uint8_t>(kNoteOff | (channel & 0x0F));
    off.midiData[1] = static_cast<uint8_t>(note & 0x7F);
    off.midiData[2] = velocity;
    off.midiData[3] = 0;
    off.detune = 0;
    off.noteOffVelocity = velocity;
    off.reserved[0] = 0;
    off.reserved[1] = 0;
}

// Inlined into the release walks, of which one runs at every pedal-up.
[[gnu::always_inline]] inline void SustainCore::EndHeldNote(int slot, int32_t offset,
                                                            bool releaseVelocity,
                                                            bool keysUnique) {
    const int32_t channel = heldNotes[slot].channel;
    const int32_t note = heldNotes[slot].note;
    const uint8_t velocity =
        releaseVelocity ? static_cast<uint8_t>(heldNotes[slot].velocity & 0x7F) : 0;
    // Built where it waits in the output queue (dropped when full, as Push).
    if (midievent* off = output.Emplace()) WriteHeldNoteOff(*off, channel, note, velocity, offset);
    // Keys still down but not held keep sounding; these end here.
    if (keysUnique) {
        const int key = ActiveTable::KeyOf(channel, note);
        const int a = activeNotes.FindKey(key);
        if (a >= 0) {
            activeNotes.ClearKey(a, key);
            if (activeCount > 0) --activeCount;
        }
        heldNotes.ClearKey(slot, key);
    } else {
        for (int a = activeNotes.Find(channel, note); a >= 0;
             a = activeNotes.Find(channel, note, a + 1)) {
            activeNotes.Clear(a);
            if (activeCount > 0) --activeCount;
        }
        heldNotes.Clear(slot);
    }
    if (heldCount > 0) --heldCount;
    // Captures only count while the middle pedal is down somewhere.
    if (sostenutoChannels != 0) sostenutoHeld.Clear(channel, note);
}

bool SustainCore::HoldsNoteOff(int channel, int note, const SustainSettings& settings) {
    if (SustainHolds(channel, settings)) return true;
    return settings.sostenuto && SostenutoHolds(channel, note);
}

bool SustainCore::SustainHolds(int channel, const SustainSettings& settings) {
    if (!settings.pedalPerChannel) return settings.sustainOn;
    return ((PedalChannels(settings) >> channel) & 1u) != 0;
}

uint16_t SustainCore::PedalChannels(const SustainSettings& settings) {
    if (!settings.sustainOn) {
        pedalChannels = 0;
    } else if (pedalChannels == 0) {
        pedalChannels = kAllChannels;
    }
    return pedalChannels;
}

void SustainCore::ChannelPedal(uint8_t channel, bool down, int32_t offset,
                               SustainSettings& settings, SustainChanges& changes) {
    uint16_t pedals = PedalChannels(settings);
    if (down) {
        pedals |= ChannelBit(channel);
    } else {
        // This channel's notes only; a release the owner asked for stays
        // pending, as it concerns every channel.
        Release(offset, SustainRelease(settings, channel));
        pedals &= static_cast<uint16_t>(~ChannelBit(channel));
        changes.Add(SustainChanges::kCounters);
    }
    pedalChannels = pedals;
    SetSustain(pedals != 0, settings, changes);
}

bool SustainCore::HandleOptionController(const midievent& event, uint8_t channel,
                                         uint8_t controller, uint8_t value,
                                         SustainSettings& settings, SustainChanges& changes) {
    const int32_t offset = event.deltaFrames;
    const uint16_t pedalsOfTheMessage =
        settings.pedalPerChannel ? ChannelBit(channel) : kAllChannels;
    if (controller == kSostenuto) {
        if (!settings.sostenuto) return false;
        // Consumed, as the sustaining controller is.
        if (value >= kPedalDownFrom) {
            CaptureSostenuto(pedalsOfTheMessage);
        } else {
            LiftSostenuto(pedalsOfTheMessage, offset, settings, changes);
        }
        return true;
    }
    if (!settings.allNotesOffFlush) return false;
    if (controller == kAllSoundOff || controller == kAllNotesOff) {
        FlushChannel(channel, offset, settings, changes);
    } else if (controller == kResetAllControllers) {
        // The pedals are controllers too: both come up, the sustain first,
        // so that what the middle pedal held ends with it.
        if (settings.pedalPerChannel) {
            ChannelPedal(channel, false, offset, settings, changes);
        } else {
            EndSustain(offset, settings, changes);
        }
        if (settings.sostenuto) LiftSostenuto(pedalsOfTheMessage, offset, settings, changes);
    } else {
        return false;
    }
    // The message itself follows the Note Offs it caused, at its own offset,
    // whatever thru says: the synth behind us must hear it.
    output.Push(event);
    return true;
}

void SustainCore::CaptureSostenuto(uint16_t channels) {
    // Only where the pedal goes down: a pedal that keeps sending values
    // while down captures nothing more.
    const uint16_t newly = channels & static_cast<uint16_t>(~sostenutoChannels);
    if (newly == 0) return;
    for (int channel = 0; channel < NoteBits::kChannels; ++channel) {
        if ((newly >> channel) & 1u) sostenutoHeld.ClearChannel(channel);
    }
    for (int a = activeNotes.NextOccupied(0); a >= 0; a = activeNotes.NextOccupied(a + 1)) {
        const int32_t channel = activeNotes[a].channel;
        const int32_t note = activeNotes[a].note;
        if (((newly >> (channel & 0x0F)) & 1u) && keysDown.Test(channel, note)) {
            sostenutoHeld.Set(channel, note);
        }
    }
    sostenutoChannels |= newly;
}

void SustainCore::LiftSostenuto(uint16_t channels, int32_t offset,
                                const SustainSettings& settings, SustainChanges& changes) {
    const uint16_t ending = channels & sostenutoChannels;
    if (ending == 0) return;
    sostenutoChannels &= static_cast<uint16_t>(~ending);
    const bool keysUnique = KeysUnique();
    for (int h = heldNotes.NextOccupied(0); h >= 0; h = heldNotes.NextOccupied(h + 1)) {
        const int32_t channel = heldNotes[h].channel;
        const int32_t note = heldNotes[h].note;
        if (!((ending >> (channel & 0x0F)) & 1u) || !sostenutoHeld.Test(channel, note)) continue;
        // Held by both pedals: the sustain holds it on.
        if (SustainHolds(channel, settings)) continue;
        if (settings.keysSurviveUp && keysDown.Test(channel, note)) {
            heldNotes.Clear(h);
            if (heldCount > 0) --heldCount;
            continue;
        }
        EndHeldNote(h, offset, settings.keepReleaseVelocity, keysUnique);
    }
    for (int channel = 0; channel < NoteBits::kChannels; ++channel) {
        if ((ending >> channel) & 1u) sostenutoHeld.ClearChannel(channel);
    }
    changes.Add(SustainChanges::kCounters);
}

void SustainCore::DropSostenuto(const SustainSettings& settings, int32_t offset,
                                SustainChanges& changes) {
    if (!settings.sostenuto && sostenutoChannels != 0) {
        LiftSostenuto(kAllChannels, offset, settings, changes);
    }
}

void SustainCore::FlushChannel(uint8_t channel, int32_t offset, const SustainSettings& settings,
                               SustainChanges& changes) {
    // The held notes' Note Offs, owed since their keys came up ...
    const bool keysUnique = KeysUnique();
    for (int h = heldNotes.NextOccupied(0); h >= 0; h = heldNotes.NextOccupied(h + 1)) {
        if (heldNotes[h].channel == channel)
            EndHeldNote(h, offset, settings.keepReleaseVelocity, keysUnique);
    }
    // ... and the notes whose keys are down are forgotten without one: the
    // message ends them at the synth, and their keys' Note Offs, if they
    // still come, find nothing to end.
    for (int a = activeNotes.NextOccupied(0); a >= 0; a = activeNotes.NextOccupied(a + 1)) {
        if (activeNotes[a].channel != channel) continue;
        activeNotes.Clear(a);
        if (activeCount > 0) --activeCount;
    }
    keysDown.ClearChannel(channel);
    sostenutoHeld.ClearChannel(channel);
    changes.Add(SustainChanges::kCounters);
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

SustainCore::ReleaseRule SustainCore::SustainRelease(const SustainSettings& settings,
                                                     int channel) {
    ReleaseRule rule;
    rule.channel = channel;
    rule.keepKeysDown = settings.keysSurviveUp;
    rule.keepSostenuto = settings.sostenuto;
    rule.releaseVelocity = settings.keepReleaseVelocity;
    return rule;
}

void SustainCore::EndSustain(int32_t offset, SustainSettings& settings, SustainChanges& changes) {
    Release(offset, SustainRelease(settings));
    pedalChannels = 0;
    releasePending = false;
    // Turning the sustain off by itself releases nothing; the release above
    // is what ends the held notes.
    SetSustain(false, settings, changes);
    changes.Add(SustainChanges::kCounters);
}

void SustainCore::ReleaseHeldNotes(int32_t offset) {
    Release(offset, ReleaseRule());
}

void SustainCore::Release(int32_t offset, const ReleaseRule& rule) {
    const bool everyNote = rule.channel < 0 && !rule.keepSostenuto && !rule.keepKeysDown;
    // The walk's writes keep each key in one slot: read once.
    const bool keysUnique = KeysUnique();
    if (everyNote && keysUnique) {
        ReleaseEveryNote(offset, rule.releaseVelocity);
        return;
    }
    // Held slots in ascending order; each pass clears only its own held slot,
    // so the walk sees every one that was occupied when it began.
    for (int h = heldNotes.NextOccupied(0); h >= 0; h = heldNotes.NextOccupied(h + 1)) {
        const int32_t channel = heldNotes[h].channel;
        const int32_t note = heldNotes[h].note;
        if (note == -1) continue;
        if (!everyNote) {
            if (rule.channel >= 0 && channel != rule.channel) continue;
            if (rule.keepSostenuto && SostenutoHolds(channel & 0x0F, note)) continue;
            if (rule.keepKeysDown && keysDown.Test(channel, note)) {
                // Struck again and still down: no longer held, it ends with
                // its key, as on a piano.
                heldNotes.Clear(h);
                if (heldCount > 0) --heldCount;
                continue;
            }
        }
        EndHeldNote(h, offset, rule.releaseVelocity, keysUnique);
    }
}

// Release's walk when every held note ends and each key has one slot: the
// same Note Offs in the same order, the held table emptied in one sweep.
void SustainCore::ReleaseEveryNote(int32_t offset, bool releaseVelocity) {
    const bool sostenutoDown = sostenutoChannels != 0;
    const int released = heldNotes.Drain([&](int h, int key) {
        const noteinfo& held = heldNotes[h];
        const uint8_t velocity = releaseVelocity ? static_cast<uint8_t>(held.velocity & 0x7F) : 0;
        if (midievent* off = output.Emplace())
            WriteHeldNoteOff(*off, held.channel, held.note, velocity, offset);
        const int active = activeNotes.FindKey(key);
        if (active >= 0) {
            activeNotes.ClearKey(active, key);
            if (activeCount > 0) --activeCount;
        }
        if (sostenutoDown) sostenutoHeld.Clear(held.channel, held.note);
    });
    heldCount = heldCount > released ? heldCount - released : 0;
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
    ReleaseHeldNotes(0);
    sostenutoChannels = 0;
    sostenutoHeld.ClearAll();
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
    // A program without the middle pedal lets go of what it held; counted
    // with the switch, as the cut is.
    SustainChanges dropped;
    DropSostenuto(next, offset, dropped);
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
