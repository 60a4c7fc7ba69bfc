// SPDX-License-Identifier: MIT
// Commands that found the ring to the audio thread full, folded into one
// record: the latest value of each setting they wrote, and whether any of
// them asked for the panic or a release.
//
// The ring fills only when the audio thread takes nothing for a while (the
// host stopped processing, or floods changes faster than blocks come), and
// nothing may wait for it. So the changes that do not fit are kept as what
// they amount to, and the audio thread applies them as one at the start of
// its next block, after everything the ring held before them:
//   1. a release, if any was asked for, then the panic, if any fired;
//   2. every value written, the latest one of each (a loaded program or bank
//      counts as all of its values); a lower voice buffer in the current
//      program cuts, a sostenuto switched off lets go;
//   3. the program selected last, if any, with the effects of a switch;
//   4. the sustain and MIDI learn as last set (a panic, a release or a
//      suspend count as setting the sustain off).
// What is lost is only the order among different kinds of change inside
// the folded stretch, and repeats: several panics fire once, several program
// switches switch once.
#pragma once

#include <cstdint>

#include "engine/EngineCommand.h"
#include "engine/PluginState.h"

struct FoldedCommands {
    static constexpr uint16_t kWholeRecord = 0x8000;

    // Empty: folds nothing so far.
    void Clear();
    void Fold(const EngineCommand& command, const ProgramBank* bank);
    // Writes the folded values into the programs of `state`.
    void StoreValues(PluginState& state) const;
    // Whether a value of this parameter (or the whole record) was written
    // into program `program`.
    bool Wrote(int program, int parameter) const {
        return (written[program] & (1u << parameter)) != 0;
    }

    // The seq of the last command folded in.
    uint64_t lastSeq = 0;
    // The values: where `written` says so, the latest written.
    ProgramBank values;
    // Per program, a bit per parameter index, or kWholeRecord for a load.
    uint16_t written[VSTPluginProgramBank::kCount] = {};
    bool release = false;
    bool panic = false;
    bool programSelected = false;
    int32_t program = 0;
    bool sustainSet = false;
    bool sustainOn = false;
    bool learnSet = false;
    bool learnArmed = false;
};
