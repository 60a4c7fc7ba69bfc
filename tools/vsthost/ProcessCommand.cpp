// SPDX-License-Identifier: MIT
// morvane-host process PLUGIN.so IN.mid OUT.mid: plays a Standard MIDI File
// through a plug-in block by block, as a host plays a MIDI track into a MIDI
// effect, and writes what the plug-in sends back as a format 0 file with the
// input's division and tempo map. What the plug-in sends is checked as JACK
// would take it; with --strict an event JACK would refuse stops the run.
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "host/vst/aeffect.h"
#include "tools/vsthost/BlockSchedule.h"
#include "tools/vsthost/Command.h"
#include "tools/vsthost/EventOptions.h"
#include "tools/vsthost/Host.h"
#include "tools/vsthost/MidiFile.h"
#include "tools/vsthost/MidiPlayer.h"
#include "tools/vsthost/MidiText.h"
#include "tools/vsthost/Plugin.h"
#include "tools/vsthost/TempoMap.h"

namespace vsthost::cli {

namespace {

// Defaults for --rate and --block. The limits below are the inclusive ranges that parseOptions
// checks with parseNumber.
constexpr std::uint32_t kDefaultSampleRate = 44100;
constexpr std::uint32_t kDefaultBlockSize = 512;
constexpr std::uint32_t kMinSampleRate = 1000;
constexpr std::uint32_t kMaxSampleRate = 1000000;
constexpr std::uint32_t kMaxBlockSize = 65536;
// Longer files are refused rather than played for days.
constexpr std::uint64_t kMaxSeconds = 24 * 60 * 60;

// Settings from the command line. blockSize and sampleRate keep their defaults unless --block or
// --rate is given.
struct Options {
    std::string plugin;
    std::string input;
    std::string output;
    std::uint32_t blockSize = kDefaultBlockSize;
    std::uint32_t sampleRate = kDefaultSampleRate;
    EventOptions events;
    bool print = false;
};

// Each argument is offered first to takeEventOption, which either takes it or rejects it.
// Otherwise it is --print, or --block/--rate followed by a value, or a path. The paths must number
// exactly three, taken in the order plug-in, input, output.
bool parseOptions(const std::vector<std::string>& arguments, Options& options,
                  std::string& problem) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const EventOption eventOption = takeEventOption(arguments, i, options.events, problem);
        if (eventOption == EventOption::Invalid) return false;
        if (eventOption == EventOption::Taken) continue;
        if (argument == "--print") {
            options.print = true;
        } else if (argument == "--block" || argument == "--rate") {
            const bool block = argument == "--block";
            // A value flag given as the last argument has no value. Checking this before ++i keeps
            // arguments[++i] in range.
            if (i + 1 == arguments.size()) {
                problem = argument + " needs a value";
                return false;
            }
            // The pre-increment consumes the value, so the loop does not see it again as a path.
            const std::string& value = arguments[++i];
            const bool valid =
                block ? parseNumber(value, 1, kMaxBlockSize, options.blockSize)
                      : parseNumber(value, kMinSampleRate, kMaxSampleRate, options.sampleRate);
            if (!valid) {
                problem = block ? "--block takes a number of frames from 1 to " +
                                      std::to_string(kMaxBlockSize) + ", not '" + value + "'"
                                : "--rate takes a sample rate in Hz from " +
                                      std::to_string(kMinSampleRate) + " to " +
                                      std::to_string(kMaxSampleRate) + ", not '" + value + "'";
                return false;
            }
        } else if (!takePath(argument, paths, problem)) {
            return false;
        }
    }
    // For example, "a.so in.mid" gives two paths and fails here.
    if (paths.size() != 3) {
        problem = "expected a plug-in path, an input and an output MIDI file";
        return false;
    }
    options.plugin = paths[0];
    options.input = paths[1];
    options.output = paths[2];
    return true;
}

// Channel voice statuses are 0x80 to 0xEF. System messages (0xF0 and up) are not written to the
// output file.
bool isChannelStatus(std::uint8_t status) { return status >= 0x80 && status < 0xF0; }

// A plug-in's message as it goes into the file: data bytes cut to 7 bits.
TimedMidiMessage storable(TimedMidiMessage message) {
    // For example, 0x90 0xC5 0x80 becomes 0x90 0x45 0x00. Other messages pass through unmasked.
    if (isChannelStatus(message.bytes[0])) {
        message.bytes[1] &= 0x7F;
        message.bytes[2] &= 0x7F;
    }
    return message;
}

}  // namespace

// The order is: parse the options, read and time the input, load and start the plug-in, play, stop
// and unload, then write the file and the summary.
int runProcess(const Command& self, const std::vector<std::string>& arguments) {
    if (asksForHelp(arguments)) return commandHelp(self);
    Options options;
    std::string problem;
    if (!parseOptions(arguments, options, problem)) return usageError(self, problem);
    const std::uint32_t rate = options.sampleRate;

    MidiFile input;
    std::string error;
    if (!readMidiFile(options.input, input, error)) return failure(options.input + ": " + error);
    const TempoMap tempo(input.ticksPerQuarter, tempoChanges(input));
    std::vector<TimedMidiMessage> messages = channelMessages(input, tempo, rate);
    // At 44100 Hz the limit is 86400 × 44100 = 3,810,240,000 samples. The product is 64-bit, so it
    // cannot overflow for any allowed rate.
    if (!messages.empty() && messages.back().sample > kMaxSeconds * rate) {
        return failure(options.input + ": the file plays for more than 24 hours");
    }
    // Counted here because messages is moved into the schedule next.
    const std::size_t eventsIn = messages.size();
    // About one second after the last event, so that held notes can come out.
    const BlockSchedule schedule(std::move(messages), options.blockSize, rate,
                                 options.events.byteSize);

    Host host;
    host.setSampleRate(static_cast<float>(rate));
    host.setBlockSize(static_cast<VstInt32>(options.blockSize));
    std::unique_ptr<Plugin> plugin = Plugin::Load(options.plugin, host, error);
    if (!plugin) return failure(error);
    // The plug-in is opened and given the rate and block size before mains are switched on for
    // processing.
    plugin->dispatch(effOpen);
    plugin->dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
    plugin->dispatch(effSetBlockSize, 0, options.blockSize);
    plugin->dispatch(effMainsChanged, 0, 1);
    PlaybackResult played;
    PlaybackOptions playing;
    // Refused events are reported on stderr. With --strict, play stops at the first one.
    playing.refusedOut = &std::cerr;
    playing.stopAtRefused = options.events.strict;
    const bool ok = play(*plugin, schedule, played, error, playing);
    // Mains off and close run whether or not play succeeded, before reset drops the plug-in.
    plugin->dispatch(effMainsChanged, 0, 0);
    plugin->close();
    plugin.reset();
    if (!ok) {
        // Nothing is written for a run that stopped half-way.
        if (played.outOfOrder + played.outOfBlock != 0) error += " (--strict)";
        return failure(options.plugin + ": " + error);
    }

    // The output keeps the input's division, so ticks computed from the same TempoMap mean the
    // same times.
    MidiFile output;
    output.ticksPerQuarter = input.ticksPerQuarter;
    // The same tempo map, so that the ticks mean the same times as the input's.
    for (const MidiFileEvent& event : input.events) {
        if (event.isTempo()) output.events.push_back(event);
    }
    std::vector<TimedMidiMessage> received;
    std::size_t notWritten = 0;
    // Every received message is kept, masked, in received for --print. Only channel messages go
    // into the file; the others are counted as not written.
    for (const TimedMidiMessage& raw : played.received) {
        const TimedMidiMessage message = storable(raw);
        received.push_back(message);
        if (!isChannelStatus(message.bytes[0])) {
            ++notWritten;
            continue;
        }
        // sampleToTick gives UINT64_MAX when the tick does not fit, so this single check also
        // covers that case.
        const std::uint64_t tick = tempo.sampleToTick(message.sample, rate);
        if (tick > UINT32_MAX) {
            return failure(options.output + ": an event at " + secondsText(message.sample, rate) +
                           " s lies beyond the last tick a MIDI file can hold");
        }
        output.events.push_back(channelEvent(static_cast<std::uint32_t>(tick), message.bytes[0],
                                             message.bytes[1], message.bytes[2]));
    }
    if (!writeMidiFile(options.output, output, error)) {
        return failure(options.output + ": " + error);
    }

    if (options.print) {
        for (const TimedMidiMessage& message : received) {
            std::cout << secondsText(message.sample, rate) << "  "
                      << describeMidiMessage(message.bytes[0], message.bytes[1], message.bytes[2])
                      << (isChannelStatus(message.bytes[0]) ? "" : " (not written)") << "\n";
        }
    }
    // Events out counts only the messages written to the file.
    std::cout << "events in: " << eventsIn << ", events out: " << received.size() - notWritten
              << ", blocks: " << played.blocks;
    if (notWritten != 0) std::cout << ", not written: " << notWritten;
    std::cout << refusedSummary(played.outOfOrder, played.outOfBlock) << "\n";
    return kExitOk;
}

}  // namespace vsthost::cli
