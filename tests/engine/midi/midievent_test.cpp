// SPDX-License-Identifier: MIT
// The engine's MIDI event record copies to and from the host's event byte for byte, a created
// message is the empty event with its three bytes, and setting a message changes only those bytes.
#include "engine/midi/midievent.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/HostMidiEvent.h"

namespace {

using vexa::midi::midievent;

// Every byte of a host event survives the trip through our record, in both
// directions; a short copy or a reordered field would scramble the pattern.
TEST(MidiEvent, HostEventRoundTripKeepsEveryByte) {
    unsigned char pattern[sizeof(VstMidiEvent)];
    for (unsigned i = 0; i < sizeof pattern; ++i) pattern[i] = static_cast<unsigned char>(i * 7 + 3);
    VstMidiEvent host;
    std::memcpy(&host, pattern, sizeof host);

    const midievent e = vexa::midi::FromHost(host);
    EXPECT_EQ(0, std::memcmp(&e, pattern, sizeof pattern));
    EXPECT_EQ(host.deltaFrames, e.deltaFrames);
    EXPECT_EQ(static_cast<signed char>(host.detune), e.detune);
    EXPECT_EQ(static_cast<unsigned char>(host.midiData[2]), e.Data2());

    VstMidiEvent back;
    std::memset(&back, 0, sizeof back);
    vexa::midi::ToHost(e, back);
    EXPECT_EQ(0, std::memcmp(&back, pattern, sizeof pattern));
}

// A generated message is the empty event (type 1, byteSize 24, everything
// else zero, so it sits at sample offset 0) plus its three bytes.
TEST(MidiEvent, CreatedMessageIsEmptyEventWithItsBytes) {
    VstMidiEvent expected;
    std::memset(&expected, 0, sizeof expected);
    expected.type = kVstMidiType;
    expected.byteSize = 24;
    expected.midiData[0] = static_cast<char>(0xE5);
    expected.midiData[1] = 0;
    expected.midiData[2] = 64;

    const midievent e = midievent::Create(0xE5, 0, 64);
    EXPECT_EQ(0, std::memcmp(&e, &expected, sizeof expected));
}

// Replies reuse a received event: only the three MIDI bytes may change.
TEST(MidiEvent, SetMessageKeepsTheOtherFields) {
    midievent e = midievent::Create(0x91, 60, 100);
    e.deltaFrames = 17;
    e.noteLength = 480;
    e.detune = -12;
    e.midiData[3] = 0x55;
    midievent expected = e;

    e.SetMessage(0x81, 60, 0);
    expected.midiData[0] = 0x81;
    expected.midiData[2] = 0;
    EXPECT_EQ(0, std::memcmp(&e, &expected, sizeof e));
}

}  // namespace
