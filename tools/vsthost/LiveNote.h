// SPDX-License-Identifier: MIT
// What the live command's process callback has to tell the musician, as
// small records it hands to the main thread through a lock-free ring (it may
// neither print nor allocate), and the line the main thread prints for each.
#pragma once

#include <cstdint>
#include <string>

#include "host/vst/aeffect.h"
#include "tools/vsthost/EventCheck.h"
#include "tools/vsthost/SpscRing.h"

namespace vsthost {

struct LiveNote {
    enum class Kind : std::uint8_t {
        // An event JACK would refuse (`refused`), written at `sentAt` instead.
        Refused,
        // JACK's MIDI output buffer was full: `count` events lost.
        Lost,
        // The plug-in sent an event JACK cannot carry: not a MIDI event
        // (`type`), or one whose first byte (`status`) starts no message of
        // at most three bytes.
        NotCarried,
        // The plug-in sent `count` events beyond what one block keeps.
        TooManyOut,
        // A message of `count` bytes came in (system exclusive, say): VST 2
        // MIDI events hold three, so the plug-in did not get it.
        NotPassed,
        // `count` incoming events beyond what one list passes.
        TooManyIn,
    };

    Kind kind = Kind::Refused;
    std::uint64_t block = 0;  // counted from 0 since the client started
    RefusedEvent refused;     // Refused
    VstInt32 sentAt = 0;      // Refused
    std::uint32_t count = 0;  // Lost, TooManyOut, NotPassed, TooManyIn
    VstInt32 type = 0;        // NotCarried
    std::uint8_t status = 0;  // NotCarried, when type is kVstMidiType
    std::uint32_t limit = 0;  // TooManyOut, TooManyIn: the events a block holds
};

// The ring the process callback writes and the main thread reads.
using LiveNoteRing = SpscRing<LiveNote, 256>;

// One line without the program's name, such as "block 12: event at offset 0
// after one at 40 (out of order), sent at offset 40".
std::string describe(const LiveNote& note);

}  // namespace vsthost
