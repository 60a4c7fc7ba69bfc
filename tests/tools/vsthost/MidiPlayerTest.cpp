// SPDX-License-Identifier: MIT
// Playing a schedule through the fake plug-ins, which send back every event
// they were handed: what comes back is what went in, at the same samples;
// every block hands over a list, empty or not; and what the fake is told
// to send back wrongly is reported, counted, and stops the playback when
// asked to.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/vsthost/FakePlugins.h"
#include "tests/tools/vsthost/fakes/FakeEcho.h"
#include "tests/tools/vsthost/fakes/FakeIdentity.h"
#include "tools/vsthost/MidiPlayer.h"

namespace {

using namespace testing_support;
using vsthost::BlockSchedule;
using vsthost::Host;
using vsthost::PlaybackResult;
using vsthost::Plugin;
using vsthost::TimedMidiMessage;

// Builds a three-byte message at an absolute sample; every expectation in these tests compares
// whole messages, so what the echo sends back must match in sample and in all three bytes.
TimedMidiMessage message(std::uint64_t sample, std::uint8_t status, std::uint8_t data1,
                         std::uint8_t data2) {
    TimedMidiMessage result;
    result.sample = sample;
    result.bytes = {status, data1, data2};
    return result;
}

// Loads the fake and then sends open, the block size, and mains on (value 1), in that order. A
// failed load is returned as null before any dispatch, so callers only need ASSERT_TRUE. The block
// size given here matches the schedule's block size in every test.
std::unique_ptr<Plugin> openFake(const std::string& path, Host& host, std::uint32_t blockSize) {
    std::unique_ptr<Plugin> plugin = loadFake(path, host);
    if (!plugin) return plugin;
    plugin->dispatch(effOpen);
    plugin->dispatch(effSetBlockSize, 0, blockSize);
    plugin->dispatch(effMainsChanged, 0, 1);
    return plugin;
}

// With blocks of 64, sample 63 is the last frame of block 0 and 64 is the first frame of block 1.
// Samples 64 and 1000 each carry two messages, which checks that equal samples keep the order they
// were sent in.
TEST(VsthostMidiPlayerTest, EchoedEventsComeBackAtTheirSamples) {
    // Both fakes: the one with processReplacing and the old one with only process.
    const std::vector<TimedMidiMessage> sent = {
        message(0, 0x90, 60, 100),  message(63, 0xB0, 64, 127), message(64, 0x80, 60, 0),
        message(64, 0xE0, 0, 64),   message(127, 0xC0, 5, 0),   message(1000, 0x90, 62, 90),
        message(1000, 0x80, 62, 0),
    };
    // Each fake gets a fresh Host, so one fake's log and counts never reach the other's run.
    for (const std::string& path : {kFakePlugin, kFakeLegacy}) {
        SCOPED_TRACE(path);
        Host host;
        std::unique_ptr<Plugin> plugin = openFake(path, host, 64);
        ASSERT_TRUE(plugin);
        // The third argument adds frames after the last event: 1000 + 1 + 100 = 1101 frames, which
        // needs 18 blocks of 64.
        const BlockSchedule schedule(sent, 64, 100);
        PlaybackResult result;
        std::string error;
        ASSERT_TRUE(vsthost::play(*plugin, schedule, result, error)) << error;
        EXPECT_EQ(result.received, sent);
        EXPECT_EQ(result.blocks, 18u);  // (1000 + 1 + 100) / 64 = 17.2
        // One list for every block, as Carla and Ardour hand one over every period.
        EXPECT_EQ(plugin->dispatch(effVendorSpecific, fake::kEventListCount), 18);
        EXPECT_EQ(host.log().size(), 0u) << "the player consumes the log";
    }
}

// All 300 events fall at samples 200 to 202, inside block 0 of 512, so they must go to the plug-in
// as a single list; a longest list of 300 shows it was not split.
TEST(VsthostMidiPlayerTest, ACrowdedBlockGoesOutAsOneList) {
    std::vector<TimedMidiMessage> sent;
    for (int i = 0; i < 300; ++i) {
        // Because of i % 3, the samples run 200, 201, 202, 200 and so on, so the input is not in
        // time order and the schedule has to reorder it. The note number wraps at 128.
        sent.push_back(message(200 + i % 3, 0x90, static_cast<std::uint8_t>(i % 128), 1));
    }
    Host host;
    std::unique_ptr<Plugin> plugin = openFake(kFakePlugin, host, 512);
    ASSERT_TRUE(plugin);
    PlaybackResult result;
    std::string error;
    ASSERT_TRUE(vsthost::play(*plugin, BlockSchedule(sent, 512, 0), result, error)) << error;
    EXPECT_EQ(plugin->dispatch(effVendorSpecific, fake::kEventListCount), 1);
    EXPECT_EQ(plugin->dispatch(effVendorSpecific, fake::kLongestEventList), 300);
    ASSERT_EQ(result.received.size(), 300u);
    // In time order; equal samples in the order they were sent.
    const BlockSchedule ordered(sent, 512, 0);
    EXPECT_EQ(result.received, ordered.messages());
}

// With no events, only the 1000 trailing frames count: 1000 / 128 = 7.8, so 8 blocks, each handing
// over an empty list.
TEST(VsthostMidiPlayerTest, BlocksWithoutEventsStillRunAndHandOverAnEmptyList) {
    Host host;
    std::unique_ptr<Plugin> plugin = openFake(kFakePlugin, host, 128);
    ASSERT_TRUE(plugin);
    PlaybackResult result;
    std::string error;
    ASSERT_TRUE(vsthost::play(*plugin, BlockSchedule({}, 128, 1000), result, error)) << error;
    EXPECT_EQ(result.blocks, 8u);
    EXPECT_TRUE(result.received.empty());
    EXPECT_EQ(plugin->dispatch(effVendorSpecific, fake::kEventListCount), 8);
    EXPECT_EQ(plugin->dispatch(effVendorSpecific, fake::kLongestEventList), 0);
}

// Packs a fake_echo instruction into the third byte of a message with the instruction status and
// first byte, so the echo acts on it rather than sending it straight back.
TimedMidiMessage instruction(std::uint64_t sample, fake_echo::Instruction what) {
    return message(sample, fake_echo::kInstructionStatus, fake_echo::kInstruction, what);
}

// The fourth schedule argument sets the byteSize stamped on each event. kTellByteSize has the echo
// return that size as the third byte, at sample 70, which is block 1, offset 6.
TEST(VsthostMidiPlayerTest, EventsArriveWithTheSchedulesByteSize) {
    for (const VstInt32 byteSize : {vsthost::kWholeMidiEventByteSize, kVstMidiEventByteSize}) {
        SCOPED_TRACE(byteSize);
        Host host;
        std::unique_ptr<Plugin> plugin = openFake(kFakePlugin, host, 64);
        ASSERT_TRUE(plugin);
        PlaybackResult result;
        std::string error;
        const BlockSchedule schedule({instruction(70, fake_echo::kTellByteSize)}, 64, 0, byteSize);
        ASSERT_TRUE(vsthost::play(*plugin, schedule, result, error)) << error;
        EXPECT_EQ(result.received,
                  std::vector<TimedMidiMessage>{message(70, fake_echo::kInstructionStatus,
                                                        fake_echo::kInstruction,
                                                        static_cast<std::uint8_t>(byteSize))});
    }
}

TEST(VsthostMidiPlayerTest, ReportsAndCountsWhatJackWouldRefuseAndKeepsItAll) {
    // Blocks of 64; the instruction at sample 200 is block 3, offset 8, and a
    // note before it at offset 2.
    struct Case {
        // Label for SCOPED_TRACE only.
        const char* what;
        fake_echo::Instruction instruction;
        // Absolute samples of what came back, listed by sample. A refused event is still kept at
        // block start plus its offset: offset -1 in block 3 gives 192 - 1 = 191, and offset 64
        // gives 256.
        std::vector<std::uint64_t> receivedSamples;
        // Expected counts in the PlaybackResult; every case refuses at most one event.
        std::uint64_t outOfOrder;
        std::uint64_t outOfBlock;
        // The exact text written to refusedOut, which stays empty when nothing is refused.
        std::string report;
    };
    const Case cases[] = {
        {"in order across lists", fake_echo::kThenSameInASecondList, {194, 200, 200}, 0, 0, ""},
        {"back to 0 in the same list",
         fake_echo::kThenZero,
         {192, 194, 200},
         1,
         0,
         "morvane-host: block 3: event at offset 0 after one at 8 (out of order)\n"},
        {"back to 0 in a second list",
         fake_echo::kThenZeroInASecondList,
         {192, 194, 200},
         1,
         0,
         "morvane-host: block 3: event at offset 0 after one at 8 (out of order)\n"},
        {"past the end",
         fake_echo::kPastTheEnd,
         {194, 256},
         0,
         1,
         "morvane-host: block 3: event at offset 64 outside the block's 64 frames (out of "
         "block)\n"},
        {"before the start",
         fake_echo::kBeforeTheStart,
         {191, 194},
         0,
         1,
         "morvane-host: block 3: event at offset -1 outside the block's 64 frames (out of "
         "block)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case runs both with and without stopping. The refusal happens in block 3, so the
        // report and the counts are the same either way; only the return value, the block count
        // and the error change.
        for (const bool stop : {false, true}) {
            SCOPED_TRACE(stop ? "stopping" : "going on");
            Host host;
            std::unique_ptr<Plugin> plugin = openFake(kFakePlugin, host, 64);
            ASSERT_TRUE(plugin);
            const BlockSchedule schedule(
                {message(194, 0x90, 60, 1), instruction(200, c.instruction)}, 64, 100);
            std::ostringstream report;
            vsthost::PlaybackOptions options;
            options.refusedOut = &report;
            options.stopAtRefused = stop;
            PlaybackResult result;
            std::string error;
            // A run counts as refused when either count is nonzero; "in order across lists" is the
            // one case that is not, because equal offsets across two lists are allowed.
            const bool refused = c.outOfOrder + c.outOfBlock != 0;
            // play returns false only when stopping was asked for and something was refused;
            // otherwise refusals are only reported.
            EXPECT_EQ(vsthost::play(*plugin, schedule, result, error, options), !(stop && refused));
            EXPECT_EQ(report.str(), c.report);
            EXPECT_EQ(result.outOfOrder, c.outOfOrder);
            EXPECT_EQ(result.outOfBlock, c.outOfBlock);
            std::vector<std::uint64_t> samples;
            for (const TimedMidiMessage& m : result.received) samples.push_back(m.sample);
            EXPECT_EQ(samples, c.receivedSamples);
            // (200 + 1 + 100) / 64 = 4.7 blocks, or up to block 3 when stopped.
            EXPECT_EQ(result.blocks, stop && refused ? 4u : 5u);
            EXPECT_EQ(error, stop && refused ? "stopped after block 3, which sent an event out of "
                                               "order or out of block"
                                             : "");
        }
    }
}

// One Host plays twice. The host's own check keeps the total, 1 + 0 = 1, while each PlaybackResult
// must show only its own run, even though the same result object is reused.
TEST(VsthostMidiPlayerTest, CountsOnlyItsOwnRunOnAHostThatPlayedBefore) {
    Host host;
    std::unique_ptr<Plugin> plugin = openFake(kFakePlugin, host, 64);
    ASSERT_TRUE(plugin);
    const BlockSchedule wrong({instruction(10, fake_echo::kPastTheEnd)}, 64, 0);
    const BlockSchedule right({instruction(10, fake_echo::kThenSameInASecondList)}, 64, 0);
    PlaybackResult result;
    std::string error;
    // With default options a refused event does not stop playback, so play still returns true.
    ASSERT_TRUE(vsthost::play(*plugin, wrong, result, error));
    EXPECT_EQ(result.outOfBlock, 1u);
    ASSERT_TRUE(vsthost::play(*plugin, right, result, error));
    EXPECT_EQ(result.outOfBlock, 0u);
    EXPECT_EQ(host.eventCheck().outOfBlock(), 1u);
}

}  // namespace
