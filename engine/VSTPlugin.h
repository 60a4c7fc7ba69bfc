// SPDX-License-Identifier: MIT
// Morvane's MIDI sustain processor on top of the plug-in shell: ten
// parameters, 128 programs with their chunks, and the per-block MIDI work
// that holds Note Offs under the sustaining controller, limits the voices,
// learns the controller, passes other MIDI through and answers panic.
//
// Threads. The host's audio thread runs processEvents, process and
// processReplacing; parameters, programs and chunks may be changed from any
// other thread at the same time (the host's, the editor's). Everything that
// touches the note tables, the output queue or the program records runs under
// the note lock, so the audio thread never sees them half changed. Work done
// while processing a block that goes through a parameter or a program (MIDI
// learn, the pedal, Program Change) already holds that lock and uses the
// Apply... variants, which do not take it again. Editor refreshes are only
// marked, and only after the lock is released.
//
// The audio thread allocates nothing: all storage below is fixed.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/VSTPluginProgramBank.h"
#include "engine/midi/midievent.h"
#include "engine/midi/midiqueue.h"
#include "engine/midi/noteinfo.h"
#include "engine/midi/notetable.h"
#include "host/SPlugin.h"
#include "toolkit/threading/SMutex.h"

class VSTPlugin : public SPlugin {
public:
    static constexpr int kNumPrograms = VSTPluginProgramBank::kCount;
    static constexpr int kNumParameters = 10;
    static constexpr int kNoteSlots = 128;
    static constexpr int kQueueSize = 256;
    // Editor refresh code for a change of the note counters; parameter
    // indices 0 to 9 are their own codes.
    static constexpr long kCountersChanged = 11;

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
    };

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
    void SetReleasePending() { releasePending = true; }
    bool IsReleasePending() const { return releasePending; }

    // True when both counters equal the occupied slots of their tables and
    // each table's index of occupied slots agrees with its slots, checked
    // under the note lock (for tests and fuzzing).
    bool NoteCountersMatchTables();

    // For inspection (tests, diagnostics): the note slots and counters as
    // they are now, without taking the lock.
    vexa::midi::noteinfo ActiveSlot(int slot) const;
    vexa::midi::noteinfo HeldSlot(int slot) const;
    int ActiveCount() const { return activeCount; }
    int HeldCount() const { return heldCount; }

protected:
    // Editor refreshes collected while the note lock is held and posted once
    // it is released: codes in the order first marked (each once), and
    // whether the whole panel wants a refresh.
    struct RefreshMarks {
        void Add(long code);
        long codes[12];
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
    std::atomic<bool> sustainOn{false};
    std::atomic<bool> midiLearnArmed{false};
    std::atomic<bool> releasePending{false};

    vexa::midi::midiqueue<kQueueSize> inputQueue;   // audio thread only
    vexa::midi::midiqueue<kQueueSize> outputQueue;  // under the note lock
    // Constructed with every slot free (age -1.0).
    vexa::midi::NoteTable<kNoteSlots> activeNotes;
    vexa::midi::NoteTable<kNoteSlots> heldNotes;
    int activeCount = 0;
    int heldCount = 0;
    float ageCounter = 0.0f;

    OutgoingEvents outgoing;
    VstMidiEvent outgoingStorage[kQueueSize];
    // The frames of the block being processed, for keeping offsets inside it.
    VstInt32 blockFrames = 0;
    // How many waiting output events the block's flush may take (those
    // pushed before its events were handled); -1 for all of them. Under the
    // note lock.
    int blockOutputEnd = -1;

    vexa::threading::SMutexID noteLock;
};
