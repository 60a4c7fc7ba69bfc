// SPDX-License-Identifier: MIT
// NoteTable against the plain scans it replaces on the audio path: the same
// random writes go to a NoteTable and to a plain noteinfo array, and after
// each one every lookup must answer as the scan over the array does and the
// slots must be the same bytes. A table of short scripts then walks the cases
// where the key index or the age order could go stale or choose otherwise
// (a slot freed and reused, a key held twice, equal and NaN ages, a rescale
// that makes ages equal). Then the whole Note On admission runs on both
// kinds of table side by side and must emit the same messages and leave the
// same tables, counters and age counter, through many age rescales.
#include "engine/midi/notetable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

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

template <int N, bool KeepsAgeOrder>
bool SameSlots(const NoteTable<N, KeepsAgeOrder>& table, const noteinfo* plain) {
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

// A table size and whether the table keeps an age order.
template <int N, bool KeepsAgeOrder = true>
struct Kind {
    static constexpr int value = N;
    using Table = NoteTable<N, KeepsAgeOrder>;
};

// Sizes around the 64-slot words of the index, and the engine's 128, with
// and without the age order (the held table's kind).
using Sizes = ::testing::Types<Kind<1>, Kind<63>, Kind<64>, Kind<65>, Kind<128>, Kind<130>,
                               Kind<65, false>, Kind<128, false>>;
TYPED_TEST_SUITE(NoteTableLookups, Sizes);

TYPED_TEST(NoteTableLookups, AnswerAsThePlainScansAfterEveryWrite) {
    constexpr int N = TypeParam::value;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        Writes w(seed);
        typename TypeParam::Table table;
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

// One write of a script, applied to the table and to a plain array alike.
struct Write {
    enum Op { kSet, kClear, kRefresh, kRescale } op;
    int slot;
    int channel;
    int note;
    float age;  // kRescale: the age counter handed to the rescale
};

struct Script {
    const char* name;
    std::vector<Write> writes;
    float counter;       // for the last Oldest
    int oldest;          // what the plain scan answers then
    int channel, note;   // a last Find ...
    int found;           // ... and its plain answer
};

// The plain scans are the reference for every channel and note of the
// script's range and several counters after every write; the last two
// answers are spelled out too, so that each script is seen to reach the case
// its name gives.
TEST(NoteTableCases, ScriptsAnswerAsThePlainScans) {
    constexpr int N = 8;
    const float tiny = 0x1p-140f;  // scaled by 2^-15 it rounds to 0, as does 2 * tiny
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Script scripts[] = {
        {"a freed slot reused by another note",
         {{Write::kSet, 0, 0, 1, 1.0f}, {Write::kSet, 1, 0, 2, 2.0f}, {Write::kClear, 0, 0, 0, 0},
          {Write::kSet, 0, 1, 1, 3.0f}},
         3.0f, 1, 0, 1, -1},
        {"the lower copy of a key held twice cleared",
         {{Write::kSet, 3, 0, 5, 1.0f}, {Write::kSet, 1, 0, 5, 2.0f}, {Write::kClear, 1, 0, 0, 0}},
         2.0f, 3, 0, 5, 3},
        {"the upper copy of a key held twice cleared",
         {{Write::kSet, 1, 0, 5, 1.0f}, {Write::kSet, 3, 0, 5, 2.0f}, {Write::kClear, 3, 0, 0, 0},
          {Write::kSet, 3, 0, 6, 3.0f}},
         3.0f, 1, 0, 5, 1},
        {"a slot rewritten with another key",
         {{Write::kSet, 2, 0, 5, 1.0f}, {Write::kSet, 2, 1, 7, 2.0f}}, 2.0f, 2, 0, 5, -1},
        {"a refresh moves the note to the young end",
         {{Write::kSet, 0, 0, 1, 1.0f}, {Write::kSet, 1, 0, 2, 2.0f},
          {Write::kRefresh, 0, 0, 0, 3.0f}},
         3.0f, 1, 0, 1, 0},
        {"equal ages go to the lowest slot",
         {{Write::kSet, 4, 0, 1, 5.0f}, {Write::kSet, 2, 0, 2, 5.0f}}, 5.0f, 2, 0, 2, 2},
        {"an age not below the counter plus one is never chosen",
         {{Write::kSet, 0, 0, 1, 10.0f}, {Write::kSet, 5, 0, 2, 12.0f}}, 8.5f, -1, 0, 1, 0},
        {"a NaN age is never chosen",
         {{Write::kSet, 0, 0, 1, nan}, {Write::kSet, 1, 0, 2, 3.0f}}, 5.0f, 1, 0, 1, 0},
        {"a rescale keeps the order",
         {{Write::kSet, 6, 0, 1, 30000.0f}, {Write::kSet, 1, 0, 2, 32000.0f},
          {Write::kSet, 3, 0, 3, 32768.0f}, {Write::kRescale, 0, 0, 0, 32768.0f}},
         1.0f, 6, 0, 3, 3},
        {"a rescale that makes two ages equal",
         {{Write::kSet, 5, 0, 1, tiny}, {Write::kSet, 2, 0, 2, 2 * tiny},
          {Write::kSet, 7, 0, 3, 3.0f}, {Write::kRescale, 0, 0, 0, 32768.0f}},
         1.0f, 2, 0, 1, 5},
        {"channel and note outside MIDI's range",
         {{Write::kSet, 0, 16, 3, 1.0f}, {Write::kSet, 1, 0, 200, 2.0f},
          {Write::kSet, 2, 0, -1, 3.0f}, {Write::kClear, 0, 0, 0, 0}},
         3.0f, 1, 0, 200, 1},
    };
    const float counters[] = {-1.0f, 0.5f, 1.0f, 2.5f, 4.0f, 9.0f, 11.5f, 40000.0f, nan};
    for (const Script& script : scripts) {
        SCOPED_TRACE(script.name);
        NoteTable<N> table;
        noteinfo plain[N];
        vexa::midi::ResetNoteTable(plain, N);
        for (const Write& write : script.writes) {
            switch (write.op) {
                case Write::kSet:
                    table.Set(write.slot, write.channel, write.note, 100, write.age);
                    plain[write.slot].Set(write.channel, write.note, 100, write.age);
                    break;
                case Write::kClear:
                    table.Clear(write.slot);
                    plain[write.slot].Clear();
                    break;
                case Write::kRefresh:
                    table.Refresh(write.slot, 90, write.age);
                    plain[write.slot].velocity = 90;
                    plain[write.slot].age = write.age;
                    break;
                case Write::kRescale: {
                    float tableCounter = write.age;
                    float plainCounter = write.age;
                    ASSERT_TRUE(table.RescaleIfDue(tableCounter));
                    ASSERT_TRUE(vexa::midi::RescaleNoteAgesIfDue(plain, N, plainCounter));
                    ASSERT_EQ(tableCounter, plainCounter);
                    break;
                }
            }
            ASSERT_TRUE(SameSlots(table, plain));
            ASSERT_TRUE(table.IndexMatchesSlots());
            for (int channel = -1; channel <= 16; ++channel) {
                for (int note : {-1, 0, 1, 2, 3, 5, 6, 7, 127, 200}) {
                    for (int from = 0; from <= N; from += 3)
                        ASSERT_EQ(table.Find(channel, note, from),
                                  PlainFind(plain, N, channel, note, from))
                            << channel << "/" << note << " from " << from;
                }
            }
            for (float counter : counters)
                ASSERT_EQ(table.Oldest(counter), FindOldestNote(plain, N, counter)) << counter;
        }
        EXPECT_EQ(FindOldestNote(plain, N, script.counter), script.oldest);
        EXPECT_EQ(table.Oldest(script.counter), script.oldest);
        EXPECT_EQ(table.Find(script.channel, script.note), script.found);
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

namespace {

// The one-key path (SetFree, ClearKey, Drain, FindKey) on one table and the
// general calls on another, fed the same notes: both must hold the same
// bytes, keep their indexes right and answer alike, and the drain must visit
// the slots in ascending order with their keys.
template <bool KeepsAgeOrder>
void OneKeyPathAsTheGeneralOne(unsigned seed) {
    using Table = NoteTable<128, KeepsAgeOrder>;
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Table fast;
    Table general;
    float age = 0.0f;
    for (int step = 0; step < 3000; ++step) {
        // Few keys, so that notes come back and the table fills.
        const int channel = pick(3);
        const int note = pick(60);
        const int key = Table::KeyOf(channel, note);
        const int found = fast.FindKey(key);
        ASSERT_EQ(general.Find(channel, note), found);
        const int op = pick(40);
        if (op == 0) {
            std::vector<int> visited;
            const int drained = fast.Drain([&](int i, int k) {
                ASSERT_EQ(Table::KeyOf(fast[i].channel, fast[i].note), k);
                visited.push_back(i);
            });
            std::vector<int> expected;
            for (int i = general.NextOccupied(0); i >= 0; i = general.NextOccupied(i + 1)) {
                expected.push_back(i);
                general.Clear(i);
            }
            ASSERT_EQ(expected, visited);
            ASSERT_EQ(static_cast<int>(expected.size()), drained);
        } else if (found >= 0) {
            fast.ClearKey(found, key);
            general.Clear(found);
        } else {
            const int slot = general.FirstFree();
            ASSERT_EQ(slot, fast.FirstFree());
            if (slot < 0) continue;
            age += pick(4) == 0 ? 0.0f : 1.0f;
            fast.SetFree(slot, key, channel, note, 100, age);
            general.Set(slot, channel, note, 100, age);
        }
        ASSERT_TRUE(SameSlots(fast, &general[0]));
        ASSERT_TRUE(fast.IndexMatchesSlots());
        ASSERT_TRUE(fast.KeysUnique());
        ASSERT_EQ(general.Oldest(age), fast.Oldest(age));
    }
}

TEST(NoteTableOneKeyPath, LeavesWhatTheGeneralCallsLeave) {
    for (unsigned seed = 1; seed <= 8; ++seed) {
        OneKeyPathAsTheGeneralOne<true>(seed);
        OneKeyPathAsTheGeneralOne<false>(seed);
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "seed " << seed;
    }
}

// KeysUnique decides between the two paths: each case is a table that must
// (or must not) take the one-key path.
TEST(NoteTableOneKeyPath, KeysUniqueOnlyWhileEachKeyHasOneSlotInRange) {
    struct Case {
        const char* name;
        std::vector<noteinfo> slots;  // slot i gets slots[i]
        bool unique;
    };
    const Case cases[] = {
        {"empty", {}, true},
        {"different keys", {{0, 60, 100, 1.0f}, {1, 60, 100, 2.0f}, {0, 61, 100, 3.0f}}, true},
        {"a key held twice", {{0, 60, 100, 1.0f}, {0, 60, 100, 2.0f}}, false},
        {"a channel outside MIDI's range", {{16, 60, 100, 1.0f}}, false},
        {"a note outside MIDI's range", {{0, 128, 100, 1.0f}}, false},
        {"a note of -1 in an occupied slot", {{3, -1, 100, 1.0f}}, false},
    };
    for (const Case& c : cases) {
        NoteTable<8> table;
        for (size_t i = 0; i < c.slots.size(); ++i) table.Copy(static_cast<int>(i), c.slots[i]);
        EXPECT_EQ(c.unique, table.KeysUnique()) << c.name;
        // Once the slots that broke it are gone, the path is open again.
        for (size_t i = 0; i < c.slots.size(); ++i) table.Clear(static_cast<int>(i));
        EXPECT_TRUE(table.KeysUnique()) << c.name;
    }
}

}  // namespace
