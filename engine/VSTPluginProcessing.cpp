// SPDX-License-Identifier: MIT
// The audio thread's per-block MIDI work: the host's threads' changes taken
// in, events in, the block handed to the sustain core, program switches and
// learned controllers in the middle of it, and the events out; plus the audio
// pass-through and the suspend/resume states.
#include <cstddef>
#include <cstring>

#include "engine/HostMidiEvent.h"
#include "engine/ParameterScale.h"
#include "engine/VSTPlugin.h"

using vexa::midi::midievent;
using vexa::midi::SustainChanges;
using vexa::midi::SustainCore;
using vexa::midi::SustainSettings;

namespace {

constexpr int kAudioChannels = 2;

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
    int room = 0;
    midievent* const first = core.ReceiveRoom(room);
    midievent* const end = first + room;
    midievent* slot = first;
    for (VstInt32 i = 0; i < count; ++i) {
        const VstEvent* event = entries[i];
        // The type alone says what the record is. Hosts hand over whole
        // VstMidiEvent records but disagree on byteSize: 24 counts what
        // follows the first two fields, and Carla, Ardour and JUCE-based
        // hosts put the whole record's 32 there.
        if (!event || event->type != kVstMidiType) continue;
        // A full queue drops every further event, so there is nothing left
        // to read; this also bounds the work for an overlong list.
        if (slot == end) break;
        // Copied once, into the queue: the event is handled and handed back
        // from there. What goes back to a host carries the documented size.
        std::memcpy(static_cast<void*>(slot), event, sizeof *slot);
        slot->byteSize = vexa::midi::kMidiEventByteSize;
        ++slot;
    }
    core.Received(static_cast<int>(slot - first));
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

// The core keeps every list in time order inside the block (see
// SustainCore.h); what happened outside the block, the host's threads'
// changes among it, sits at offset 0, ahead of the block's own events.

void VSTPlugin::midiInProcess() {
    RefreshMarks marks;
    TakeHostChanges(marks);
    if (core.HasBlockWork()) {
        SustainSettings settings = CoreSettings();
        SustainChanges changes;
        core.BeginBlock(blockFrames, settings, changes);
        SustainCore::ProgramRequest request;
        while (core.HandleEvents(settings, changes, request)) {
            // What the events before the Program Change did belongs to the
            // old program (a learned controller is stored in it).
            AdoptChanges(settings, changes, marks);
            changes = SustainChanges();
            ApplyProgram(request.program, marks, request.offset);
            // A switch that turns the sustain off releases at its own offset,
            // not at the next block's start.
            RunPendingRelease(request.offset, marks);
            settings = CoreSettings();
        }
        AdoptChanges(settings, changes, marks);
        core.EndBlock();
    }
    PublishReport();
    PublishCounters();
    PostMarks(marks);
}

SustainSettings VSTPlugin::CoreSettings() {
    const VSTPluginProgramBank& program = audio.Current();
    SustainSettings settings;
    settings.sustainOn = audio.sustainOn;
    settings.controller = program.Controller();
    settings.learnArmed = audio.learnArmed;
    settings.disable = VSTPluginProgramBank::IsOn(program.disable);
    settings.invertPedal = VSTPluginProgramBank::IsOn(program.invertPedal);
    settings.killOnLimit = VSTPluginProgramBank::IsOn(program.killOnLimit);
    settings.thru = VSTPluginProgramBank::IsOn(program.midiThru);
    settings.presets = VSTPluginProgramBank::IsOn(program.presets);
    settings.sustainOffOnProgramChange =
        VSTPluginProgramBank::IsOn(program.sustainOffOnProgramChange);
    settings.voiceLimit = program.VoiceLimit();
    settings.keysSurviveUp = VSTPluginProgramBank::IsOn(program.keysSurviveUp);
    settings.sostenuto = VSTPluginProgramBank::IsOn(program.sostenuto);
    settings.pedalPerChannel = VSTPluginProgramBank::IsOn(program.pedalPerChannel);
    settings.keepReleaseVelocity = VSTPluginProgramBank::IsOn(program.keepReleaseVelocity);
    settings.allNotesOffFlush = VSTPluginProgramBank::IsOn(program.allNotesOffFlush);
    return settings;
}

void VSTPlugin::AdoptChanges(const SustainSettings& settings, const SustainChanges& changes,
                             RefreshMarks& marks) {
    for (int i = 0; i < changes.Count(); ++i) {
        switch (changes[i]) {
            case SustainChanges::kSustain:
                audio.sustainOn = settings.sustainOn;
                reportDue = true;
                marks.Add(kSustain);
                break;
            case SustainChanges::kController:
                // Stored in the current program; marking parameter 0 ends the
                // panel's learn mode.
                audio.learnArmed = false;
                audio.Current().ccNumber = settings.controller;
                reportDue = true;
                marks.Add(kCcNumber);
                break;
            case SustainChanges::kCounters:
                marks.Add(kCountersChanged);
                break;
        }
    }
    if (changes.program) marks.full = true;
}

void VSTPlugin::ApplyProgram(VstInt32 index, RefreshMarks& marks, int32_t offset, bool fromHost) {
    if (index < 0 || index >= kNumPrograms) return;
    const int previousLimit = audio.Current().VoiceLimit();
    audio.program = index;
    audio.learnArmed = false;
    reportDue = true;
    // The new program's settings: its own choices decide.
    SustainSettings settings = CoreSettings();
    SustainChanges changes;
    core.SwitchProgram(previousLimit, settings, offset, changes);
    if (fromHost) changes.program = false;
    AdoptChanges(settings, changes, marks);
}

void VSTPlugin::RunPendingRelease(int32_t offset, RefreshMarks& marks) {
    SustainSettings settings = CoreSettings();
    SustainChanges changes;
    core.RunPendingRelease(offset, settings, changes);
    AdoptChanges(settings, changes, marks);
}

void VSTPlugin::EndSustain(int32_t offset, RefreshMarks& marks) {
    SustainSettings settings = CoreSettings();
    SustainChanges changes;
    core.EndSustain(offset, settings, changes);
    AdoptChanges(settings, changes, marks);
}

void VSTPlugin::Panic(RefreshMarks& marks) {
    SustainSettings settings = CoreSettings();
    SustainChanges changes;
    core.Panic(settings, changes);
    AdoptChanges(settings, changes, marks);
}

void VSTPlugin::PublishReport() {
    if (!reportDue) return;
    reportDue = false;
    AudioReport& report = handOver.reports.Back();
    report.appliedSeq = appliedSeq;
    report.program = audio.program;
    report.sustainOn = audio.sustainOn;
    report.learnArmed = audio.learnArmed;
    for (int p = 0; p < kNumPrograms; ++p) report.ccNumbers[p] = audio.bank.programs[p].ccNumber;
    handOver.reports.Publish();
}

void VSTPlugin::PublishCounters() {
    const uint32_t packed = HandOver::PackCounters(core.ActiveCount(), core.HeldCount());
    if (packed == publishedCounters) return;
    publishedCounters = packed;
    handOver.counters.store(packed, std::memory_order_release);
}

// ---------------------------------------------------------------------------
// Events out.

void VSTPlugin::midiPostProcess() {
    // The host reads the events where they lie in the output queue, which
    // keeps them until the next block: a midievent is a VstMidiEvent byte
    // for byte (engine/HostMidiEvent.h), and every event there carries the
    // documented size.
    VstInt32 taken = 0;
    core.Flush([this, &taken](const midievent& event) {
        outgoing.events[taken++] = reinterpret_cast<VstEvent*>(const_cast<midievent*>(&event));
    });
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
    vexa::threading::SLockGuard guard(control.Mutex());
    Send(EngineCommand::Make(EngineCommand::kSuspend));
}

void VSTPlugin::resume() {
    {
        vexa::threading::SLockGuard guard(control.Mutex());
        Send(EngineCommand::Make(EngineCommand::kRequestRelease));
        Send(EngineCommand::Make(EngineCommand::kSetLearn, 0, 0));
    }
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
