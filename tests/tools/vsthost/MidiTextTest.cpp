// SPDX-License-Identifier: MIT
// The text of listed MIDI messages and times.
#include <gtest/gtest.h>

#include "tools/vsthost/MidiText.h"

namespace {

// Each text is the hex bytes, two spaces, then the meaning. Program and channel pressure show two
// bytes, padded to keep the columns. The channel is the low nibble plus one, so 0x9F is ch16. A
// note on with velocity 0 stays a note on. Pitch bend is (data2 * 128 + data1) - 8192, so 0x40
// 0x00 gives 0 and 0x7F 0x7F gives 8191. Statuses below 0x80 and from 0xF0 up are not channel
// messages.
TEST(VsthostMidiTextTest, DescribesEveryKindOfMessage) {
    struct Case {
        std::uint8_t status, data1, data2;
        const char* text;
    };
    const Case cases[] = {
        {0x80, 0x3C, 0x00, "80 3c 00  note off ch1 60 vel 0"},
        {0x9F, 0x7F, 0x7F, "9f 7f 7f  note on ch16 127 vel 127"},
        {0x91, 0x40, 0x00, "91 40 00  note on ch2 64 vel 0"},
        {0xA2, 0x3C, 0x20, "a2 3c 20  key pressure ch3 60 value 32"},
        {0xB0, 0x40, 0x7F, "b0 40 7f  control ch1 64 value 127"},
        {0xC4, 0x05, 0x00, "c4 05     program ch5 5"},
        {0xD5, 0x30, 0x00, "d5 30     channel pressure ch6 48"},
        {0xE0, 0x00, 0x40, "e0 00 40  pitch bend ch1 0"},
        {0xE0, 0x00, 0x00, "e0 00 00  pitch bend ch1 -8192"},
        {0xE1, 0x7F, 0x7F, "e1 7f 7f  pitch bend ch2 8191"},
        {0xF8, 0x00, 0x00, "f8 00 00  not a channel message"},
        {0x3C, 0x40, 0x00, "3c 40 00  not a channel message"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vsthost::describeMidiMessage(c.status, c.data1, c.data2), c.text);
    }
}

// Seconds are printed with three decimals and rounded to the nearest millisecond, with halves
// going up; a rounded 1000 ms carries into the whole seconds.
TEST(VsthostMidiTextTest, ShowsSamplesAsSecondsToTheNearestMillisecond) {
    struct Case {
        std::uint64_t sample;
        std::uint32_t rate;
        const char* text;
    };
    const Case cases[] = {
        {0, 44100, "0.000"},
        {22050, 44100, "0.500"},
        {70144, 44100, "1.591"},  // 1.59057
        {22, 44100, "0.000"},     // 0.4989 ms
        {23, 44100, "0.001"},     // 0.5215 ms
        {1, 2000, "0.001"},       // exactly half a millisecond goes up
        {44099, 44100, "1.000"},  // 999.977 ms carries into the seconds
        {158760000, 44100, "3600.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vsthost::secondsText(c.sample, c.rate), c.text) << c.sample;
    }
}

}  // namespace
