// SPDX-License-Identifier: MIT
// The fifteen parameters by index, as hosts and automation know them, and
// which of them each program stores for itself.
#pragma once

struct ParameterIndex {
    static constexpr int kNumParameters = 15;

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
        // The pedal options, off by default, one byte each in the program.
        kKeysSurviveUp,
        kSostenuto,
        kPedalPerChannel,
        kKeepReleaseVelocity,
        kAllNotesOffFlush,
    };

    // Carried by every program but meant as global settings: a change is
    // written into all of them.
    static constexpr bool IsGlobal(int index) {
        return index == kMidiThru || index == kPresets || index == kSustainOffOnProgramChange;
    }
};
static_assert(ParameterIndex::kAllNotesOffFlush + 1 == ParameterIndex::kNumParameters,
              "every parameter is named");
