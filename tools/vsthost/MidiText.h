// SPDX-License-Identifier: MIT
// MIDI messages and sample times as short readable text, for listings.
#pragma once

#include <cstdint>
#include <string>

namespace vsthost {

// The message's bytes in hex, padded to the width of three bytes, two
// spaces, and what it is:
//   "80 3c 00  note off ch1 60 vel 0"
//   "c0 05     program ch1 5"
// Program change and channel pressure show one data byte; a status that is
// not a channel message shows all three bytes.
std::string describeMidiMessage(std::uint8_t status, std::uint8_t data1, std::uint8_t data2);

// A sample position in seconds with three decimals, rounded to the nearest
// millisecond: sample 70144 at 44100 Hz is "1.591". sampleRate must not be 0.
std::string secondsText(std::uint64_t sample, std::uint32_t sampleRate);

}  // namespace vsthost
