// SPDX-License-Identifier: MIT
// Building the tempo segments with their elapsed time, and the exact tick-to-sample and
// sample-to-tick conversions in wide integer arithmetic.
#include "tools/vsthost/TempoMap.h"

#include <algorithm>

#include "tools/vsthost/WideMath.h"

namespace vsthost {

TempoMap::TempoMap(std::uint16_t ticksPerQuarter, const std::vector<TempoChange>& changes)
    : ticksPerQuarter_(ticksPerQuarter == 0 ? 1 : ticksPerQuarter) {
    std::vector<TempoChange> ordered = changes;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });

    segments_.push_back({0, kDefaultMicrosecondsPerQuarter, 0});
    for (const TempoChange& change : ordered) {
        const std::uint32_t tempo = std::max<std::uint32_t>(change.microsecondsPerQuarter, 1);
        Segment& last = segments_.back();
        if (change.tick == last.tick) {
            last.microsecondsPerQuarter = tempo;
            continue;
        }
        const std::uint64_t elapsed =
            last.elapsed + std::uint64_t{change.tick - last.tick} * last.microsecondsPerQuarter;
        segments_.push_back({change.tick, tempo, elapsed});
    }
}

const TempoMap::Segment& TempoMap::segmentAtTick(std::uint32_t tick) const {
    const auto after =
        std::upper_bound(segments_.begin(), segments_.end(), tick,
                         [](std::uint32_t t, const Segment& segment) { return t < segment.tick; });
    return *(after - 1);
}

std::uint64_t TempoMap::unitsPerSecond() const {
    return std::uint64_t{ticksPerQuarter_} * 1000000u;
}

std::uint64_t TempoMap::tickToSample(std::uint32_t tick, std::uint32_t sampleRate) const {
    const Segment& segment = segmentAtTick(tick);
    const std::uint64_t elapsed =
        segment.elapsed + std::uint64_t{tick - segment.tick} * segment.microsecondsPerQuarter;
    std::uint64_t sample = 0;
    // Cannot fail: elapsed < 2^56 and the rate < 2^32 give a quotient below
    // 2^88 / 10^6.
    divideRounded(multiply(elapsed, sampleRate), unitsPerSecond(), sample);
    return sample;
}

std::uint64_t TempoMap::sampleToTick(std::uint64_t sample, std::uint32_t sampleRate) const {
    // In units of elapsed x sampleRate, so that everything stays an integer.
    const U128 time = multiply(sample, unitsPerSecond());
    // The last segment that starts at or before that time (the first starts at 0).
    const auto after = std::upper_bound(segments_.begin(), segments_.end(), time,
                                        [sampleRate](const U128& t, const Segment& s) {
                                            return t < multiply(s.elapsed, sampleRate);
                                        });
    const Segment* segment = &*(after - 1);
    const U128 into = subtract(time, multiply(segment->elapsed, sampleRate));
    std::uint64_t ticks = 0;
    if (!divideRounded(into, std::uint64_t{sampleRate} * segment->microsecondsPerQuarter, ticks) ||
        ticks > UINT64_MAX - segment->tick) {
        return UINT64_MAX;
    }
    return segment->tick + ticks;
}

std::uint32_t TempoMap::microsecondsPerQuarterAt(std::uint32_t tick) const {
    return segmentAtTick(tick).microsecondsPerQuarter;
}

}  // namespace vsthost
