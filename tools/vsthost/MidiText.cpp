// SPDX-License-Identifier: MIT
// Formatting a MIDI message as hex bytes and a readable name, and a sample position as seconds
// rounded to the millisecond.
#include "tools/vsthost/MidiText.h"

#include <cstdio>

#include "tools/vsthost/MidiFile.h"
#include "tools/vsthost/WideMath.h"

namespace vsthost {

namespace {

// Pads a two-byte message with three spaces so it is as wide as a three-byte one: "c0 05   " and
// "80 3c 00" are both eight characters, which the 16-byte buffer holds with its terminator. Any
// count other than 2 prints all three bytes.
std::string hexBytes(std::uint8_t status, std::uint8_t data1, std::uint8_t data2, int count) {
    char text[16];
    if (count == 2) {
        std::snprintf(text, sizeof text, "%02x %02x   ", status, data1);
    } else {
        std::snprintf(text, sizeof text, "%02x %02x %02x", status, data1, data2);
    }
    return text;
}

// The channel comes from the low nibble, shown from 1 (status 0x93 gives "ch4"), and the kind from
// the high nibble.
std::string name(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    const std::string channel = "ch" + std::to_string((status & 0x0F) + 1);
    const std::string first = std::to_string(data1);
    const std::string second = std::to_string(data2);
    switch (status & 0xF0) {
        case 0x80:
            return "note off " + channel + " " + first + " vel " + second;
        case 0x90:
            return "note on " + channel + " " + first + " vel " + second;
        case 0xA0:
            return "key pressure " + channel + " " + first + " value " + second;
        case 0xB0:
            return "control " + channel + " " + first + " value " + second;
        case 0xC0:
            return "program " + channel + " " + first;
        case 0xD0:
            return "channel pressure " + channel + " " + first;
        // For example, data1 0 and data2 0x40 give 8192 and show 0; 0x7F and 0x7F give 8191; 0 and
        // 0 give -8192.
        case 0xE0:
            // 14 bits, data 1 the low seven; shown around the centre 8192.
            return "pitch bend " + channel + " " +
                   std::to_string((((data2 & 0x7F) << 7) | (data1 & 0x7F)) - 8192);
        // Reached for statuses below 0x80 and from 0xF0 up, whose high nibble names no channel
        // message.
        default:
            return "not a channel message";
    }
}

}  // namespace

std::string describeMidiMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    // Only 0x80 to 0xEF have a channel data length; anything else shows all three bytes.
    const bool channelMessage = status >= 0x80 && status < 0xF0;
    const int count = channelMessage ? 1 + channelDataLength(status) : 3;
    return hexBytes(status, data1, data2, count) + "  " + name(status, data1, data2);
}

std::string secondsText(std::uint64_t sample, std::uint32_t sampleRate) {
    std::uint64_t milliseconds = 0;
    // Rounds sample * 1000 / sampleRate to whole milliseconds: 70144 * 1000 / 44100 is about
    // 1590.56, which gives 1591.
    divideRounded(multiply(sample, 1000), sampleRate, milliseconds);
    char text[32];
    // Whole seconds, then the remainder zero-padded to three digits: 1591 gives "1.591", and 5
    // gives "0.005".
    std::snprintf(text, sizeof text, "%llu.%03u",
                  static_cast<unsigned long long>(milliseconds / 1000),
                  static_cast<unsigned>(milliseconds % 1000));
    return text;
}

}  // namespace vsthost
