// SPDX-License-Identifier: MIT
// Folding commands into their latest values, and storing those values.
#include "engine/FoldedCommands.h"

using P = ParameterIndex;

// The values are left in place because zero `written` bits make StoreValues ignore them.
void FoldedCommands::Clear() {
    lastSeq = 0;
    for (uint16_t& bits : written) bits = 0;
    release = panic = programSelected = sustainSet = sustainOn = learnSet = learnArmed = false;
    program = 0;
}

void FoldedCommands::Fold(const EngineCommand& command, const ProgramBank* bank) {
    // Commands arrive in seq order, so this ends up holding the latest one.
    lastSeq = command.seq;
    const int target = command.Target();
    // The bit comes from the low four bits of the parameter index; for example, parameter 3 gives
    // 0x0008.
    const uint16_t bit = static_cast<uint16_t>(1u << (command.parameter & 15));
    switch (command.kind) {
        case EngineCommand::kSetValue:
            // A global parameter is stored and marked in every program, as the audio thread
            // applies it to all of them.
            if (P::IsGlobal(command.parameter)) {
                for (int p = 0; p < VSTPluginProgramBank::kCount; ++p) {
                    StoreValue(values.programs[p], command.parameter, command.value);
                    written[p] |= bit;
                }
            } else {
                StoreValue(values.programs[target], command.parameter, command.value);
                written[target] |= bit;
            }
            // A panic counts as switching the sustain off, in line with step 4 of the header.
            if (command.fires) {
                panic = true;
                sustainSet = true;
                sustainOn = false;
            }
            break;
        case EngineCommand::kSetSustain:
            sustainSet = true;
            sustainOn = command.value != 0;
            break;
        case EngineCommand::kSetLearn:
            learnSet = true;
            learnArmed = command.value != 0;
            break;
        case EngineCommand::kSelectProgram:
            programSelected = true;
            // Stores the clamped target. Selecting a program also disarms learn.
            program = target;
            learnSet = true;
            learnArmed = false;
            break;
        case EngineCommand::kLoadProgram:
            values.programs[target] = command.record;
            // Replaces any earlier bits with kWholeRecord. A later SetValue then ORs its bit on
            // top and also writes its value into this same record, so copying the whole record
            // stays correct.
            written[target] = kWholeRecord;
            break;
        case EngineCommand::kLoadBank:
            // A bank load without a bank changes nothing here.
            if (!bank) break;
            values = *bank;
            for (uint16_t& bits : written) bits = kWholeRecord;
            break;
        case EngineCommand::kRequestRelease:
            release = true;
            sustainSet = true;
            sustainOn = false;
            break;
        case EngineCommand::kSuspend:
            sustainSet = true;
            sustainOn = false;
            learnSet = true;
            learnArmed = false;
            break;
    }
}

void FoldedCommands::StoreValues(PluginState& state) const {
    for (int p = 0; p < VSTPluginProgramBank::kCount; ++p) {
        const uint16_t bits = written[p];
        // Programs that nothing was written into keep the state's own values.
        if (bits == 0) continue;
        VSTPluginProgramBank& to = state.bank.programs[p];
        const VSTPluginProgramBank& from = values.programs[p];
        if (bits & kWholeRecord) {
            // Values written after the load were written over it here too.
            to = from;
            continue;
        }
        // ccNumber and voiceBuffer are copied as whole fields; the other indices go through
        // FlagOf, and an index that gets null there is skipped.
        if (bits & (1u << P::kCcNumber)) to.ccNumber = from.ccNumber;
        if (bits & (1u << P::kVoiceBuffer)) to.voiceBuffer = from.voiceBuffer;
        for (int index = 0; index < P::kNumParameters; ++index) {
            if (!(bits & (1u << index))) continue;
            uint8_t* flag = FlagOf(to, index);
            if (flag) *flag = *FlagOf(from, index);
        }
    }
}
