// SPDX-License-Identifier: MIT
// Which MIDI messages go into which processing block: blocks of a fixed
// length from sample 0, each message in the block that contains its sample,
// at that sample's offset in the block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/vst/aeffect.h"

namespace vsthost {

// A MIDI message (status and two data bytes) at a sample position.
struct TimedMidiMessage {
    std::uint64_t sample = 0;
    std::array<std::uint8_t, 3> bytes{};
};

bool operator==(const TimedMidiMessage& a, const TimedMidiMessage& b);

// VstMidiEvent.byteSize as hosts fill it in: Carla, Ardour and JUCE-based
// hosts put the size of the whole record there, not the documented
// kVstMidiEventByteSize (what follows type and byteSize). Both are whole
// records; only the field differs.
constexpr VstInt32 kWholeMidiEventByteSize = static_cast<VstInt32>(sizeof(VstMidiEvent));
static_assert(kWholeMidiEventByteSize == 32, "a VstMidiEvent is 32 bytes");

// Whether `byteSize` is one of the two a host may send.
bool isHostByteSize(VstInt32 byteSize);

class BlockSchedule {
public:
    // The messages are put in time order, equal samples keeping their order.
    // The run covers every message and then `tailSamples` more, in whole
    // blocks; without messages it is the tail alone, and at least one block.
    // blockSize must not be 0. The events built carry `byteSize`, one that
    // isHostByteSize() accepts.
    BlockSchedule(std::vector<TimedMidiMessage> messages, std::uint32_t blockSize,
                  std::uint64_t tailSamples, VstInt32 byteSize = kWholeMidiEventByteSize);

    std::uint32_t blockSize() const { return blockSize_; }
    std::uint64_t blockCount() const { return blockCount_; }
    std::uint64_t blockStart(std::uint64_t block) const { return block * blockSize_; }
    VstInt32 byteSize() const { return byteSize_; }
    const std::vector<TimedMidiMessage>& messages() const { return messages_; }

    // Replaces `events` with the messages of `block` as MIDI events (type 1,
    // byteSize(), the rest zero) with deltaFrames the offset in the block,
    // in time order; as many as there are, even beyond what one VstEvents
    // list usually carries.
    void eventsOfBlock(std::uint64_t block, std::vector<VstMidiEvent>& events) const;

private:
    std::vector<TimedMidiMessage> messages_;
    std::uint32_t blockSize_;
    std::uint64_t blockCount_;
    VstInt32 byteSize_;
};

}  // namespace vsthost
