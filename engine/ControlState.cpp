// SPDX-License-Identifier: MIT
// Sending the host's threads' changes to the audio thread, through the ring
// or folded when it is full, and taking in what the audio thread reports.
#include "engine/ControlState.h"

#include <cstring>

void ControlState::Send(EngineCommand command, const ProgramBank* bank) {
    // Seqs start at 1, which leaves 0 free to mean "never written" in the bookkeeping fields.
    command.seq = ++lastSeq;
    // The view changes before the command is sent, so a read that comes straight after sees the
    // new value even while the command is still queued.
    ApplyToState(view, command, bank);
    // Recorded before sending so that Reconcile keeps this value until the audio thread reports
    // this seq as applied.
    RememberWrites(command);
    // Behind a folded record still waiting, a command would overtake it.
    if (!handOver.folded.HasWaiting() && TrySendThroughRing(command, bank)) return;
    Fold(command, bank);
}

bool ControlState::TrySendThroughRing(EngineCommand& command, const ProgramBank* bank) {
    if (command.kind != EngineCommand::kLoadBank) return handOver.commands.TryPush(command);
    // A kLoadBank without a bank counts as sent: nothing is pushed and nothing is folded, but its
    // seq is still used up.
    if (!bank) return true;  // nothing to load
    ProgramBank* slot = handOver.banks.Acquire();
    if (!slot) return false;
    // The bank is too large for the ring, so it is copied into a pool slot and the command carries
    // the slot index instead.
    std::memcpy(static_cast<void*>(slot), bank, sizeof *slot);
    command.value = handOver.banks.IndexOf(slot);
    if (handOver.commands.TryPush(command)) return true;
    // When the ring is full the slot is handed back to the pool, and Fold then takes the bank from
    // the caller's pointer.
    handOver.banks.Release(slot);
    return false;
}

void ControlState::Fold(const EngineCommand& command, const ProgramBank* bank) {
    // Takes back a record the audio thread has not collected yet, so the new command folds on top
    // of the earlier ones. Only if there is none is a fresh, cleared record started.
    FoldedCommands* record = handOver.folded.TakeBack();
    if (!record) {
        record = handOver.folded.Fresh();
        // Cannot happen: each side holds at most one of the three records.
        if (!record) return;
        record->Clear();
    }
    record->Fold(command, bank);
    handOver.folded.Post(record);
}

void ControlState::RememberWrites(const EngineCommand& command) {
    const uint64_t seq = command.seq;
    switch (command.kind) {
        case EngineCommand::kSetValue:
            if (command.parameter == ParameterIndex::kCcNumber) ccWritten[command.Target()] = seq;
            // Firing the panic also switches the sustain off, so it counts as a sustain write.
            if (command.fires) sustainWritten = seq;
            break;
        case EngineCommand::kSetSustain:
            sustainWritten = seq;
            break;
        case EngineCommand::kRequestRelease:
            sustainWritten = seq;
            releaseAsked = seq;
            break;
        case EngineCommand::kSetLearn:
            learnWritten = seq;
            break;
        case EngineCommand::kSelectProgram:
            programWritten = seq;
            learnWritten = seq;
            break;
        case EngineCommand::kLoadProgram:
            ccWritten[command.Target()] = seq;
            break;
        case EngineCommand::kLoadBank:
            for (uint64_t& written : ccWritten) written = seq;
            break;
        case EngineCommand::kSuspend:
            sustainWritten = seq;
            learnWritten = seq;
            break;
    }
}

void ControlState::Reconcile() {
    // Without a new report the view stays exactly as it is.
    if (!handOver.reports.Update()) return;
    const AudioReport& report = handOver.reports.Front();
    const uint64_t applied = report.appliedSeq;
    reportedApplied = applied;
    // For example, with programWritten 12 a report that has applied up to seq 10 is ignored, while
    // one at 12 or later is taken. A setting never written (0) always follows the report.
    if (programWritten <= applied) view.program = report.program;
    if (sustainWritten <= applied) view.sustainOn = report.sustainOn;
    if (learnWritten <= applied) view.learnArmed = report.learnArmed;
    for (int p = 0; p < VSTPluginProgramBank::kCount; ++p)
        if (ccWritten[p] <= applied) view.bank.programs[p].ccNumber = report.ccNumbers[p];
}
