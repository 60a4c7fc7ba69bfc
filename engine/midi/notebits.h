// SPDX-License-Identifier: MIT
// One bit for each of the 16 × 128 notes of MIDI: which keys are down, which
// notes the sostenuto pedal holds. Fixed storage, constant-time operations,
// no allocation: used on the audio thread only.
#pragma once

#include <cstdint>

namespace vexa {
namespace midi {

class NoteBits {
public:
    static constexpr int kChannels = 16;
    static constexpr int kNotes = 128;

    // Channel and note are masked into range, so any byte of a message
    // addresses a bit of this set and nothing beyond it.
    void Set(int channel, int note) { Word(channel, note) |= Bit(note); }
    void Clear(int channel, int note) { Word(channel, note) &= ~Bit(note); }
    bool Test(int channel, int note) const {
        return (words[channel & 0x0F][(note & 0x7F) >> 6] & Bit(note)) != 0;
    }
    void ClearChannel(int channel) {
        words[channel & 0x0F][0] = 0;
        words[channel & 0x0F][1] = 0;
    }
    void ClearAll() {
        for (auto& channel : words) channel[0] = channel[1] = 0;
    }

private:
    static uint64_t Bit(int note) { return uint64_t{1} << (note & 63); }
    uint64_t& Word(int channel, int note) { return words[channel & 0x0F][(note & 0x7F) >> 6]; }

    uint64_t words[kChannels][2] = {};
};

}  // namespace midi
}  // namespace vexa
