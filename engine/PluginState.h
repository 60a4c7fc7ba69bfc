// SPDX-License-Identifier: MIT
// The settings of a Morvane instance: the bank of programs, which one is
// current, the sustain and the armed MIDI learn. The audio thread keeps one
// copy, which the block's processing reads and changes; the host's threads
// keep another, which they read and change; EngineCommand carries a change
// from the second to the first.
#pragma once

#include <cstdint>

#include "engine/ParameterIndex.h"
#include "engine/VSTPluginProgramBank.h"

// A whole bank, as a chunk holds it.
struct ProgramBank {
    VSTPluginProgramBank programs[VSTPluginProgramBank::kCount];
};
static_assert(sizeof(ProgramBank) == static_cast<size_t>(kBankChunkSize), "a bank chunk");

struct PluginState {
    PluginState() {
        for (int i = 0; i < VSTPluginProgramBank::kCount; ++i) bank.programs[i].SetDefaults(i);
    }

    VSTPluginProgramBank& Current() { return bank.programs[ProgramIndex()]; }
    const VSTPluginProgramBank& Current() const { return bank.programs[ProgramIndex()]; }
    // program only ever holds 0 to 127, but the records must not be indexed
    // by anything else whatever happens.
    int ProgramIndex() const {
        return program >= 0 && program < VSTPluginProgramBank::kCount ? program : 0;
    }

    ProgramBank bank;
    int32_t program = 0;
    bool sustainOn = false;
    bool learnArmed = false;
};

// The per-program byte of a flag parameter, or null for the others.
uint8_t* FlagOf(VSTPluginProgramBank& program, int index);
const uint8_t* FlagOf(const VSTPluginProgramBank& program, int index);
// A parameter's stored value in a program: the step for the two numbers, 0
// or 1 for a flag as a change writes it. Sustain has none (plug-in wide).
void StoreValue(VSTPluginProgramBank& program, int index, int32_t value);
// Whether a program holds exactly the settings another does, names aside.
bool SameSettings(const VSTPluginProgramBank& a, const VSTPluginProgramBank& b);
