// SPDX-License-Identifier: MIT
// One MIDI event as the engine stores and emits it.
//
// The record is byte-for-byte the host's VstMidiEvent, so events move between
// host event lists and our queues as plain 32-byte copies, with no field-wise
// translation on the audio thread. The asserts below keep the two in step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "host/vst/aeffect.h"

namespace vexa {
namespace midi {

struct midievent {
    int32_t type = kVstMidiType;
    int32_t byteSize = kVstMidiEventByteSize;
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

    static midievent FromHost(const VstMidiEvent& hostEvent);
    void ToHost(VstMidiEvent& hostEvent) const;

    // Rewrites the three MIDI bytes; every other field, the fourth byte
    // included, is kept, so a reply inherits the timing of what it answers.
    void SetMessage(uint8_t status, uint8_t data1, uint8_t data2) {
        midiData[0] = status;
        midiData[1] = data1;
        midiData[2] = data2;
    }

    uint8_t Status() const { return midiData[0]; }
    uint8_t Data1() const { return midiData[1]; }
    uint8_t Data2() const { return midiData[2]; }
};

static_assert(std::is_trivially_copyable<midievent>::value, "events are copied as raw bytes");
static_assert(std::is_standard_layout<midievent>::value, "layout must be predictable");
static_assert(sizeof(midievent) == 32, "a MIDI event is 32 bytes");
static_assert(sizeof(midievent) == sizeof(VstMidiEvent), "must match the host's event size");
static_assert(offsetof(midievent, type) == offsetof(VstMidiEvent, type), "type");
static_assert(offsetof(midievent, byteSize) == offsetof(VstMidiEvent, byteSize), "byteSize");
static_assert(offsetof(midievent, deltaFrames) == offsetof(VstMidiEvent, deltaFrames), "deltaFrames");
static_assert(offsetof(midievent, flags) == offsetof(VstMidiEvent, flags), "flags");
static_assert(offsetof(midievent, noteLength) == offsetof(VstMidiEvent, noteLength), "noteLength");
static_assert(offsetof(midievent, noteOffset) == offsetof(VstMidiEvent, noteOffset), "noteOffset");
static_assert(offsetof(midievent, midiData) == offsetof(VstMidiEvent, midiData), "midiData");
static_assert(sizeof(midievent::midiData) == sizeof(VstMidiEvent::midiData), "midiData size");
static_assert(offsetof(midievent, detune) == offsetof(VstMidiEvent, detune), "detune");
static_assert(offsetof(midievent, noteOffVelocity) == offsetof(VstMidiEvent, noteOffVelocity),
              "noteOffVelocity");
static_assert(offsetof(midievent, reserved) == offsetof(VstMidiEvent, reserved1), "reserved1");
static_assert(offsetof(midievent, reserved) + 1 == offsetof(VstMidiEvent, reserved2), "reserved2");

inline midievent midievent::FromHost(const VstMidiEvent& hostEvent) {
    // Trivially copyable, so a byte copy is a valid copy; the cast only tells
    // the compiler that the non-trivial default constructor is not bypassed
    // by accident.
    midievent e;
    std::memcpy(static_cast<void*>(&e), &hostEvent, sizeof e);
    return e;
}

inline void midievent::ToHost(VstMidiEvent& hostEvent) const {
    std::memcpy(&hostEvent, this, sizeof hostEvent);
}

}  // namespace midi
}  // namespace vexa
