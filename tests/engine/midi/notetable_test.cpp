// SPDX-License-Identifier: MIT
// NoteTable against the plain scans it replaces on the audio path: the same
// random writes go to a NoteTable and to a plain noteinfo array, and after
// each one every lookup must answer as the scan over the array does and the
// slots must be the same bytes. Then the whole Note On admission runs on both
// kinds of table side by side and must emit the same messages and leave the
// same tables, counters and age counter, through many age rescales.
#include "engine/midi/notetable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>

#include "engine/midi/notequeue.h"

namespace {

using vexa::midi::FindFreeSlot;
using vexa::midi::FindNote;
using vexa::midi::FindOldestNote;
using vexa::midi::midievent;
using vexa::midi::midiNoteOnQueueAdvanced;
using vexa::midi::midiqueue;
using vexa::midi::noteinfo;
using vexa::midi::NoteTable;

template <int N>
bool SameSlots(const NoteTable<N>& table, const noteinfo* plain) {
    return std::memcmp(&table[0], plain, sizeof(noteinfo) * N) == 0;
}

// The plain scan's answer for "lowest index from `from` on".
int PlainFind(const noteinfo* plain, int size, int channel, int note, int from) {
    if (from < 0) from = 0;
    if (from >= size) return -1;
    const int i = FindNote(plain + from, size - from, channel, note);
    return i < 0 ? -1 : i + from;
}

int PlainNextOccupied(const noteinfo* plain, int size, int from) {
    for (int i = from < 0 ? 0 : from; i < size; ++i)
        if (!plain[i].IsFree()) return i;
    return -1;
}

// Few channels, notes and ages, so that equal notes in several slots, equal
// ages and queries for free slots (channel -1) all occur.
class Writes {
public:
    explicit Writes(unsigned seed) : random(seed) {}
    int Pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
    int Channel() { return Pick(8) == 0 ? -1 : Pick(3); }
    int Note() { return Pick(8) == 0 ? -1 : Pick(6); }
    float Age() {
        switch (Pick(10)) {
            case 0: return std::numeric_limits<float>::quiet_NaN();
            case 1: return -1.0f;
            case 2: return 0.0f;
            default: return static_cast<float>(Pick(40));
        }
    }
    float Counter() { return Pick(4) == 0 ? 32768.0f : static_cast<float>(Pick(45)) - 2.0f; }

private:
    std::mt19937 random;
};

template <typename Size>
class NoteTableLookups : public ::testing::Test {};

// Sizes around the 64-slot words of the index, and the engine's 128.
using Sizes = ::testing::Types<std::integral_constant<int, 1>, std::integral_constant<int, 63>,
                               std::integral_constant<int, 64>, std::integral_constant<int, 65>,
                               std::integral_constant<int, 128>, std::integral_constant<int, 130>>;
TYPED_TEST_SUITE(NoteTableLookups, Sizes);

TYPED_TEST(NoteTableLookups, AnswerAsThePlainScansAfterEveryWrite) {
    constexpr int N = TypeParam::value;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Writes w(seed);
        NoteTable<N> table;
        noteinfo plain[N];
        for (noteinfo& slot : plain) slot.Reset();
        int tableCount = N;
        int plainCount = N;
        ASSERT_TRUE(SameSlots(table, plain));

        for (int step = 0; step < 3000; ++step) {
            const int i = w.Pick(N);
            switch (w.Pick(9)) {
                case 0:
                case 1:
                case 2: {
                    const int channel = w.Channel(), note = w.Note(), velocity = w.Pick(128);
                    const float age = w.Age();
                    table.Set(i, channel, note, velocity, age);
                    plain[i].Set(channel, note, velocity, age);
                    break;
                }
                case 3:
                    table.Clear(i);
                    plain[i].Clear();
                    break;
                case 4: {
                    const int velocity = w.Pick(128);
                    const float age = w.Age();
                    table.Refresh(i, velocity, age);
                    plain[i].velocity = velocity;
                    plain[i].age = age;
                    break;
                }
                case 5: {
                    const noteinfo from = plain[w.Pick(N)];
                    table.Copy(i, from);
                    plain[i] = from;
                    break;
                }
                case 6: {
                    const int channel = w.Channel(), note = w.Note();
                    ASSERT_EQ(table.Remove(channel, note, &tableCount),
                              vexa::midi::RemoveNote(plain, N, &plainCount, channel, note));
                    ASSERT_EQ(tableCount, plainCount);
                    break;
                }
                case 7: {
                    float tableCounter = w.Counter();
                    float plainCounter = tableCounter;
                    ASSERT_EQ(table.RescaleIfDue(tableCounter),
                              vexa::midi::RescaleNoteAgesIfDue(plain, N, plainCounter));
                    ASSERT_EQ(tableCounter, plainCounter);
                    break;
                }
                default:
                    if (w.Pick(50) == 0) {
                        table.ResetAll();
                        vexa::midi::ResetNoteTable(plain, N);
                    }
            }

            ASSERT_TRUE(SameSlots(table, plain)) << "seed " << seed << " step " << step;
            ASSERT_TRUE(table.IndexMatchesSlots()) << "seed " << seed << " step " << step;
            ASSERT_EQ(table.FirstFree(), FindFreeSlot(plain, N));
            for (int q = 0; q < 4; ++q) {
                const int channel = w.Channel(), note = w.Note(), from = w.Pick(N + 2) - 1;
                ASSERT_EQ(table.Find(channel, note, from), PlainFind(plain, N, channel, note, from))
                    << "seed " << seed << " step " << step << " find " << channel << "/" << note
                    << " from " << from;
                ASSERT_EQ(table.Find(channel, note), FindNote(plain, N, channel, note));
                ASSERT_EQ(table.NextOccupied(from), PlainNextOccupied(plain, N, from));
                const float counter = w.Counter();
                ASSERT_EQ(table.Oldest(counter), FindOldestNote(plain, N, counter))
                    << "seed " << seed << " step " << step << " counter " << counter;
            }
        }
    }
}

// The caller's state for one kind of table.
template <class Table>
struct Side {
    Table active;
    Table held;
    midiqueue<256> out;
    int activeCount = 0;
    int heldCount = 0;
    float ageCounter = 0.0f;
};

struct PlainTables {
    PlainTables() {
        vexa::midi::ResetNoteTable(slots, 128);
    }
    noteinfo slots[128];
};

TEST(NoteTableAdmission, EmitsAndLeavesTheSameAsPlainTables) {
    constexpr int kSize = 128;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        Side<NoteTable<kSize>> indexed;
        Side<PlainTables> plain;
        int limit = 8;
        int rescales = 0;

        // Past 32768 admissions at least once per seed.
        for (int step = 0; step < 120000; ++step) {
            const int what = pick(100);
            if (what < 70) {
                // A Note On, as the processor hands it over.
                const bool retrigger = pick(8) != 0;
                const bool kill = pick(3) != 0;
                midievent e = midievent::Create(static_cast<uint8_t>(0x90 | pick(3)),
                                                static_cast<uint8_t>(pick(24)),
                                                static_cast<uint8_t>(1 + pick(127)));
                e.deltaFrames = pick(512);
                midievent f = e;
                const float before = indexed.ageCounter;
                midiNoteOnQueueAdvanced<256>(e, &indexed.out, &limit, retrigger, kill, false,
                                             indexed.active, indexed.held, &indexed.activeCount,
                                             &indexed.heldCount, indexed.ageCounter);
                midiNoteOnQueueAdvanced<256>(f, &plain.out, &limit, retrigger, kill, false,
                                             plain.active.slots, plain.held.slots,
                                             &plain.activeCount, &plain.heldCount,
                                             plain.ageCounter, kSize);
                rescales += indexed.ageCounter < before;
                ASSERT_EQ(std::memcmp(&e, &f, sizeof e), 0) << "seed " << seed << " step " << step;
            } else if (what < 80) {
                // The pedal holds an active note.
                const int slot = pick(kSize);
                if (!indexed.active[slot].IsFree() &&
                    indexed.held.Find(indexed.active[slot].channel, indexed.active[slot].note) < 0) {
                    const int free = indexed.held.FirstFree();
                    ASSERT_EQ(free, FindFreeSlot(plain.held.slots, kSize));
                    if (free >= 0) {
                        indexed.held.Copy(free, indexed.active[slot]);
                        plain.held.slots[free] = plain.active.slots[slot];
                        ++indexed.heldCount;
                        ++plain.heldCount;
                    }
                }
            } else if (what < 90) {
                // A Note Off ends a note without the pedal.
                const int slot = pick(kSize);
                indexed.active.Clear(slot);
                const bool wasOccupied = !plain.active.slots[slot].IsFree();
                plain.active.slots[slot].Clear();
                if (wasOccupied) {
                    --indexed.activeCount;
                    --plain.activeCount;
                }
            } else if (what < 95) {
                // The pedal comes up on one held note.
                const int slot = pick(kSize);
                const bool wasOccupied = !plain.held.slots[slot].IsFree();
                indexed.held.Clear(slot);
                plain.held.slots[slot].Clear();
                if (wasOccupied) {
                    --indexed.heldCount;
                    --plain.heldCount;
                }
            } else {
                // The voice buffer moves, sometimes below the sounding notes.
                limit = pick(6) == 0 ? 128 : pick(12);
            }

            midievent a;
            midievent b;
            // Now and then the output queue is left to fill up and drop.
            if (pick(20) != 0) {
                while (indexed.out.Pop(a)) {
                    ASSERT_TRUE(plain.out.Pop(b));
                    ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0)
                        << "seed " << seed << " step " << step;
                }
            }
            ASSERT_EQ(indexed.out.Count(), plain.out.Count()) << "seed " << seed << " step " << step;
            ASSERT_EQ(indexed.activeCount, plain.activeCount);
            ASSERT_EQ(indexed.heldCount, plain.heldCount);
            ASSERT_EQ(std::memcmp(&indexed.ageCounter, &plain.ageCounter, sizeof(float)), 0);
            ASSERT_TRUE(SameSlots(indexed.active, plain.active.slots))
                << "seed " << seed << " step " << step;
            ASSERT_TRUE(SameSlots(indexed.held, plain.held.slots))
                << "seed " << seed << " step " << step;
            ASSERT_TRUE(indexed.active.IndexMatchesSlots() && indexed.held.IndexMatchesSlots());
        }
        EXPECT_GT(rescales, 0) << "seed " << seed << " never reached the age rescale";
    }
}

}  // namespace
