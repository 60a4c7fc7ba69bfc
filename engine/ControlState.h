// SPDX-License-Identifier: MIT
// The host's threads' copy of the settings: what getParameter, the program
// names, getChunk and the editor read, kept up to date both ways.
//
// A change made here is written into this copy at once (so the next read
// sees it) and sent to the audio thread as a command. What the audio thread
// changes on its own (a learned controller, a Program Change, the sustain,
// learn disarmed) comes back in its reports. For each of those settings this
// side remembers the seq of its own last write: while the audio thread has
// not yet applied that write, it will overwrite whatever the audio thread
// reports, so this copy keeps its value; once it has, the audio thread's
// value is the one in force and this copy takes it.
//
// Every call is made holding Mutex(); the host's threads serialise among
// themselves on it, the audio thread never takes it.
#pragma once

#include <cstdint>

#include "engine/EngineCommand.h"
#include "engine/HandOver.h"
#include "engine/PluginState.h"
#include "toolkit/threading/SPriorityMutex.h"

class ControlState {
public:
    explicit ControlState(HandOver& handOver) : handOver(handOver) {}
    ControlState(const ControlState&) = delete;
    ControlState& operator=(const ControlState&) = delete;

    vexa::threading::SMutexBase& Mutex() { return mutex; }

    // The settings as they stand, with what the audio thread reported so far.
    const PluginState& View() {
        Reconcile();
        return view;
    }
    // The view's records, for the chunk readers to load into. A load is sent
    // afterwards with Send(kLoadBank / kLoadProgram).
    ProgramBank& Bank() { return view.bank; }

    // Numbers the command, writes it into the view and sends it on. For
    // kLoadBank, `bank` is the bank to load (the view's own after a load).
    void Send(EngineCommand command, const ProgramBank* bank = nullptr);

    // Whether a release was asked for that the audio thread has not run yet.
    bool ReleaseOutstanding() {
        Reconcile();
        return releaseAsked > reportedApplied;
    }

    // A buffer for getChunk: the host copies from it, and it stays as it is
    // until the next getChunk.
    ProgramBank& ChunkBuffer() { return chunkBuffer; }

private:
    void Reconcile();
    void RememberWrites(const EngineCommand& command);
    bool TrySendThroughRing(EngineCommand& command, const ProgramBank* bank);
    void Fold(const EngineCommand& command, const ProgramBank* bank);

    HandOver& handOver;
    vexa::threading::SPriorityMutex mutex;
    PluginState view;
    uint64_t lastSeq = 0;
    // The seq of this side's last write to each setting the audio thread
    // also writes; 0 for never.
    uint64_t programWritten = 0;
    uint64_t sustainWritten = 0;
    uint64_t learnWritten = 0;
    uint64_t ccWritten[VSTPluginProgramBank::kCount] = {};
    uint64_t releaseAsked = 0;
    // How far the audio thread had got when it last reported.
    uint64_t reportedApplied = 0;
    ProgramBank chunkBuffer;
};
