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
        // Only well-formed MIDI events: a byteSize other than 24 means the
        // record is not the 32 bytes we would copy.
        if (!event || event->type != kVstMidiType || event->byteSize != kVstMidiEventByteSize)
            continue;
        inputQueue.Push(midievent::FromHost(*reinterpret_cast<const VstMidiEvent*>(event)));
    }
    return 0;
}

// ---------------------------------------------------------------------------
// The two processing entries.

void VSTPlugin::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (IsSuspended()) return;
    midiPreProcess();
    midiInProcess();
    CopyAudio(inputs, outputs, sampleFrames, false);
    midiPostProcess();
}

void VSTPlugin::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (IsSuspended()) return;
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

void VSTPlugin::midiInProcess() {
    if (inputQueue.IsEmpty() && !releasePending) return;

    RefreshMarks marks;
    {
        SLockGuard guard(noteLock);
        midievent event;
        while (inputQueue.Pop(event)) HandleEvent(event, marks);

        // Set by resume, by a program switch with "sustain off on program
        // change", or by the panel's sustain button. Held under the lock like
        // every other change of the tables, so that a voice-buffer cut or a
        // panic from another thread cannot interleave with it.
        if (releasePending.exchange(false)) {
            ReleaseHeldNotes();
            ApplyParameter(kSustain, 0.0f, marks);
            marks.Add(kCountersChanged);
        }
    }
    PostMarks(marks);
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
            ApplyParameter(kSustain, 0.0f, marks);
            releasePending = false;
            ReleaseHeldNotes();
            marks.Add(kCountersChanged);
        }
        return;
    }

    if (kind == kProgramChange && IsParameterOn(kPresets)) {
        ApplyProgram(data1, marks);
        return;
    }

    PassOn(event);
}

void VSTPlugin::PassOn(const midievent& event) {
    if (IsParameterOn(kMidiThru)) outputQueue.Push(event);
}

void VSTPlugin::ReleaseHeldNotes() {
    // Held slots in ascending order; each pass clears only its own held slot,
    // so the walk sees every one that was occupied when it began.
    for (int h = heldNotes.NextOccupied(0); h >= 0; h = heldNotes.NextOccupied(h + 1)) {
        const int32_t channel = heldNotes[h].channel;
        const int32_t note = heldNotes[h].note;
        if (note == -1) continue;
        outputQueue.Push(midievent::Create(static_cast<uint8_t>(kNoteOff | (channel & 0x0F)),
                                           static_cast<uint8_t>(note & 0x7F), 0));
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

void VSTPlugin::ReduceVoices(int limit) {
    while (limit < activeCount) {
        const int oldest = activeNotes.Oldest(ageCounter);
        if (oldest < 0) break;
        const vexa::midi::noteinfo& slot = activeNotes[oldest];
        outputQueue.Push(midievent::Create(static_cast<uint8_t>(kNoteOff | (slot.channel & 0x0F)),
                                           static_cast<uint8_t>(slot.note & 0x7F), 0));
        heldNotes.Remove(slot.channel, slot.note, &heldCount);
        activeNotes.Clear(oldest);
        --activeCount;
    }
}

void VSTPlugin::Panic(RefreshMarks& marks) {
    ReleaseHeldNotes();
    releasePending = false;
    ApplyParameter(kSustain, 0.0f, marks);
    for (uint8_t channel = 0; channel < 16; ++channel) {
        outputQueue.Push(
            midievent::Create(static_cast<uint8_t>(kControlChange | channel), kAllSoundOff, 0));
        outputQueue.Push(midievent::Create(static_cast<uint8_t>(kPitchBend | channel), 0, 64));
    }
    marks.Add(kCountersChanged);
}

// ---------------------------------------------------------------------------
// Events out.

void VSTPlugin::midiPostProcess() {
    VstInt32 taken = 0;
    {
        SLockGuard guard(noteLock);
        midievent event;
        while (taken < kQueueSize && outputQueue.Pop(event)) {
            event.ToHost(outgoingStorage[taken]);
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
