// SPDX-License-Identifier: MIT
// The audio thread's end of the hand-overs: at the start of each block it
// applies what the host's threads changed, in the order they changed it,
// with what each change sets off in the note tables (at offset 0, ahead of
// the block's events), and it never waits: the ring, the bank pool and the
// mailbox are wait-free, and what is not there yet waits for the next block.
#include "engine/VSTPlugin.h"

using vexa::midi::SustainChanges;
using vexa::midi::SustainSettings;

void VSTPlugin::TakeHostChanges(RefreshMarks& marks) {
    // Everything in the ring was sent before anything folded: while a folded
    // record waits, nothing more enters the ring.
    while (const EngineCommand* command = handOver.commands.Front()) {
        ApplyCommand(*command, marks);
        handOver.commands.Pop();
    }
    if (FoldedCommands* folded = handOver.folded.Take()) {
        ApplyFolded(*folded, marks);
        handOver.folded.Done(folded);
    }
}

void VSTPlugin::ApplyCommand(const EngineCommand& command, RefreshMarks& marks) {
    appliedSeq = command.seq;
    reportDue = true;
    const bool current = command.Target() == audio.ProgramIndex();
    switch (command.kind) {
        case EngineCommand::kSetValue: {
            const int previousLimit = audio.Current().VoiceLimit();
            ApplyToState(audio, command, nullptr);
            if (command.fires) Panic(marks);
            if (current) AfterValueWritten(command.parameter, previousLimit, marks);
            break;
        }
        case EngineCommand::kSetSustain:
            core.SetAllPedals(command.value != 0);
            ApplyToState(audio, command, nullptr);
            break;
        case EngineCommand::kSelectProgram:
            ApplyProgram(command.Target(), marks, 0, true);
            break;
        case EngineCommand::kLoadBank: {
            ProgramBank* bank = handOver.banks.At(command.value);
            ApplyToState(audio, command, bank);
            if (bank) handOver.banks.Release(bank);
            break;
        }
        case EngineCommand::kRequestRelease:
            // What the pedal coming up does, now rather than when the block's
            // events begin, so that what the host's threads changed after it
            // (the sustain switched on again) stands.
            EndSustain(0, marks);
            break;
        case EngineCommand::kSetLearn:
        case EngineCommand::kLoadProgram:
        case EngineCommand::kSuspend:
            ApplyToState(audio, command, nullptr);
            break;
    }
}

void VSTPlugin::ApplyFolded(const FoldedCommands& folded, RefreshMarks& marks) {
    appliedSeq = folded.lastSeq;
    reportDue = true;
    if (folded.release) EndSustain(0, marks);
    if (folded.panic) Panic(marks);

    const int current = audio.ProgramIndex();
    const int previousLimit = audio.Current().VoiceLimit();
    const bool sostenutoBefore = VSTPluginProgramBank::IsOn(audio.Current().sostenuto);
    folded.StoreValues(audio);
    // A loaded record cuts nothing, as a loaded chunk does not; values set
    // one by one do what setting them does.
    if (folded.Wrote(current, kVoiceBuffer)) AfterValueWritten(kVoiceBuffer, previousLimit, marks);
    if (sostenutoBefore) AfterValueWritten(kSostenuto, previousLimit, marks);
    if (folded.programSelected) ApplyProgram(folded.program, marks, 0, true);

    if (folded.sustainSet) {
        core.SetAllPedals(folded.sustainOn);
        audio.sustainOn = folded.sustainOn;
    }
    if (folded.learnSet) audio.learnArmed = folded.learnArmed;
}

void VSTPlugin::AfterValueWritten(int parameter, int previousLimit, RefreshMarks& marks) {
    SustainChanges changes;
    if (parameter == kVoiceBuffer) {
        core.ChangeVoiceLimit(previousLimit, audio.Current().VoiceLimit(), 0, changes);
    } else if (parameter == kSostenuto) {
        // Switched off while the middle pedal is down: what only it held
        // ends now, as it would when the pedal came up.
        core.DropSostenuto(CoreSettings(), 0, changes);
    } else {
        return;
    }
    AdoptChanges(CoreSettings(), changes, marks);
}
