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
// processReplacing; parameters, programs and chunks may be changed and read
// from any other thread at the same time (the host's, the editor's). The
// audio thread never waits for those threads: it keeps its own copy of the
// settings (`audio`) and the sustain core, which no other thread touches,
// and takes their changes, at the start of each block and in the order they
// were made, from wait-free hand-overs (HandOver). The other threads read
// and write their own copy (ControlState), which takes in what the audio
// thread changes on its own (MIDI learn, a Program Change, the sustain); they
// serialise among themselves on its mutex, which the audio thread never
// takes. The note counters the editor shows are one atomic word.
//
// So a change made on another thread is read back at once from that thread,
// and takes effect on the notes at the start of the next block: a voice cut,
// the panic and a program switch's release come out first in that block.
//
// The audio thread allocates nothing: all storage below is fixed.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/ControlState.h"
#include "engine/HandOver.h"
#include "engine/ParameterIndex.h"
#include "engine/PluginState.h"
#include "engine/VSTPluginProgramBank.h"
#include "engine/midi/SustainCore.h"
#include "engine/midi/midievent.h"
#include "engine/midi/noteinfo.h"
#include "host/SPlugin.h"

class VSTPlugin : public SPlugin, public ParameterIndex {
public:
    static constexpr int kNumPrograms = VSTPluginProgramBank::kCount;
    static constexpr int kNoteSlots = vexa::midi::SustainCore::kNoteSlots;
    static constexpr int kQueueSize = vexa::midi::SustainCore::kQueueSize;
    // Editor refresh code for a change of the note counters; parameter
    // indices are their own codes, so this one lies above all of them.
    static constexpr long kCountersChanged = 128;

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
    VstInt32 getProgram() override;
    void setProgramName(char* text) override;
    void getProgramName(char* text) override;
    bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 size, bool isPreset) override;

    // For the control panel, from any thread.
    // Both note counters as the audio thread last left them.
    void GetNoteCounters(int& active, int& held) const;
    // The next controller message received teaches its number to parameter 0.
    void SetMidiLearnArmed(bool armed);
    bool IsMidiLearnArmed();
    // The next block releases every held note and turns the sustain off.
    void SetReleasePending();

    // Whether a release was asked for (by the panel, a resume or a program
    // switch) that no block has run yet.
    bool IsReleasePending();

    // For inspection by tests and fuzzing, from the audio thread or while no
    // block runs: the core's tables as they are now.
    // True when both counters equal the occupied slots of their tables and
    // each table's index of occupied slots agrees with its slots.
    bool NoteCountersMatchTables() const { return core.CountersMatchTables(); }
    vexa::midi::noteinfo ActiveSlot(int slot) const { return core.ActiveSlot(slot); }
    vexa::midi::noteinfo HeldSlot(int slot) const { return core.HeldSlot(slot); }
    int ActiveCount() const { return core.ActiveCount(); }
    int HeldCount() const { return core.HeldCount(); }
    // True when the settings the audio thread works with are those the
    // host's threads read, names aside: once every change made has reached
    // it, they must be.
    bool AudioSettingsMatchControl();

protected:
    // Editor refreshes collected while a change is made and posted once it
    // is done (outside ControlState's mutex on the host's threads): codes in
    // the order first marked (each once), and whether the whole panel wants a
    // refresh.
    struct RefreshMarks {
        void Add(long code);
        long codes[kNumParameters + 1];  // every parameter and the counters
        int count = 0;
        bool full = false;
    };

    // ---- The host's threads' side.

    // Sends a change to the audio thread; the caller holds control's mutex.
    void Send(const EngineCommand& command, const ProgramBank* bank = nullptr) {
        control.Send(command, bank);
    }

    // ---- The audio thread's side.

    // Applies, in order, what the host's threads changed since the last
    // block, then publishes what changed.
    void TakeHostChanges(RefreshMarks& marks);
    void ApplyCommand(const EngineCommand& command, RefreshMarks& marks);
    void ApplyFolded(const FoldedCommands& folded, RefreshMarks& marks);
    // A value written into the current program outside the block: a lower
    // voice buffer cuts, a sostenuto switched off lets go.
    void AfterValueWritten(int parameter, int previousLimit, RefreshMarks& marks);
    // Tells the host's threads what the audio thread's settings now are.
    void PublishReport();
    void PublishCounters();

    // offset: where in the block the switch happens, for a Program Change
    // received in it; 0 for a switch from outside the block. fromHost: the
    // host's thread already marked the whole panel.
    void ApplyProgram(VstInt32 index, RefreshMarks& marks, int32_t offset = 0,
                      bool fromHost = false);
    // Releases the held notes, drops a pending release and turns the
    // sustain off: what a pedal-up, a pending release and the panic share.
    void EndSustain(int32_t offset, RefreshMarks& marks);
    void RunPendingRelease(int32_t offset, RefreshMarks& marks);
    void Panic(RefreshMarks& marks);

    // Posts the marks to the editor, if there is one and it is open. Only
    // marks: wait-free, so the audio thread posts its own.
    void PostMarks(const RefreshMarks& marks);

    // The core's settings from the audio thread's current program and its
    // sustain and learn state.
    vexa::midi::SustainSettings CoreSettings();
    // Keeps what a core call changed in `settings` (the sustain, a learned
    // controller) and marks what it reports, in its order.
    void AdoptChanges(const vexa::midi::SustainSettings& settings,
                      const vexa::midi::SustainChanges& changes, RefreshMarks& marks);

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

    HandOver handOver;
    // The host's threads' side.
    ControlState control{handOver};

    // The audio thread's side: its settings, and the note tables, the
    // block's queues and the pending release in the core.
    PluginState audio;
    vexa::midi::SustainCore core;
    // The seq of the last command applied, and whether anything the report
    // carries changed since it was last published.
    uint64_t appliedSeq = 0;
    bool reportDue = false;
    uint32_t publishedCounters = 0;

    OutgoingEvents outgoing;
    // The frames of the block being processed, for keeping offsets inside it.
    VstInt32 blockFrames = 0;
};
static_assert(alignof(VSTPlugin) <= alignof(std::max_align_t),
              "allocated with plain new wherever it is made");
