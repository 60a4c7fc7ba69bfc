// SPDX-License-Identifier: MIT
// Writing parameters into program records, and what each command writes into
// the settings.
#include "engine/PluginState.h"

#include <cstddef>
#include <cstring>

#include "engine/EngineCommand.h"

using P = ParameterIndex;

// Maps each of the twelve flag parameters to its byte in the record. kCcNumber, kSustain,
// kVoiceBuffer and any index outside 0..14 give null, which StoreValue and setParameter take as
// "not a flag".
uint8_t* FlagOf(VSTPluginProgramBank& program, int index) {
    switch (index) {
        case P::kDisable: return &program.disable;
        case P::kInvertPedal: return &program.invertPedal;
        case P::kMidiPanic: return &program.midiPanic;
        case P::kKillOnLimit: return &program.killOnLimit;
        case P::kMidiThru: return &program.midiThru;
        case P::kPresets: return &program.presets;
        case P::kSustainOffOnProgramChange: return &program.sustainOffOnProgramChange;
        case P::kKeysSurviveUp: return &program.keysSurviveUp;
        case P::kSostenuto: return &program.sostenuto;
        case P::kPedalPerChannel: return &program.pedalPerChannel;
        case P::kKeepReleaseVelocity: return &program.keepReleaseVelocity;
        case P::kAllNotesOffFlush: return &program.allNotesOffFlush;
        default: return nullptr;
    }
}

// The const overload reuses the mutable switch, so the two mappings cannot differ. Nothing is
// written through the cast here, since the result goes back as const.
const uint8_t* FlagOf(const VSTPluginProgramBank& program, int index) {
    return FlagOf(const_cast<VSTPluginProgramBank&>(program), index);
}

// The two numbers are stored exactly as given, with no range check. A flag collapses any nonzero
// value to 1, so 5 stores 1. kSustain and unknown indices match no branch and write nothing.
void StoreValue(VSTPluginProgramBank& program, int index, int32_t value) {
    if (index == P::kCcNumber) {
        program.ccNumber = value;
    } else if (index == P::kVoiceBuffer) {
        program.voiceBuffer = value;
    } else if (uint8_t* flag = FlagOf(program, index)) {
        *flag = value ? 1 : 0;
    }
}

// Compares the version, then the record byte for byte from ccNumber to its end. Whatever lies
// before ccNumber, other than the version, is left out of the comparison.
bool SameSettings(const VSTPluginProgramBank& a, const VSTPluginProgramBank& b) {
    constexpr size_t kSettings = offsetof(VSTPluginProgramBank, ccNumber);
    return a.version == b.version &&
           std::memcmp(reinterpret_cast<const char*>(&a) + kSettings,
                       reinterpret_cast<const char*>(&b) + kSettings,
                       sizeof a - kSettings) == 0;
}

// The audio thread applies every command to its own copy through this function, passing a bank
// only for kLoadBank. Each kind changes only the fields named in its case.
void ApplyToState(PluginState& state, const EngineCommand& command, const ProgramBank* bank) {
    const int program = command.Target();
    switch (command.kind) {
        case EngineCommand::kSetValue:
            // A global parameter goes into every program, so a program switch never changes its
            // value.
            if (P::IsGlobal(command.parameter)) {
                for (VSTPluginProgramBank& each : state.bank.programs)
                    StoreValue(each, command.parameter, command.value);
            } else {
                StoreValue(state.bank.programs[program], command.parameter, command.value);
            }
            // The panic ends the sustain along with the held notes.
            if (command.fires) state.sustainOn = false;
            break;
        case EngineCommand::kSetSustain:
            // Any nonzero value counts as on.
            state.sustainOn = command.value != 0;
            break;
        case EngineCommand::kSetLearn:
            state.learnArmed = command.value != 0;
            break;
        case EngineCommand::kSelectProgram:
            // Selecting a program also disarms MIDI learn, as ApplyProgram does on the audio
            // thread.
            state.program = program;
            state.learnArmed = false;
            break;
        case EngineCommand::kLoadProgram:
            state.bank.programs[program] = command.record;
            break;
        case EngineCommand::kLoadBank:
            // The host's threads load into their own records and send those.
            if (bank && bank != &state.bank) state.bank = *bank;
            break;
        case EngineCommand::kRequestRelease:
            // Only the sustain flag is cleared here. Releasing the held notes is the core's work,
            // done through EndSustain on the audio thread.
            state.sustainOn = false;
            break;
        case EngineCommand::kSuspend:
            // Suspend clears the sustain and learn but keeps the program and the bank.
            state.sustainOn = false;
            state.learnArmed = false;
            break;
    }
}
