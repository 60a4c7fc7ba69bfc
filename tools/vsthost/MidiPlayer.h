// SPDX-License-Identifier: MIT
// Plays a block schedule through a loaded plug-in as a host's audio thread
// would, and gathers the MIDI the plug-in sends back.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/vsthost/BlockSchedule.h"
#include "tools/vsthost/EventCheck.h"
#include "tools/vsthost/MidiFile.h"
#include "tools/vsthost/Plugin.h"
#include "tools/vsthost/TempoMap.h"

namespace vsthost {

struct PlaybackResult {
    // What the plug-in sent through audioMasterProcessEvents, at the start of
    // the block it came in plus its deltaFrames (not before 0), in time
    // order; equal samples keep the order they were sent in.
    std::vector<TimedMidiMessage> received;
    // The blocks played: all of the schedule's, or up to the one that
    // stopped the playback.
    std::uint64_t blocks = 0;
    // Events among `received` that JACK would have refused (see EventCheck).
    std::uint64_t outOfOrder = 0;
    std::uint64_t outOfBlock = 0;
};

struct PlaybackOptions {
    // Where each event JACK would refuse is reported (see vsthost::report),
    // after the block it came in; nowhere when null.
    std::ostream* refusedOut = nullptr;
    // Whether playback stops after a block with such an event, play() then
    // failing.
    bool stopAtRefused = false;
};

// The file's channel messages at their samples; sysex and meta events are
// not for the plug-in.
std::vector<TimedMidiMessage> channelMessages(const MidiFile& file, const TempoMap& tempo,
                                              std::uint32_t sampleRate);

// More channels than this are taken for a broken plug-in rather than
// allocated.
constexpr VstInt32 kMaxPlaybackChannels = 64;

// False, with a one-line `error`, if `effect` reports more inputs or outputs
// than kMaxPlaybackChannels.
bool channelCountsSupported(const AEffect& effect, std::string& error);

// For each block of `schedule`: the block's events to effProcessEvents as one
// list (an empty one when there are none, as Carla and Ardour call it every
// period), then processReplacing (or process) on silent input buffers of the
// block's length, then whatever the plug-in sent meanwhile. The plug-in must
// be open, with the schedule's block size set, and resumed. Takes over the
// log of the plug-in's host: what is logged is consumed block by block, so
// that a long run does not keep it all; and the host's event check, which
// it tells where each block begins. False, with a one-line `error`, if the
// plug-in reports more channels than kMaxPlaybackChannels, or if
// `options.stopAtRefused` stopped the playback.
bool play(Plugin& plugin, const BlockSchedule& schedule, PlaybackResult& result,
          std::string& error, const PlaybackOptions& options = {});

}  // namespace vsthost
