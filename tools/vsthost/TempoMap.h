// SPDX-License-Identifier: MIT
// Where the ticks of a MIDI file fall in time, and back: the file's tempo
// changes turn ticks into samples at a given sample rate.
//
// Conversions are exact: a tick's time is the sum over the tempo segments
// before it of ticks x microseconds per quarter note / ticks per quarter note,
// and the sample (or tick) is that time rounded to the nearest whole one,
// exact halves upward. The same numbers therefore give the same result on
// every architecture.
#pragma once

#include <cstdint>
#include <vector>

namespace vsthost {

struct TempoChange {
    std::uint32_t tick = 0;
    std::uint32_t microsecondsPerQuarter = 0;
};

class TempoMap {
public:
    // What a file without tempo events plays at: 120 quarter notes a minute.
    static constexpr std::uint32_t kDefaultMicrosecondsPerQuarter = 500000;

    // `changes` in time order; of several at one tick the last one counts. The
    // default tempo holds until the first change. A tempo of 0 would stop
    // time and counts as 1; ticksPerQuarter 0 counts as 1.
    TempoMap(std::uint16_t ticksPerQuarter, const std::vector<TempoChange>& changes);

    std::uint16_t ticksPerQuarter() const { return ticksPerQuarter_; }

    // The sample at which `tick` sounds; sampleRate must not be 0.
    std::uint64_t tickToSample(std::uint32_t tick, std::uint32_t sampleRate) const;

    // The tick nearest to `sample`, at or after the sample's exact time when
    // they tie; UINT64_MAX when it does not fit. sampleRate must not be 0.
    std::uint64_t sampleToTick(std::uint64_t sample, std::uint32_t sampleRate) const;

    std::uint32_t microsecondsPerQuarterAt(std::uint32_t tick) const;

private:
    // From `tick` on the tempo is `microsecondsPerQuarter`; `elapsed` is the
    // time at `tick` in microseconds x ticksPerQuarter (an integer), below
    // 2^56 because ticks fit in 32 bits and tempos in 24.
    struct Segment {
        std::uint32_t tick;
        std::uint32_t microsecondsPerQuarter;
        std::uint64_t elapsed;
    };

    const Segment& segmentAtTick(std::uint32_t tick) const;
    // The time unit of `elapsed` per second.
    std::uint64_t unitsPerSecond() const;

    std::uint16_t ticksPerQuarter_;
    std::vector<Segment> segments_;  // never empty; the first starts at tick 0
};

}  // namespace vsthost
