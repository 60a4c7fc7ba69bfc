// SPDX-License-Identifier: MIT
// Note slots and the note-table lookups: free and cleared slots, finding a note or a free slot from
// the bottom, picking the oldest note under the age bound, rescaling ages, removing a note, and a
// missing table or size behaving as an empty one.
#include "engine/midi/noteinfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Parameterised cases carry their own test names.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& c) {
    return c.param.name;
}

using vexa::midi::FindFreeSlot;
using vexa::midi::FindNote;
using vexa::midi::FindOldestNote;
using vexa::midi::noteinfo;
using vexa::midi::NextNoteAge;
using vexa::midi::RemoveNote;
using vexa::midi::RescaleNoteAgesIfDue;
using vexa::midi::ResetNoteTable;

noteinfo Slot(int channel, int note, int velocity, float age) {
    noteinfo n;
    n.Set(channel, note, velocity, age);
    return n;
}

noteinfo Free(float age = 0.0f) {
    noteinfo n;
    n.Clear();
    n.age = age;
    return n;
}

TEST(NoteInfo, ConstructedClearedAndResetSlots) {
    const noteinfo constructed;
    EXPECT_TRUE(constructed.IsFree());
    EXPECT_EQ(-1, constructed.note);
    EXPECT_EQ(-1, constructed.velocity);
    EXPECT_EQ(-1.0f, constructed.age);

    noteinfo n = Slot(3, 60, 100, 7.0f);
    n.Clear();
    EXPECT_TRUE(n.IsFree());
    EXPECT_EQ(-1, n.note);
    EXPECT_EQ(-1, n.velocity);
    EXPECT_EQ(0.0f, n.age);

    std::vector<noteinfo> table = {Slot(0, 1, 2, 3.0f), Free()};
    ResetNoteTable(table.data(), static_cast<int>(table.size()));
    for (const noteinfo& s : table) {
        EXPECT_TRUE(s.IsFree());
        EXPECT_EQ(-1, s.note);
        EXPECT_EQ(-1.0f, s.age);
    }
}

// Channel and note must both match, velocity is ignored, and the lowest of
// several matches wins.
TEST(NoteTable, FindNoteMatchesChannelAndNoteFromTheBottom) {
    const std::vector<noteinfo> table = {
        Slot(0, 61, 100, 1.0f), Slot(1, 60, 100, 2.0f), Slot(0, 60, 10, 3.0f),
        Free(),                 Slot(0, 60, 90, 4.0f),
    };
    const int size = static_cast<int>(table.size());
    EXPECT_EQ(2, FindNote(table.data(), size, 0, 60));
    EXPECT_EQ(1, FindNote(table.data(), size, 1, 60));
    EXPECT_EQ(0, FindNote(table.data(), size, 0, 61));
    EXPECT_EQ(-1, FindNote(table.data(), size, 2, 60));
    EXPECT_EQ(-1, FindNote(table.data(), size, 0, 62));
    // The size bounds the scan: the match at index 2 is outside the first two.
    EXPECT_EQ(-1, FindNote(table.data(), 2, 0, 60));
}

// Only the channel decides whether a slot is free.
TEST(NoteTable, FirstFreeSlotIsDecidedByChannel) {
    noteinfo leftoverNote = Free();
    leftoverNote.note = 5;
    noteinfo noNote = Slot(3, -1, -1, 1.0f);
    const std::vector<noteinfo> table = {Slot(0, 60, 100, 1.0f), noNote, leftoverNote, Free()};
    EXPECT_EQ(2, FindFreeSlot(table.data(), static_cast<int>(table.size())));
    EXPECT_EQ(-1, FindFreeSlot(table.data(), 2));
}

struct OldestCase {
    const char* name;
    std::vector<noteinfo> table;
    float ageCounter;
    int expected;
};

class OldestNote : public ::testing::TestWithParam<OldestCase> {};

TEST_P(OldestNote, PicksSmallestAgeUnderTheBound) {
    const OldestCase& c = GetParam();
    EXPECT_EQ(c.expected, FindOldestNote(c.table.data(), static_cast<int>(c.table.size()), c.ageCounter));
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    NoteTable, OldestNote,
    ::testing::Values(
        OldestCase{"SmallestAgeWins", {Slot(0, 60, 1, 3.0f), Slot(0, 61, 1, 1.0f), Slot(0, 62, 1, 2.0f)}, 3.0f, 1},
        OldestCase{"TieGoesToLowestIndex",
                   {Slot(0, 60, 1, 3.0f), Slot(0, 61, 1, 2.0f), Slot(0, 62, 1, 2.0f)}, 3.0f, 1},
        OldestCase{"FreeSlotsIgnoredWhateverTheirAge",
                   {Free(-1.0f), Free(0.0f), Slot(0, 62, 1, 4.0f), Slot(0, 63, 1, 3.0f)}, 4.0f, 3},
        OldestCase{"AgeEqualToBoundNeverChosen", {Slot(0, 60, 1, 4.0f)}, 3.0f, -1},
        OldestCase{"AgeJustBelowBoundChosen", {Slot(0, 60, 1, 3.5f)}, 3.0f, 0},
        OldestCase{"AgeAboveBoundSkipped", {Slot(0, 60, 1, 9.0f), Slot(0, 61, 1, 2.0f)}, 3.0f, 1},
        OldestCase{"NaNAgeNeverChosen", {Slot(0, 60, 1, kNaN), Slot(0, 61, 1, 2.0f)}, 3.0f, 1},
        OldestCase{"AllFree", {Free(), Free(-1.0f)}, 0.0f, -1},
        OldestCase{"EmptyTable", {}, 0.0f, -1}),
    CaseName<OldestCase>);

// The scaled ages keep their order, free slots are scaled too, and the next
// age handed out is younger than every scaled one.
TEST(NoteTable, RescaleAtCounter32768) {
    std::vector<noteinfo> table = {Slot(0, 60, 1, 1.0f), Free(-1.0f), Slot(0, 61, 1, 2.0f),
                                   Slot(0, 62, 1, 32767.0f), Free(0.0f)};
    const int size = static_cast<int>(table.size());
    float counter = 32767.0f;
    EXPECT_FALSE(RescaleNoteAgesIfDue(table.data(), size, counter));
    EXPECT_EQ(32767.0f, counter);
    EXPECT_EQ(1.0f, table[0].age);

    table.push_back(Slot(0, 63, 1, NextNoteAge(counter)));
    ASSERT_EQ(32768.0f, counter);
    EXPECT_TRUE(RescaleNoteAgesIfDue(table.data(), size + 1, counter));
    EXPECT_EQ(1.0f, counter);
    EXPECT_EQ(std::ldexp(1.0f, -15), table[0].age);
    EXPECT_EQ(-std::ldexp(1.0f, -15), table[1].age);
    EXPECT_EQ(std::ldexp(2.0f, -15), table[2].age);
    EXPECT_EQ(std::ldexp(32767.0f, -15), table[3].age);
    EXPECT_EQ(0.0f, table[4].age);
    EXPECT_EQ(1.0f, table[5].age);

    EXPECT_EQ(2.0f, NextNoteAge(counter));
    EXPECT_EQ(0, FindOldestNote(table.data(), size + 1, counter));
}

// Only the first match is cleared, and the count never goes below zero.
TEST(NoteTable, RemoveNoteClearsFirstMatchAndCountsIt) {
    std::vector<noteinfo> table = {Slot(1, 60, 1, 1.0f), Slot(0, 60, 1, 2.0f), Slot(0, 60, 1, 3.0f)};
    const int size = static_cast<int>(table.size());
    int count = 3;
    EXPECT_TRUE(RemoveNote(table.data(), size, &count, 0, 60));
    EXPECT_EQ(2, count);
    EXPECT_FALSE(table[0].IsFree());
    EXPECT_TRUE(table[1].IsFree());
    EXPECT_EQ(0.0f, table[1].age);
    EXPECT_FALSE(table[2].IsFree());

    EXPECT_FALSE(RemoveNote(table.data(), size, &count, 0, 61));
    EXPECT_EQ(2, count);

    count = 0;
    EXPECT_TRUE(RemoveNote(table.data(), size, &count, 0, 60));
    EXPECT_EQ(0, count);
    EXPECT_TRUE(table[2].IsFree());
}

// Callers may hand over a missing table or a non-positive size: every
// operation then behaves as on an empty table.
TEST(NoteTable, MissingTableOrSizeBehavesAsEmpty) {
    noteinfo one[1] = {Slot(0, 60, 1, 1.0f)};
    for (int size : {0, -1, -128}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(-1, FindNote(one, size, 0, 60));
        EXPECT_EQ(-1, FindFreeSlot(one, size));
        EXPECT_EQ(-1, FindOldestNote(one, size, 5.0f));
        int count = 1;
        EXPECT_FALSE(RemoveNote(one, size, &count, 0, 60));
        EXPECT_EQ(1, count);
        ResetNoteTable(one, size);
        EXPECT_FALSE(one[0].IsFree());
    }
    EXPECT_EQ(-1, FindNote(nullptr, 4, 0, 60));
    EXPECT_EQ(-1, FindFreeSlot(nullptr, 4));
    EXPECT_EQ(-1, FindOldestNote(nullptr, 4, 5.0f));
    int count = 1;
    EXPECT_FALSE(RemoveNote(nullptr, 4, &count, 0, 60));
    EXPECT_EQ(1, count);
    EXPECT_TRUE(RemoveNote(one, 1, nullptr, 0, 60));
    ResetNoteTable(nullptr, 4);
    float counter = 40000.0f;
    EXPECT_TRUE(RescaleNoteAgesIfDue(nullptr, 4, counter));
    EXPECT_EQ(1.0f, counter);
}

}  // namespace
