// SPDX-License-Identifier: MIT
// The per-block MIDI work: events in, sustain, voice limit, learn, thru and
// program change, the panic, and the events out; plus the audio pass-through
// and the suspend/resume states.
#include <cstddef>
#include <cstring>

#include "engine/ParameterScale.h"
#include "engine/VSTPlugin.h"
#include "engine/midi/notequeue.h"

using vexa::midi::midievent;
using vexa::threading::SLockGuard;

namespace {

constexpr int kAudioChannels = 2;

constexpr uint8_t kNoteOff = 0x80;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kProgramChange = 0xC0;
constexpr uint8_t kPitchBend = 0xE0;
constexpr uint8_t kAllSoundOff = 120;

}  // namespace

// ---------------------------------------------------------------------------
// Events in.

VstInt32 VSTPlugin::processEvents(VstEvents* events) {
    if (!events) return 0;
    const VstInt32 count = events->numEvents;
    // Hosts allocate the list with as many entries as it carries, past the
    // two that VstEvents declares: the entries are read from the list's own
    // memory, not through the declared array, whose bound they exceed.
    const VstEvent* const* entries = VstEventEntries(events);
    for (VstInt32 i = 0; i < count; ++i) {
        // A full queue drops every further event, so there is nothing left
        // to read; this also bounds the work for an overlong list.
        if (inputQueue.IsFull()) break;
        const VstEvent* event = entries[i];
        // The type alone says what the record is. Hosts hand over whole
        // VstMidiEvent records but disagree on byteSize: 24 counts what
        // follows the first two fields, and Carla, Ardour and JUCE-based
        // hosts put the whole record's 32 there.
        if (!event || event->type != kVstMidiType) continue;
        inputQueue.Push(midievent::FromHost(*reinterpret_cast<const VstMidiEvent*>(event)));
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The two processing entries.

void VSTPlugin::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (IsSuspended()) return;
    blockFrames = sampleFrames;
    midiPreProcess();
    midiInProcess();
    CopyAudio(inputs, outputs, sampleFrames, false);
    midiPostProcess();
}

void VSTPlugin::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (IsSuspended()) return;
    blockFrames = sampleFrames;
    midiPreProcess();
    midiInProcess();
    CopyAudio(inputs, outputs, sampleFrames, true);
    midiPostProcess();
}

void VSTPlugin::CopyAudio(float** inputs, float** outputs, VstInt32 sampleFrames, bool accumulate) {
    // A missing buffer or channel leaves that output alone; the MIDI of the
    // block is processed regardless.
    if (!inputs || !outputs || sampleFrames <= 0) return;
    const size_t frames = static_cast<size_t>(sampleFrames);
    for (int c = 0; c < kAudioChannels; ++c) {
        const float* in = inputs[c];
        float* out = outputs[c];
        if (!in || !out) continue;
        if (accumulate) {
            for (size_t i = 0; i < frames; ++i) out[i] += in[i];
        } else if (out != in) {
            std::memmove(out, in, sizeof(float) * frames);
        }
    }
}

// ---------------------------------------------------------------------------
// The block's MIDI.

// Hosts write what we hand back into a stream that refuses an event earlier
// than the one before it (JACK), and then lose the rest of the block. So every
// list leaves in time order, inside the block:
// - the block's events are handled in the order they came, each at its own
//   offset, clamped into the block and never before the one handled before
//   it (a careless host's order is kept, so no note's Off overtakes its On);
// - whatever answers an event of the block (a pedal-up's releases, a steal,
//   a program switch's cut) takes that event's offset;
// - whatever happened outside the block (the release after resume, the
//   panel's sustain button, a program switch, a panic or a voice cut from
//   another thread) sits at offset 0, ahead of the block's own events: it
//   is either handled first here, or already waiting in the output queue
//   when the block's events are handled. What another thread pushes while
//   the block is under way waits for the next block's flush.

void VSTPlugin::midiInProcess() {
    if (inputQueue.IsEmpty() && !releasePending) return;

    RefreshMarks marks;
    {
        SLockGuard guard(noteLock);
        // Set by resume, by a program switch with "sustain off on program
        // change", or by the panel's sustain button: at the very start of
        // the block, before anything the block brings.
        RunPendingRelease(0, marks);

        const int32_t lastFrame = blockFrames > 1 ? blockFrames - 1 : 0;
        int32_t earliest = 0;
        midievent event;
        while (inputQueue.Pop(event)) {
            // Written only when out of place: a store into the event just
            // copied would stall the copy that hands it on.
            const int32_t offset = event.deltaFrames;
            if (offset < earliest || offset > lastFrame) {
                event.deltaFrames = offset < earliest ? earliest : lastFrame;
            }
            earliest = event.deltaFrames;
            HandleEvent(event, marks);
        }
        blockOutputEnd = outputQueue.Count();
    }
    PostMarks(marks);
}

void VSTPlugin::RunPendingRelease(int32_t offset, RefreshMarks& marks) {
    if (releasePending.exchange(false)) EndSustain(offset, marks);
}

void VSTPlugin::EndSustain(int32_t offset, RefreshMarks& marks) {
    ReleaseHeldNotes(offset);
    releasePending = false;
    ApplyParameter(kSustain, 0.0f, marks);
    marks.Add(kCountersChanged);
}

void VSTPlugin::HandleEvent(midievent& event, RefreshMarks& marks) {
    const uint8_t status = event.Status();
    const uint8_t kind = status & 0xF0;
    const uint8_t channel = status & 0x0F;
    const uint8_t data1 = event.Data1() & 0x7F;
    const uint8_t data2 = event.Data2() & 0x7F;

    if (kind == kNoteOn && data2 > 0) {
        int limit = CurrentProgram().VoiceLimit();
        vexa::midi::midiNoteOnQueueAdvanced<kQueueSize>(
            event, &outputQueue, &limit, true, IsParameterOn(kKillOnLimit),
            IsParameterOn(kSustain), activeNotes, heldNotes, &activeCount, &heldCount, ageCounter);
        marks.Add(kCountersChanged);
        return;
    }

    if (kind == kNoteOff || kind == kNoteOn) {
        if (!IsParameterOn(kSustain)) {
            // Every active slot with this note ends, lowest first. A Note Off
            // for a note that never sounded at the output is not passed on.
            for (int slot = activeNotes.Find(channel, data1); slot >= 0;
                 slot = activeNotes.Find(channel, data1, slot + 1)) {
                activeNotes.Clear(slot);
                if (activeCount > 0) --activeCount;
                event.SetMessage(static_cast<uint8_t>(kNoteOff | channel), data1, 0);
                outputQueue.Push(event);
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
        marks.Add(kCountersChanged);
        return;
    }

    if (kind == kControlChange) {
        if (midiLearnArmed.load(std::memory_order_relaxed) && midiLearnArmed.exchange(false)) {
            ApplyParameter(kCcNumber, static_cast<float>(data1) * parameter_scale::kControllerStep,
                           marks);
            return;
        }
        if (IsParameterOn(kDisable) || data1 != CurrentProgram().Controller()) {
            PassOn(event);
            return;
        }
        const bool down = IsParameterOn(kInvertPedal) ? data2 < 64 : data2 >= 64;
        if (down) {
            ApplyParameter(kSustain, 1.0f, marks);
        } else {
            EndSustain(event.deltaFrames, marks);
        }
        return;
    }

    if (kind == kProgramChange && IsParameterOn(kPresets)) {
        ApplyProgram(data1, marks, event.deltaFrames);
        // A switch that turns the sustain off releases at its own offset,
        // not at the next block's start.
        RunPendingRelease(event.deltaFrames, marks);
        return;
    }

    PassOn(event);
}

void VSTPlugin::PassOn(const midievent& event) {
    if (IsParameterOn(kMidiThru)) outputQueue.Push(event);
}

void VSTPlugin::ReleaseHeldNotes(int32_t offset) {
    // Held slots in ascending order; each pass clears only its own held slot,
    // so the walk sees every one that was occupied when it began.
    for (int h = heldNotes.NextOccupied(0); h >= 0; h = heldNotes.NextOccupied(h + 1)) {
        const int32_t channel = heldNotes[h].channel;
        const int32_t note = heldNotes[h].note;
        if (note == -1) continue;
        outputQueue.Push(midievent::Create(static_cast<uint8_t>(kNoteOff | (channel & 0x0F)),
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

void VSTPlugin::ReduceVoices(int limit, int32_t offset) {
    while (limit < activeCount) {
        const int oldest = activeNotes.Oldest(ageCounter);
        if (oldest < 0) break;
        const vexa::midi::noteinfo& slot = activeNotes[oldest];
        outputQueue.Push(midievent::Create(static_cast<uint8_t>(kNoteOff | (slot.channel & 0x0F)),
                                           static_cast<uint8_t>(slot.note & 0x7F), 0, offset));
        heldNotes.Remove(slot.channel, slot.note, &heldCount);
        activeNotes.Clear(oldest);
        --activeCount;
    }
}

void VSTPlugin::Panic(RefreshMarks& marks) {
    EndSustain(0, marks);
    for (uint8_t channel = 0; channel < 16; ++channel) {
        outputQueue.Push(
            midievent::Create(static_cast<uint8_t>(kControlChange | channel), kAllSoundOff, 0));
        outputQueue.Push(midievent::Create(static_cast<uint8_t>(kPitchBend | channel), 0, 64));
    }
}

// ---------------------------------------------------------------------------
// Events out.

void VSTPlugin::midiPostProcess() {
    VstInt32 taken = 0;
    {
        SLockGuard guard(noteLock);
        // Only what was waiting when the block's events had been handled:
        // anything pushed since (at offset 0) would land behind later
        // offsets, so it opens the next block instead.
        const int ready = blockOutputEnd >= 0 && blockOutputEnd < kQueueSize ? blockOutputEnd
                                                                             : kQueueSize;
        blockOutputEnd = -1;
        midievent event;
        while (taken < ready && outputQueue.Pop(event)) {
            event.ToHost(outgoingStorage[taken]);
            // The documented size, whatever a host put in what we pass on.
            outgoingStorage[taken].byteSize = kVstMidiEventByteSize;
            outgoing.events[taken] = reinterpret_cast<VstEvent*>(&outgoingStorage[taken]);
            ++taken;
        }
    }
    if (taken == 0) return;
    outgoing.numEvents = taken;
    outgoing.reserved = 0;
    sendVstEventsToHost(reinterpret_cast<VstEvents*>(&outgoing));
}

// ---------------------------------------------------------------------------
// States.

void VSTPlugin::suspend() {
    SPlugin::suspend();
    // The note tables stay as they are: the first block after resume releases
    // what is still held, and a key that was down across the suspend still
    // gets its Note Off through when it comes up.
    sustainOn = false;
    midiLearnArmed = false;
}

void VSTPlugin::resume() {
    releasePending = true;
    midiLearnArmed = false;
    SPlugin::resume();
}

void VSTPlugin::setSampleRate(float rate) {
    if (IsSuspended()) {
        SPlugin::setSampleRate(rate);
        return;
    }
    suspend();
    SPlugin::setSampleRate(rate);
    resume();
}

void VSTPlugin::setBlockSize(VstInt32 size) {
    SPlugin::setBlockSize(size);
}
