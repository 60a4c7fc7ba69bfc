// SPDX-License-Identifier: MIT
// One change that a host's thread makes to the settings, as it travels to
// the audio thread, and what it does to a PluginState.
//
// A command names its program itself (the one current where it was made), so
// that both copies of the settings apply it to the same record whatever
// program the other side has switched to meanwhile. What the change sets off
// in the note tables (a voice cut, the panic, a release) is the audio
// thread's to do; ApplyToState covers only what it writes into the settings.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/PluginState.h"

struct EngineCommand {
    enum Kind : uint8_t {
        kSetValue,        // parameter `parameter` of `program` (all of them for a global one)
        kSetSustain,      // the sustain to `value`; presses or lifts every channel's pedal
        kSetLearn,        // MIDI learn armed (`value` 1) or not
        kSelectProgram,   // `program` becomes current
        kLoadProgram,     // `record` over `program`
        kLoadBank,        // the bank in slot `value` of the bank pool over every program
        kRequestRelease,  // held notes released and the sustain off, as the pedal coming up
        kSuspend,         // the host suspended: sustain and learn off
    };

    // Order of the change among all the host's threads' changes, from 1.
    uint64_t seq = 0;
    Kind kind = kSetValue;
    // A kSetValue of the panic that switches it on: the panic goes off.
    bool fires = false;
    int16_t parameter = 0;
    int32_t program = 0;
    int32_t value = 0;
    VSTPluginProgramBank record{};

    // The program the command names, kept inside the bank whatever it holds,
    // so that both sides and their bookkeeping use the same record.
    int Target() const {
        return program >= 0 && program < VSTPluginProgramBank::kCount ? program : 0;
    }

    static EngineCommand Make(Kind kind, int32_t program = 0, int32_t value = 0) {
        EngineCommand command;
        command.kind = kind;
        command.program = program;
        command.value = value;
        return command;
    }
    static EngineCommand SetValue(int32_t program, int parameter, int32_t value) {
        EngineCommand command = Make(kSetValue, program, value);
        command.parameter = static_cast<int16_t>(parameter);
        return command;
    }
};
static_assert(std::is_trivially_copyable<EngineCommand>::value, "commands travel through a ring");

// Writes the command's change into `state`. `bank` is the bank a kLoadBank
// carries (ignored for the other kinds).
void ApplyToState(PluginState& state, const EngineCommand& command, const ProgramBank* bank);
