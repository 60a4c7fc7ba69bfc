// SPDX-License-Identifier: MIT
// The audio side of a host that runs in real time: a thread of its own that
// hands the plug-in one block of silent audio per block period, each block
// preceded by effProcessEvents with that block's MIDI (an empty list when
// there is none), as a host's audio callback does. A MIDI schedule, if
// given, plays in a loop. The plug-in's host checks what the plug-in sends
// back (Host::eventCheck), each block numbered from the start. Nothing is
// allocated once the thread runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "host/vst/aeffect.h"
#include "tools/vsthost/BlockSchedule.h"
#include "tools/vsthost/Plugin.h"

namespace vsthost {

class PacedAudio {
public:
    // `loop` may be null for silence alone; it must outlive the object and
    // use `blockSize` as its block size.
    PacedAudio(Plugin& plugin, const BlockSchedule* loop, std::uint32_t blockSize,
               std::uint32_t sampleRate);
    ~PacedAudio();

    PacedAudio(const PacedAudio&) = delete;
    PacedAudio& operator=(const PacedAudio&) = delete;

    // The plug-in must be open, with the sample rate and block size set, and
    // resumed. False, with a one-line `error`, for more channels than
    // kMaxPlaybackChannels.
    bool start(std::string& error);
    // Returns after the block under way; the thread is joined.
    void stop();

    std::uint64_t blocks() const { return blocks_.load(std::memory_order_relaxed); }

private:
    void run();
    VstEvents* eventsOfBlock(std::uint64_t block);

    Plugin& plugin_;
    const BlockSchedule* loop_;
    std::uint32_t blockSize_;
    std::uint32_t sampleRate_;

    std::vector<float> samples_;
    std::vector<float*> inputs_;
    std::vector<float*> outputs_;
    std::vector<VstMidiEvent> events_;
    // A VstEvents record followed by room for every pointer a block can need.
    std::vector<VstIntPtr> listStorage_;

    std::atomic<bool> running_{false};
    std::atomic<std::uint64_t> blocks_{0};
    std::thread thread_;
};

}  // namespace vsthost
