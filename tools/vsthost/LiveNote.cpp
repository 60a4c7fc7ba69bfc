// SPDX-License-Identifier: MIT
// The lines printed for what the live command's process callback noted.
#include "tools/vsthost/LiveNote.h"

#include <cstdio>

namespace vsthost {

namespace {

// Two upper-case hex digits after "0x"; for example 144 becomes "0x90".
std::string hexByte(std::uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", byte);
    return text;
}

}  // namespace

// Every kind except Refused is prefixed with "block N: "; `count` is formatted once up front even
// though only some kinds use it.
std::string describe(const LiveNote& note) {
    const std::string block = "block " + std::to_string(note.block) + ": ";
    const std::string count = std::to_string(note.count);
    switch (note.kind) {
        case LiveNote::Kind::Refused:
            // Refused carries no block prefix here: the line is the refused event's own
            // description plus the offset it was actually sent at.
            return describe(note.refused) + ", sent at offset " + std::to_string(note.sentAt);
        case LiveNote::Kind::Lost:
            return block + "JACK's MIDI output buffer was full, " + count + " events lost";
        case LiveNote::Kind::NotCarried:
            // A non-MIDI event is reported by its type; a MIDI event that JACK cannot carry is
            // reported by its first byte instead.
            if (note.type != kVstMidiType) {
                return block + "the plug-in sent an event of type " + std::to_string(note.type) +
                       ", which a JACK MIDI port cannot carry; dropped";
            }
            return block + "the plug-in sent a message beginning with " + hexByte(note.status) +
                   ", which is not a whole MIDI message; dropped";
        case LiveNote::Kind::TooManyOut:
            return block + "the plug-in sent " + count + " events beyond the " +
                   std::to_string(note.limit) + " a block keeps; dropped";
        case LiveNote::Kind::NotPassed:
            return block + "a " + count +
                   "-byte message came in, longer than the 3 bytes of a VST 2 MIDI event; "
                   "not passed to the plug-in";
        case LiveNote::Kind::TooManyIn:
            return block + count + " incoming events beyond the " + std::to_string(note.limit) +
                   " a block passes; not passed to the plug-in";
    }
    // Reached only for a kind value outside the enum, since every listed case returns.
    return block + "?";
}

}  // namespace vsthost
