// Playing a schedule through the fake plug-ins, which send back every event
// they were handed: what comes back is what went in, at the same samples.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/tools/host/FakePlugins.h"
#include "tests/tools/host/fakes/FakeIdentity.h"
#include "tools/host/MidiPlayer.h"

namespace {

using namespace testing_support;
using vsthost::BlockSchedule;
using vsthost::Host;
using vsthost::PlaybackResult;
using vsthost::Plugin;
using vsthost::TimedMidiMessage;

// Builds a three-byte message (status, data1, data2) due at `sample`.
TimedMidiMessage message(std::uint64_t sample, std::uint8_t status, std::uint8_t data1,
                         std::uint8_t data2) {
    TimedMidiMessage result;
    result.sample = sample;
    result.bytes = {status, data1, data2};
    return result;
}

// A failed load returns null as is, for the caller's ASSERT. Otherwise the plug-in is opened,
// given the block size, and switched on (value 1) before any playback.
std::unique_ptr<Plugin> openFake(const std::string& path, Host& host, std::uint32_t blockSize) {
    std::unique_ptr<Plugin> plugin = loadFake(path, host);
    if (!plugin) return plugin;
    plugin->dispatch(effOpen);
    plugin->dispatch(effSetBlockSize, 0, blockSize);
    plugin->dispatch(effMainsChanged, 0, 1);
    return plugin;
}

// The samples straddle block edges at 64: sample 63 falls in block 0 and 64 in block 1. Sample
// 1000 falls in block 15, since 1000 / 64 = 15.6.
TEST(VsthostMidiPlayerTest, EchoedEventsComeBackAtTheirSamples) {
    // Both fakes: the one with processReplacing and the old one with only process.
    const std::vector<TimedMidiMessage> sent = {
        message(0, 0x90, 60, 100),  message(63, 0xB0, 64, 127), message(64, 0x80, 60, 0),
        message(64, 0xE0, 0, 64),   message(127, 0xC0, 5, 0),   message(1000, 0x90, 62, 90),
        message(1000, 0x80, 62, 0),
    };
    for (const std::string& path : {kFakePlugin, kFakeLegacy}) {
        SCOPED_TRACE(path);
        Host host;
        std::unique_ptr<Plugin> plugin = openFake(path, host, 64);
        ASSERT_TRUE(plugin);
        const BlockSchedule schedule(sent, 64, 100);
        PlaybackResult result;
        std::string error;
        ASSERT_TRUE(vsthost::play(*plugin, schedule, result, error)) << error;
        // Equality covers both bytes and sample positions, so a message shifted across a block
        // edge would fail here.
        EXPECT_EQ(result.received, sent);
        EXPECT_EQ(result.blocks, 18u);  // (1000 + 1 + 100) / 64 = 17.2
        // One list for each block that had events: 0, 1, 15.
        EXPECT_EQ(plugin->dispatch(effVendorSpecific, fake::kEventListCount), 3);
        // An empty log after play shows that everything the plug-in sent back was moved into
        // `result`.
        EXPECT_EQ(host.log().size(), 0u) << "the player consumes the log";
    }
}

// All 300 events fall on samples 200 to 202, inside the first 512-sample block. One list of 300
// entries shows the block is never split.
TEST(VsthostMidiPlayerTest, ACrowdedBlockGoesOutAsOneList) {
    std::vector<TimedMidiMessage> sent;
    for (int i = 0; i < 300; ++i) {
        // i % 3 interleaves samples 200, 201 and 202, so sent order is not time order.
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
    // The expected order is the schedule's own sort rather than `sent`.
    EXPECT_EQ(result.received, ordered.messages());
}

// 1000 samples in blocks of 128 round up to 8 blocks. Each block is processed, but with no events
// none of them sends a list.
TEST(VsthostMidiPlayerTest, BlocksWithoutEventsStillRunAndSendNothing) {
    Host host;
    std::unique_ptr<Plugin> plugin = openFake(kFakePlugin, host, 128);
    ASSERT_TRUE(plugin);
    PlaybackResult result;
    std::string error;
    ASSERT_TRUE(vsthost::play(*plugin, BlockSchedule({}, 128, 1000), result, error)) << error;
    EXPECT_EQ(result.blocks, 8u);
    EXPECT_TRUE(result.received.empty());
    EXPECT_EQ(plugin->dispatch(effVendorSpecific, fake::kEventListCount), 0);
}

}  // namespace
