// SPDX-License-Identifier: MIT
// Morvane's MIDI sustain processor on top of the plug-in shell: fifteen
// parameters, 128 programs with their chunks, and the host's side of the
// per-block MIDI work. The work itself (holding Note Offs under the
// sustaining controller, limiting the voices, learning the controller,
// passing other MIDI through, answering panic) is vexa::midi::SustainCore's;
// this class fills its settings from the current program, hands it the
// host's events, sends what it gives back to the host and turns what it
// reports into editor refreshes.
//
// Threads. The host's audio thread runs processEvents, process and
// processReplacing; parameters, programs and chunks may be changed from any
// other thread at the same time (the host's, the editor's). Everything that
// touches the core's note tables and output queue or the program records
// runs under the note lock, so the audio thread never sees them half changed.
// Work done while processing a block that goes through a parameter or a
// program (MIDI learn, the pedal, Program Change) already holds that lock and
// uses the Apply... variants, which do not take it again. Editor refreshes
// are only marked, and only after the lock is released.
//
// The audio thread allocates nothing: all storage below is fixed.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/VSTPluginProgramBank.h"
#include "engine/midi/SustainCore.h"
#include "engine/midi/midievent.h"
#include "engine/midi/noteinfo.h"
#include "host/SPlugin.h"
#include "toolkit/threading/SMutex.h"

class VSTPlugin : public SPlugin {
public:
    static constexpr int kNumPrograms = VSTPluginProgramBank::kCount;
    static constexpr int kNumParameters = 15;
    static constexpr int kNoteSlots = vexa::midi::SustainCore::kNoteSlots;
    static constexpr int kQueueSize = vexa::midi::SustainCore::kQueueSize;
    // Editor refresh code for a change of the note counters; parameter
    // indices are their own codes, so this one lies above all of them.
    static constexpr long kCountersChanged = 128;

    enum Parameter {
        kCcNumber = 0,
        kSustain,
        kDisable,
        kInvertPedal,
        kMidiPanic,
        kKillOnLimit,
        kMidiThru,
        kPresets,
        kSustainOffOnProgramChange,
        kVoiceBuffer,
        // The pedal options, off by default, one byte each in the program.
        kKeysSurviveUp,
        kSostenuto,
        kPedalPerChannel,
        kKeepReleaseVelocity,
        kAllNotesOffFlush,
    };
    static_assert(kAllNotesOffFlush + 1 == kNumParameters, "every parameter is named");
    static_assert(kCountersChanged >= kNumParameters, "refresh codes of parameters come first");

    // makeEditor gives the plug-in its editor; with none it has no editor.
    VSTPlugin(audioMasterCallback audioMaster, int& loadError, EditorFactory makeEditor = nullptr);

    // Parameters.
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterName(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterLabel(VstInt32 index, char* text) override;

    // Processing.
    VstInt32 processEvents(VstEvents* events) override;
    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    virtual void midiPreProcess() {}
    virtual void midiInProcess();
    virtual void midiPostProcess();
    void suspend() override;
    void resume() override;
    void setSampleRate(float rate) override;
    void setBlockSize(VstInt32 size) override;

    // Programs and chunks.
    void setProgram(VstInt32 index) override;
    void setProgramName(char* text) override;
    void getProgramName(char* text) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 size, bool isPreset) override;

    // For the control panel, from any thread.
    // Both note counters, read together under the note lock.
    void GetNoteCounters(int& active, int& held);
    // The next controller message received teaches its number to parameter 0.
    void SetMidiLearnArmed(bool armed) { midiLearnArmed = armed; }
    bool IsMidiLearnArmed() const { return midiLearnArmed; }
    // The next block releases every held note and turns the sustain off.
    void SetReleasePending() { core.RequestRelease(); }
    bool IsReleasePending() const { return core.IsReleasePending(); }

    // True when both counters equal the occupied slots of their tables and
    // each table's index of occupied slots agrees with its slots, checked
    // under the note lock (for tests and fuzzing).
    bool NoteCountersMatchTables();

    // For inspection (tests, diagnostics): the note slots and counters as
    // they are now, without taking the lock.
    vexa::midi::noteinfo ActiveSlot(int slot) const;
    vexa::midi::noteinfo HeldSlot(int slot) const;
    int ActiveCount() const { return core.ActiveCount(); }
    int HeldCount() const { return core.HeldCount(); }

protected:
    // Editor refreshes collected while the note lock is held and posted once
    // it is released: codes in the order first marked (each once), and
    // whether the whole panel wants a refresh.
    struct RefreshMarks {
        void Add(long code);
        long codes[kNumParameters + 1];  // every parameter and the counters
        int count = 0;
        bool full = false;
    };

    // The variants that assume the note lock is held by the caller.
    void ApplyParameter(VstInt32 index, float value, RefreshMarks& marks);
    // offset: where in the block the switch happens, for a Program Change
    // received in it; 0 for a switch from outside the block.
    void ApplyProgram(VstInt32 index, RefreshMarks& marks, int32_t offset = 0);
    void HandleEvent(vexa::midi::midievent& event, RefreshMarks& marks);
    void PassOn(const vexa::midi::midievent& event);
    // The messages these push sit at `offset` in the block: that of the
    // event that caused them, or 0 for what happened outside the block.
    void ReleaseHeldNotes(int32_t offset);
    void ReduceVoices(int limit, int32_t offset);
    // Releases the held notes, drops a pending release and turns the
    // sustain off: what a pedal-up, a pending release and the panic share.
    void EndSustain(int32_t offset, RefreshMarks& marks);
    void RunPendingRelease(int32_t offset, RefreshMarks& marks);
    void Panic(RefreshMarks& marks);

    // Posts the marks to the editor, if there is one and it is open. Must be
    // called without the note lock.
    void PostMarks(const RefreshMarks& marks);

    // The core's settings from the current program and the sustain and
    // learn state.
    vexa::midi::SustainSettings CoreSettings();
    // Keeps what a core call changed in `settings` (the sustain, a learned
    // controller) and marks what it reports, in its order.
    void AdoptChanges(const vexa::midi::SustainSettings& settings,
                      const vexa::midi::SustainChanges& changes, RefreshMarks& marks);

    // A flag parameter counts as on from 1e-10 up, read through getParameter.
    bool IsParameterOn(VstInt32 index);
    VSTPluginProgramBank& CurrentProgram();
    void CopyAudio(float** inputs, float** outputs, VstInt32 sampleFrames, bool accumulate);

    // The host's list type with room for a whole block of events.
    struct OutgoingEvents {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[kQueueSize];
    };
    static_assert(offsetof(OutgoingEvents, numEvents) == offsetof(VstEvents, numEvents) &&
                      offsetof(OutgoingEvents, reserved) == offsetof(VstEvents, reserved) &&
                      offsetof(OutgoingEvents, events) == offsetof(VstEvents, events),
                  "the outgoing list is handed to the host as its VstEvents");

    VSTPluginProgramBank programs[kNumPrograms];
    // Read by getParameter from any thread, hence atomic; the core gets them
    // in its settings and the changes come back through AdoptChanges.
    std::atomic<bool> sustainOn{false};
    std::atomic<bool> midiLearnArmed{false};

    // The note tables, the block's queues and the pending release. Under the
    // note lock, except its input queue (audio thread only) and its pending
    // release (any thread).
    vexa::midi::SustainCore core;

    OutgoingEvents outgoing;
    VstMidiEvent outgoingStorage[kQueueSize];
    // The frames of the block being processed, for keeping offsets inside it.
    VstInt32 blockFrames = 0;

    vexa::threading::SMutexID noteLock;
};
