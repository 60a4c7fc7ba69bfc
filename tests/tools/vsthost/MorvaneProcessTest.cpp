// SPDX-License-Identifier: MIT
// Morvane itself on the small pedal file, played by morvane-host process at
// 44100 Hz in blocks of 512. What it must send back, from the sustain rules:
// - Note Ons pass unchanged, at their own offsets in the block;
// - with the pedal up a Note Off passes at once, its velocity set to 0;
// - controller 64 works the pedal and is not passed on, and neither is the
//   pitch bend (thru is off by default);
// - the Note Offs of 64 and 67 (Note Ons of velocity 0) and of 72 come
//   while the pedal is down and are held; when the pedal comes up at sample
//   70560 they are sent as new messages at that very sample (1.600 s, tick
//   288 after the change to 100 bpm), in the order they were held;
// - every list is in time order inside its block, as JACK demands, so the
//   run passes --strict.
// The expected listing is fixtures/pedal-small.morvane.txt.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/tools/vsthost/Subprocess.h"
#include "tests/tools/vsthost/TestFiles.h"
#include "tools/vsthost/MidiFile.h"

namespace {

using namespace testing_support;
using vsthost::channelEvent;
using vsthost::MidiFile;
using vsthost::MidiFileEvent;

const std::string kHost = MORVANE_HOST_PATH;
const std::string kMorvane = MORVANE_PLUGIN_PATH;

TEST(MorvaneHostMorvaneTest, PedalHoldsNoteOffsUntilItComesUp) {
    const std::string out = tempPath("pedal-small.out.mid");
    const ProcessResult result =
        runProcess({kHost, "process", kMorvane, kFixtures + "/pedal-small.mid", out, "--print",
                    "--strict"});
    // Standard error is not compared: without an X display the plug-in says so there.
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, readText(kFixtures + "/pedal-small.morvane.txt"));

    MidiFile written;
    std::string error;
    ASSERT_TRUE(vsthost::readMidiFile(out, written, error)) << error;
    std::vector<MidiFileEvent> channel;
    for (const MidiFileEvent& event : written.events) {
        if (event.isChannelMessage()) channel.push_back(event);
    }
    const std::vector<MidiFileEvent> expected = {
        channelEvent(0, 0x90, 60, 100),  channelEvent(48, 0x80, 60, 0),
        channelEvent(96, 0x90, 64, 90),  channelEvent(96, 0x90, 67, 90),
        channelEvent(192, 0x90, 72, 80), channelEvent(288, 0x80, 64, 0),
        channelEvent(288, 0x80, 67, 0),  channelEvent(288, 0x80, 72, 0),
        channelEvent(336, 0x90, 62, 70), channelEvent(360, 0x80, 62, 0),
    };
    EXPECT_EQ(channel, expected);
    EXPECT_EQ(written.ticksPerQuarter, 96);
    std::remove(out.c_str());
}

}  // namespace
