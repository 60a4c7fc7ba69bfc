// Plays a block schedule through a loaded plug-in as a host's audio thread
// would, and gathers the MIDI the plug-in sends back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/host/BlockSchedule.h"
#include "tools/host/MidiFile.h"
#include "tools/host/Plugin.h"
#include "tools/host/TempoMap.h"

namespace vsthost {

struct PlaybackResult {
    // What the plug-in sent through audioMasterProcessEvents, at the start of
    // the block it came in plus its deltaFrames (not before 0), in time
    // order; equal samples keep the order they were sent in.
    std::vector<TimedMidiMessage> received;
    std::uint64_t blocks = 0;
};

// The file's channel messages at their samples; sysex and meta events are
// not for the plug-in.
std::vector<TimedMidiMessage> channelMessages(const MidiFile& file, const TempoMap& tempo,
                                              std::uint32_t sampleRate);

// More channels than this are taken for a broken plug-in rather than
// allocated.
constexpr VstInt32 kMaxPlaybackChannels = 64;

// For each block of `schedule`: the block's events to effProcessEvents as one
// list (the call is left out when there are none), then processReplacing (or
// process) on silent input buffers of the block's length, then whatever the
// plug-in sent meanwhile. The plug-in must be open, with the schedule's
// block size set, and resumed. Takes over the log of the plug-in's host:
// what is logged is consumed block by block, so that a long run does not
// keep it all. False, with a one-line `error`, if the plug-in reports more
// channels than kMaxPlaybackChannels.
bool play(Plugin& plugin, const BlockSchedule& schedule, PlaybackResult& result,
          std::string& error);

}  // namespace vsthost
