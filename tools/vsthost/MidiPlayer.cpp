// SPDX-License-Identifier: MIT
// Running a schedule block by block through a plug-in: the block's events, then processing on
// silent buffers, then collecting what the plug-in sent back at its sample.
#include "tools/vsthost/MidiPlayer.h"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace vsthost {

namespace {

// Silent channels of one block's length, as the pointer arrays the plug-in takes.
class Buffers {
public:
    Buffers(VstInt32 channels, std::uint32_t frames)
        : samples_(static_cast<std::size_t>(channels) * frames, 0.0f) {
        for (VstInt32 channel = 0; channel < channels; ++channel) {
            pointers_.push_back(samples_.data() + static_cast<std::size_t>(channel) * frames);
        }
    }

    float** pointers() { return pointers_.data(); }
    // A plug-in may write into its inputs; every block starts silent again.
    void silence() { std::fill(samples_.begin(), samples_.end(), 0.0f); }

private:
    std::vector<float> samples_;
    std::vector<float*> pointers_;
};

// A VstEvents list over `events`, however many there are: the record
// declares two pointer slots and the list continues past them.
class EventList {
public:
    VstEvents* build(std::vector<VstMidiEvent>& events) {
        storage_.assign(sizeof(VstEvents) + events.size() * sizeof(VstEvent*), 0);
        VstEvents* list = reinterpret_cast<VstEvents*>(storage_.data());
        list->numEvents = static_cast<VstInt32>(events.size());
        list->reserved = 0;
        for (std::size_t i = 0; i < events.size(); ++i) {
            VstEventEntries(list)[i] = reinterpret_cast<VstEvent*>(&events[i]);
        }
        return list;
    }

private:
    std::vector<char> storage_;
};

void collect(Plugin& plugin, std::uint64_t blockStart, std::vector<TimedMidiMessage>& received) {
    for (const CallbackRecord& record : plugin.host().log().take()) {
        if (record.opcode != audioMasterProcessEvents || record.effect != plugin.effect()) continue;
        for (const VstMidiEvent& event : record.midiEvents) {
            TimedMidiMessage message;
            const std::int64_t delta = event.deltaFrames;
            message.sample = delta < 0 && static_cast<std::uint64_t>(-delta) > blockStart
                                 ? 0
                                 : blockStart + static_cast<std::uint64_t>(delta);
            for (std::size_t i = 0; i < message.bytes.size(); ++i) {
                message.bytes[i] = static_cast<std::uint8_t>(event.midiData[i]);
            }
            received.push_back(message);
        }
    }
}

}  // namespace

std::vector<TimedMidiMessage> channelMessages(const MidiFile& file, const TempoMap& tempo,
                                              std::uint32_t sampleRate) {
    std::vector<TimedMidiMessage> messages;
    for (const MidiFileEvent& event : file.events) {
        if (!event.isChannelMessage()) continue;
        TimedMidiMessage message;
        message.sample = tempo.tickToSample(event.tick, sampleRate);
        message.bytes = {event.status, event.data1, event.data2};
        messages.push_back(message);
    }
    return messages;
}

bool channelCountsSupported(const AEffect& effect, std::string& error) {
    for (const VstInt32 count : {effect.numInputs, effect.numOutputs}) {
        if (count > kMaxPlaybackChannels) {
            error = "the plug-in reports " + std::to_string(count) + " channels (at most " +
                    std::to_string(kMaxPlaybackChannels) + " are supported)";
            return false;
        }
    }
    return true;
}

bool play(Plugin& plugin, const BlockSchedule& schedule, PlaybackResult& result,
          std::string& error, const PlaybackOptions& options) {
    const AEffect& effect = *plugin.effect();
    if (!channelCountsSupported(effect, error)) return false;
    // Stereo at least, and as many channels as the plug-in says it has.
    const std::uint32_t frames = schedule.blockSize();
    Buffers inputs(std::max<VstInt32>(2, effect.numInputs), frames);
    Buffers outputs(std::max<VstInt32>(2, effect.numOutputs), frames);
    std::vector<VstMidiEvent> events;
    EventList list;
    EventCheck& check = plugin.host().eventCheck();
    RefusedEvents refused;
    // The check counts for the host's whole life; this run's share is the rise.
    const std::uint64_t outOfOrderBefore = check.outOfOrder();
    const std::uint64_t outOfBlockBefore = check.outOfBlock();
    // Notes of lists sent after an earlier run's last block are not this run's.
    check.take(refused);

    result = PlaybackResult{};
    bool stopped = false;
    for (std::uint64_t block = 0; block < schedule.blockCount() && !stopped; ++block) {
        check.beginBlock(block, frames);
        schedule.eventsOfBlock(block, events);
        plugin.dispatch(effProcessEvents, 0, 0, list.build(events));
        inputs.silence();
        plugin.processReplacing(inputs.pointers(), outputs.pointers(),
                                static_cast<VstInt32>(frames));
        collect(plugin, schedule.blockStart(block), result.received);
        result.blocks = block + 1;
        check.take(refused);
        if (refused.empty()) continue;
        if (options.refusedOut != nullptr) report(*options.refusedOut, refused);
        if (options.stopAtRefused) {
            stopped = true;
            error = "stopped after block " + std::to_string(block) +
                    ", which sent an event out of order or out of block";
        }
    }
    result.outOfOrder = check.outOfOrder() - outOfOrderBefore;
    result.outOfBlock = check.outOfBlock() - outOfBlockBefore;
    std::stable_sort(
        result.received.begin(), result.received.end(),
        [](const TimedMidiMessage& a, const TimedMidiMessage& b) { return a.sample < b.sample; });
    return !stopped;
}

}  // namespace vsthost
