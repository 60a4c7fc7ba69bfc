// SPDX-License-Identifier: MIT
// Cost of admitting a Note On by stealing from a full 128-slot table, next to
// the bare queue traffic the same call produces (one Note Off and one Note On
// pushed and popped). The ratio of the two is the price of the linear scans
// over plain arrays; it should stay a small constant, since this runs once
// per Note On on the audio thread. The same steal over the engine's note
// tables (key index and age order, no scan) shows what they save.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/midi/notequeue.h"

namespace {

using vexa::midi::midievent;
using vexa::midi::midiNoteOnQueueAdvanced;
using vexa::midi::midiqueue;
using vexa::midi::noteinfo;
using vexa::midi::NoteTable;

constexpr int kTableSize = 128;
// Notes are played on channels 0 to 14 only; channel 15 fills the held table
// so that removing a stolen note from it never matches and scans every slot.
constexpr int kPlayedChannels = 15;
constexpr int kCombinations = kPlayedChannels * 128;

midievent NoteOnFor(int combination) {
    return midievent::Create(static_cast<uint8_t>(0x90 | (combination / 128)),
                             static_cast<uint8_t>(combination % 128), 100);
}

// Baseline: the queue work of one steal without any of the table work.
void BM_QueuePushPopTwo(benchmark::State& state) {
    midiqueue<256> out;
    midievent e = NoteOnFor(0);
    midievent popped;
    int64_t events = 0;
    for (auto _ : state) {
        out.Push(e);
        out.Push(e);
        while (out.Pop(popped)) ++events;
        benchmark::DoNotOptimize(popped);
    }
    state.counters["events_per_call"] =
        benchmark::Counter(static_cast<double>(events) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_QueuePushPopTwo);

// The two kinds of tables a steal is measured over: the plain arrays that
// the published admission scans, and the engine's tables (key index and
// age order on the active one, none on the held one).
struct PlainArrays {
    void Admit(midievent& e, midiqueue<256>& out, int& limit, int& activeCount, int& heldCount,
               float& ageCounter) {
        midiNoteOnQueueAdvanced<256>(e, &out, &limit, true, true, false, active, held, &activeCount,
                                     &heldCount, ageCounter, kTableSize);
    }
    void Hold(int i) { held[i].Set(kPlayedChannels, i, 100, 1.0f); }

    noteinfo active[kTableSize];
    noteinfo held[kTableSize];
};

struct EngineTables {
    void Admit(midievent& e, midiqueue<256>& out, int& limit, int& activeCount, int& heldCount,
               float& ageCounter) {
        midiNoteOnQueueAdvanced<256>(e, &out, &limit, true, true, false, active, held, &activeCount,
                                     &heldCount, ageCounter);
    }
    void Hold(int i) { held.Set(i, kPlayedChannels, i, 100, 1.0f); }

    NoteTable<kTableSize> active;
    NoteTable<kTableSize, false> held;
};

// Every slot of both tables is occupied and every incoming note is one that
// was stolen long ago, so each call takes the steal path: a find miss, the
// oldest note, the held table searched, then two pushes.
template <class Tables>
void MeasureSteal(benchmark::State& state) {
    Tables tables;
    midiqueue<256> out;
    int limit = kTableSize;
    int activeCount = 0;
    int heldCount = 0;
    float ageCounter = 0.0f;

    int next = 0;
    for (; next < kTableSize; ++next) {
        midievent e = NoteOnFor(next);
        tables.Admit(e, out, limit, activeCount, heldCount, ageCounter);
    }
    for (int i = 0; i < kTableSize; ++i) {
        tables.Hold(i);
        ++heldCount;
    }
    midievent popped;
    while (out.Pop(popped)) {
    }
    if (activeCount != kTableSize) {
        state.SkipWithError("active table not full after setup");
        return;
    }

    int64_t events = 0;
    for (auto _ : state) {
        midievent e = NoteOnFor(next);
        if (++next == kCombinations) next = 0;
        tables.Admit(e, out, limit, activeCount, heldCount, ageCounter);
        while (out.Pop(popped)) ++events;
        benchmark::DoNotOptimize(popped);
    }
    // 2.0 confirms that every call stole (Note Off + Note On).
    state.counters["events_per_call"] =
        benchmark::Counter(static_cast<double>(events) / static_cast<double>(state.iterations()));
}

void BM_NoteOnStealFromFullTable(benchmark::State& state) {
    MeasureSteal<PlainArrays>(state);
}
BENCHMARK(BM_NoteOnStealFromFullTable);

void BM_NoteOnStealFromFullNoteTable(benchmark::State& state) {
    MeasureSteal<EngineTables>(state);
}
BENCHMARK(BM_NoteOnStealFromFullNoteTable);

}  // namespace

BENCHMARK_MAIN();
