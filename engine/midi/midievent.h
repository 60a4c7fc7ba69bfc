// SPDX-License-Identifier: MIT
// One MIDI event as the engine stores and emits it.
//
// The record is laid out byte for byte as the host's MIDI event, so events
// move between host event lists and our queues as plain 32-byte copies, with
// no field-wise translation on the audio thread. This header knows no host:
// engine/HostMidiEvent.h holds the copies and the asserts that keep the two
// records in step.
#pragma once

#include <cstdint>
#include <type_traits>

namespace vexa {
namespace midi {

// What the type field of a MIDI event holds.
constexpr int32_t kMidiEventType = 1;
// The documented byteSize of a MIDI event: what follows type and byteSize.
constexpr int32_t kMidiEventByteSize = 24;

struct midievent {
    int32_t type = kMidiEventType;
    int32_t byteSize = kMidiEventByteSize;
    int32_t deltaFrames = 0;  // sample offset within the current block
    int32_t flags = 0;
    int32_t noteLength = 0;
    int32_t noteOffset = 0;
    // Status, data 1, data 2 and a fourth byte we never interpret. Unsigned so
    // that status bytes (0x80 and up) compare and mask without sign surprises.
    uint8_t midiData[4] = {0, 0, 0, 0};
    int8_t detune = 0;
    uint8_t noteOffVelocity = 0;
    uint8_t reserved[2] = {0, 0};

    // A message the engine generates itself: an empty event carrying the
    // three given MIDI bytes, at the given sample offset (0 unless it answers
    // something that happened later in the block).
    static midievent Create(uint8_t status, uint8_t data1, uint8_t data2,
                            int32_t deltaFrames = 0) {
        midievent e;
        e.SetMessage(status, data1, data2);
        e.deltaFrames = deltaFrames;
        return e;
    }

    // Rewrites the three MIDI bytes; every other field, the fourth byte
    // included, is kept, so a reply inherits the timing of what it answers.
    void SetMessage(uint8_t status, uint8_t data1, uint8_t data2) {
        midiData[0] = status;
        midiData[1] = data1;
        midiData[2] = data2;
    }

    // Not "Status": Xlib defines that name as a macro, and the editor includes both.
    uint8_t StatusByte() const { return midiData[0]; }
    uint8_t Data1() const { return midiData[1]; }
    uint8_t Data2() const { return midiData[2]; }
};

static_assert(std::is_trivially_copyable<midievent>::value, "events are copied as raw bytes");
static_assert(std::is_standard_layout<midievent>::value, "layout must be predictable");
static_assert(sizeof(midievent) == 32, "a MIDI event is 32 bytes");
static_assert(sizeof(midievent) - 2 * sizeof(int32_t) == kMidiEventByteSize,
              "byteSize counts what follows the first two fields");

}  // namespace midi
}  // namespace vexa
