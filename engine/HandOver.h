// SPDX-License-Identifier: MIT
// Everything that passes between the host's threads and the audio thread,
// each way wait-free for the audio thread:
//
//  to the audio thread:
//   - commands, in the order they were made, through a ring;
//   - banks that a chunk loads, too large for the ring, through a pool that
//     a ring command points into;
//   - what did not fit into the ring, folded, through a mailbox;
//  from the audio thread:
//   - the settings it changes itself (a learned controller, a Program
//     Change, the sustain, learn disarmed) and how far it got through the
//     commands, through a triple buffer;
//   - the note counters, through one atomic word any thread may read.
//
// The host's threads serialise among themselves (ControlState's mutex), so
// each of these has one producer and one consumer.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/EngineCommand.h"
#include "engine/FoldedCommands.h"
#include "engine/PluginState.h"
#include "toolkit/threading/HandOffPool.h"
#include "toolkit/threading/Mailbox.h"
#include "toolkit/threading/SpscRing.h"
#include "toolkit/threading/TripleBuffer.h"

// What the audio thread publishes of its settings after a block that
// changed any of them or applied any command.
struct AudioReport {
    // The seq of the last command applied: every change up to it is in.
    uint64_t appliedSeq = 0;
    int32_t program = 0;
    bool sustainOn = false;
    bool learnArmed = false;
    // The only per-program value the audio thread writes on its own.
    int32_t ccNumbers[VSTPluginProgramBank::kCount] = {};
};

struct HandOver {
    static constexpr uint32_t kCommandSlots = 256;
    static constexpr int kBankSlots = 2;

    vexa::threading::SpscRing<EngineCommand, kCommandSlots> commands;
    vexa::threading::HandOffPool<ProgramBank, kBankSlots> banks;
    vexa::threading::Mailbox<FoldedCommands> folded;
    vexa::threading::TripleBuffer<AudioReport> reports;

    // Active notes in the low 16 bits, held notes in the high 16.
    std::atomic<uint32_t> counters{0};
    static uint32_t PackCounters(int active, int held) {
        return (static_cast<uint32_t>(held) << 16) | (static_cast<uint32_t>(active) & 0xFFFFu);
    }
    static void UnpackCounters(uint32_t packed, int& active, int& held) {
        active = static_cast<int>(packed & 0xFFFFu);
        held = static_cast<int>(packed >> 16);
    }
};
