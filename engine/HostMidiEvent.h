// SPDX-License-Identifier: MIT
// Where the engine's MIDI event record meets the host's: the asserts that pin
// midievent to VstMidiEvent field by field, and the two copies between them.
//
// engine/midi knows no host, so it cannot check itself against the host's
// record; this header does, on the floor that knows both. Because the layouts
// are the same, a copy either way is one plain 32-byte copy.
#pragma once

#include <cstddef>
#include <cstring>

#include "engine/midi/midievent.h"
#include "host/vst/aeffect.h"

namespace vexa {
namespace midi {

static_assert(kMidiEventType == kVstMidiType, "the host's MIDI event type");
static_assert(kMidiEventByteSize == kVstMidiEventByteSize, "the host's documented byteSize");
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

// The host's event as our record, every byte kept.
inline midievent FromHost(const VstMidiEvent& hostEvent) {
    // Trivially copyable, so a byte copy is a valid copy; the cast only tells
    // the compiler that the non-trivial default constructor is not bypassed
    // by accident.
    midievent e;
    std::memcpy(static_cast<void*>(&e), &hostEvent, sizeof e);
    return e;
}

// Our record into the host's, every byte kept.
inline void ToHost(const midievent& event, VstMidiEvent& hostEvent) {
    std::memcpy(&hostEvent, &event, sizeof hostEvent);
}

}  // namespace midi
}  // namespace vexa
