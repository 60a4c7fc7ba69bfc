// SPDX-License-Identifier: MIT
// Putting the messages in time order, counting the blocks the run needs, and picking out one
// block's messages as MIDI events at their offsets in it.
#include "tools/vsthost/BlockSchedule.h"

#include <algorithm>
#include <utility>

namespace vsthost {

bool operator==(const TimedMidiMessage& a, const TimedMidiMessage& b) {
    return a.sample == b.sample && a.bytes == b.bytes;
}

bool isHostByteSize(VstInt32 byteSize) {
    return byteSize == kWholeMidiEventByteSize || byteSize == kVstMidiEventByteSize;
}

BlockSchedule::BlockSchedule(std::vector<TimedMidiMessage> messages, std::uint32_t blockSize,
                             std::uint64_t tailSamples, VstInt32 byteSize)
    : messages_(std::move(messages)), blockSize_(blockSize), byteSize_(byteSize) {
    std::stable_sort(
        messages_.begin(), messages_.end(),
        [](const TimedMidiMessage& a, const TimedMidiMessage& b) { return a.sample < b.sample; });
    // The last message's sample itself must be played, hence the + 1.
    const std::uint64_t length =
        (messages_.empty() ? 0 : messages_.back().sample + 1) + tailSamples;
    blockCount_ = std::max<std::uint64_t>(1, (length + blockSize_ - 1) / blockSize_);
}

void BlockSchedule::eventsOfBlock(std::uint64_t block, std::vector<VstMidiEvent>& events) const {
    events.clear();
    const std::uint64_t start = blockStart(block);
    const auto bySample = [](const TimedMidiMessage& message, std::uint64_t sample) {
        return message.sample < sample;
    };
    auto message = std::lower_bound(messages_.begin(), messages_.end(), start, bySample);
    const auto end = std::lower_bound(message, messages_.end(), start + blockSize_, bySample);
    for (; message != end; ++message) {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = byteSize_;
        event.deltaFrames = static_cast<VstInt32>(message->sample - start);
        for (std::size_t i = 0; i < message->bytes.size(); ++i) {
            event.midiData[i] = static_cast<char>(message->bytes[i]);
        }
        events.push_back(event);
    }
}

}  // namespace vsthost
