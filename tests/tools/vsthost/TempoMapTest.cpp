// SPDX-License-Identifier: MIT
// Ticks to samples and back through a tempo map.
#include <gtest/gtest.h>

#include <vector>

#include "tools/vsthost/TempoMap.h"

namespace {

using vsthost::TempoChange;
using vsthost::TempoMap;

// 96 ticks a beat, 120 bpm, then 100 bpm from tick 192: at 44100 Hz a tick
// is 229.6875 samples before the change and 275.625 after it.
TempoMap pedalFixtureMap() { return TempoMap(96, {{0, 500000}, {192, 600000}}); }

TEST(VsthostTempoMapTest, TicksBecomeSamplesAtTheDefaultTempo) {
    struct Case {
        std::uint16_t division;
        std::uint32_t rate;
        std::uint32_t tick;
        std::uint64_t sample;
    };
    const Case cases[] = {
        {96, 44100, 0, 0},
        {96, 44100, 96, 22050},    // half a second
        {96, 44100, 1, 230},       // 229.6875
        {96, 44100, 120, 27563},   // 27562.5: halves go up
        {480, 48000, 480, 24000},
        {960, 44100, 1, 23},       // 22.96875
        {1, 1000, 7, 3500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        EXPECT_EQ(TempoMap(c.division, {}).tickToSample(c.tick, c.rate), c.sample);
    }
}

TEST(VsthostTempoMapTest, TicksAfterATempoChangeUseTheNewTempo) {
    const TempoMap map = pedalFixtureMap();
    const std::pair<std::uint32_t, std::uint64_t> cases[] = {
        {48, 11025}, {191, 43870}, {192, 44100},
        {193, 44376},  // 44375.625
        {216, 50715}, {288, 70560}, {360, 90405},
    };
    for (const auto& [tick, sample] : cases) {
        SCOPED_TRACE(tick);
        EXPECT_EQ(map.tickToSample(tick, 44100), sample);
    }
    EXPECT_EQ(map.microsecondsPerQuarterAt(191), 500000u);
    EXPECT_EQ(map.microsecondsPerQuarterAt(192), 600000u);
}

TEST(VsthostTempoMapTest, SamplesBecomeTheNearestTick) {
    const TempoMap map = pedalFixtureMap();
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {0, 0},
        {114, 0},      // half a tick is 114.84375 samples
        {115, 1},
        {43985, 191},  // 191.4993
        {44099, 192},
        {44100, 192},
        {44237, 192},  // 192.497
        {44238, 193},  // 192.501
        {70144, 286},  // 286.4907: a block start in the pedal test
    };
    for (const auto& [sample, tick] : cases) {
        SCOPED_TRACE(sample);
        EXPECT_EQ(map.sampleToTick(sample, 44100), tick);
    }
    // 250 samples a tick: exactly half a tick goes to the later tick.
    const TempoMap even(96, {});
    EXPECT_EQ(even.sampleToTick(124, 48000), 0u);
    EXPECT_EQ(even.sampleToTick(125, 48000), 1u);
    EXPECT_EQ(even.sampleToTick(375, 48000), 2u);
}

TEST(VsthostTempoMapTest, EveryTickComesBackWhenTicksAreLongerThanSamples) {
    const TempoMap map(96, {{0, 500000}, {100, 300000}, {101, 1000000}, {500, 250000}});
    for (std::uint32_t tick = 0; tick <= 2000; ++tick) {
        ASSERT_EQ(map.sampleToTick(map.tickToSample(tick, 22050), 22050), tick) << tick;
    }
}

TEST(VsthostTempoMapTest, ChangesAreOrderedAndTheLastAtATickCounts) {
    const TempoMap map(96, {{96, 250000}, {0, 1000000}, {96, 400000}, {0, 600000}});
    EXPECT_EQ(map.microsecondsPerQuarterAt(0), 600000u);
    EXPECT_EQ(map.microsecondsPerQuarterAt(96), 400000u);
    // 96 ticks at 0.6 s a beat, then 96 at 0.4 s: one second at 1000 Hz.
    EXPECT_EQ(map.tickToSample(192, 1000), 1000u);
    EXPECT_EQ(map.sampleToTick(1000, 1000), 192u);
}

TEST(VsthostTempoMapTest, ExtremeFilesNeitherOverflowNorDivideByZero) {
    // The slowest tempo and the last tick at one tick a beat and 1 MHz.
    const TempoMap slow(1, {{0, 0xFFFFFF}});
    EXPECT_EQ(slow.tickToSample(UINT32_MAX, 1000000), 72057589726183425u);
    EXPECT_EQ(slow.sampleToTick(72057589726183425u, 1000000), UINT32_MAX);

    // A tempo of 0 would make every sample infinitely many ticks; it counts as 1.
    const TempoMap stopped(96, {{10, 0}});
    EXPECT_EQ(stopped.microsecondsPerQuarterAt(10), 1u);
    EXPECT_EQ(stopped.tickToSample(10 + 96000, 1000), stopped.tickToSample(10, 1000) + 1);

    // 32767 ticks a microsecond-long beat: late samples have no tick that fits.
    const TempoMap fast(32767, {{0, 1}});
    EXPECT_EQ(fast.sampleToTick(std::uint64_t{1} << 40, 1000), UINT64_MAX);
}

}  // namespace
