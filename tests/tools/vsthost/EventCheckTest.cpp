// SPDX-License-Identifier: MIT
// Checking the lists a plug-in sends as JACK takes the events of one period:
// which events it would refuse, with which offsets, and how they are
// described, reported and counted.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/vsthost/EventCheck.h"

namespace {

using vsthost::EventCheck;
using vsthost::EventFault;
using vsthost::RefusedEvent;
using vsthost::RefusedEvents;

// The lists one block brings, each a run of offsets; -1000 stands for a
// null entry.
constexpr VstInt32 kNull = -1000;
// One block as given to beginBlock, its number and frame count, followed by the lists sent during
// it, each a vector of offsets.
struct Block {
    std::uint64_t number;
    std::uint32_t frames;
    std::vector<std::vector<VstInt32>> lists;
};

// Sends `offsets` through `check` as one VstEvents list.
void sendList(EventCheck& check, const std::vector<VstInt32>& offsets) {
    // The events live in this vector until check returns, since the list holds pointers into it.
    std::vector<VstMidiEvent> events(offsets.size());
    // Room for the header plus one pointer per event, so VstEventEntries can address every entry
    // whatever the header declares.
    std::vector<char> storage(sizeof(VstEvents) + offsets.size() * sizeof(VstEvent*));
    VstEvents* list = reinterpret_cast<VstEvents*>(storage.data());
    list->numEvents = static_cast<VstInt32>(offsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        events[i].type = kVstMidiType;
        events[i].byteSize = 32;
        events[i].deltaFrames = offsets[i];
        // An offset of kNull becomes a null entry; the event at that index is filled in but never
        // pointed at.
        VstEventEntries(list)[i] =
            offsets[i] == kNull ? nullptr : reinterpret_cast<VstEvent*>(&events[i]);
    }
    check.check(*list);
}

// Expected refusal of an event earlier than `previous`, in a 512-frame block.
RefusedEvent outOfOrder(std::uint64_t block, VstInt32 offset, VstInt32 previous) {
    return {block, 512, offset, previous, EventFault::OutOfOrder};
}

// Expected refusal of an offset outside a 512-frame block; the previous offset is left at 0 for
// this fault.
RefusedEvent outOfBlock(std::uint64_t block, VstInt32 offset) {
    return {block, 512, offset, 0, EventFault::OutOfBlock};
}

}  // namespace

namespace vsthost {
// For readable failures.
void PrintTo(const RefusedEvent& event, std::ostream* out) { *out << describe(event); }
}  // namespace vsthost

namespace {

TEST(VsthostEventCheckTest, RefusesWhatJackRefusesAcrossTheListsOfABlock) {
    struct Case {
        const char* what;
        std::vector<Block> blocks;
        std::vector<RefusedEvent> refused;
    };
    // The mark is the offset of the last event taken, kept across the lists of one block. In the
    // case that leaves the mark alone, 40 is taken, 0 and 10 are refused as earlier than 40, 40 is
    // taken because equal offsets pass, and 41 is taken.
    const Case cases[] = {
        {"in order, equal offsets and the last frame are taken",
         {{0, 512, {{0, 0, 7, 7, 511}}}},
         {}},
        {"in order across two lists", {{3, 512, {{5, 40}, {40, 300}}}}, {}},
        {"an empty list and a null entry change nothing",
         {{3, 512, {{}, {40, kNull, 300}, {}}}},
         {}},
        {"earlier than the one before in the same list",
         {{12, 512, {{10, 40, 0}}}},
         {outOfOrder(12, 0, 40)}},
        {"earlier than the last one of an earlier list",
         {{12, 512, {{40}, {39}}}},
         {outOfOrder(12, 39, 40)}},
        {"a refused event does not move the mark",
         {{1, 512, {{40, 0, 10, 40, 41}}}},
         {outOfOrder(1, 0, 40), outOfOrder(1, 10, 40)}},
        {"negative and past the end are out of block and do not move the mark",
         {{2, 512, {{100, -1, 512, 600, 100, 20}}}},
         {outOfBlock(2, -1), outOfBlock(2, 512), outOfBlock(2, 600), outOfOrder(2, 20, 100)}},
        {"a new block starts afresh",
         {{0, 512, {{500}}}, {1, 512, {{0, 3}}}},
         {}},
        {"each block is numbered as it was begun",
         {{7, 512, {{30, 20}}}, {8, 512, {{-5}}}},
         {outOfOrder(7, 20, 30), outOfBlock(8, -5)}},
        {"the frame count is the block's own",
         {{0, 64, {{63, 64}}}},
         {{0, 64, 64, 0, EventFault::OutOfBlock}}},
    };
    // A fresh checker for each case, so no mark or count carries over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventCheck check;
        for (const Block& block : c.blocks) {
            check.beginBlock(block.number, block.frames);
            for (const std::vector<VstInt32>& list : block.lists) sendList(check, list);
        }
        RefusedEvents taken;
        check.take(taken);
        // The refused events must come out in the order they were sent, and with a complete list
        // nothing may be counted as unlisted.
        EXPECT_EQ(taken.listed, c.refused);
        EXPECT_EQ(taken.unlisted, 0u);
        // Expected counters derived from the expected refusals; the case with negative and
        // past-the-end offsets gives 3 out of block and 1 out of order.
        std::uint64_t order = 0, outside = 0;
        for (const RefusedEvent& event : c.refused) {
            // Increments whichever counter the condition picks.
            ++(event.fault == EventFault::OutOfOrder ? order : outside);
        }
        EXPECT_EQ(check.outOfOrder(), order);
        EXPECT_EQ(check.outOfBlock(), outside);
    }
}

TEST(VsthostEventCheckTest, ListsBeforeTheFirstBlockAreNotChecked) {
    EventCheck check;
    // Without beginBlock there is no block to check against, so not even -1 or 100000 is refused.
    sendList(check, {40, 0, -1, 100000});
    RefusedEvents taken;
    check.take(taken);
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(check.outOfOrder() + check.outOfBlock(), 0u);
}

// A take empties the noted refusals but leaves the running counters and the block's mark alone.
TEST(VsthostEventCheckTest, TakeEmptiesTheNotesButNotTheCounts) {
    EventCheck check;
    check.beginBlock(4, 512);
    sendList(check, {9, 8});
    RefusedEvents taken;
    check.take(taken);
    EXPECT_EQ(taken.listed, std::vector<RefusedEvent>{outOfOrder(4, 8, 9)});
    check.take(taken);
    EXPECT_TRUE(taken.empty());
    // Still the same block, so 7 is refused against the 9 taken before the take.
    sendList(check, {7});
    check.take(taken);
    EXPECT_EQ(taken.listed, std::vector<RefusedEvent>{outOfOrder(4, 7, 9)});
    EXPECT_EQ(check.outOfOrder(), 2u);
}

TEST(VsthostEventCheckTest, AFloodIsCountedWhole) {
    EventCheck check;
    check.beginBlock(0, 512);
    // Ten more refusals than the notes have room for, all out of block because -1 is negative.
    const std::size_t flood = EventCheck::kKept + 10;
    sendList(check, std::vector<VstInt32>(flood, -1));
    RefusedEvents taken;
    check.take(taken);
    // Only kKept refusals are listed, the other 10 are counted as unlisted, and the out-of-block
    // counter counts the whole flood.
    EXPECT_EQ(taken.listed.size(), EventCheck::kKept);
    EXPECT_EQ(taken.unlisted, 10u);
    EXPECT_EQ(check.outOfBlock(), flood);
    // The room is there again after a take.
    sendList(check, std::vector<VstInt32>(3, -1));
    check.take(taken);
    EXPECT_EQ(taken.listed.size(), 3u);
    EXPECT_EQ(taken.unlisted, 0u);
}

// describe gives the bare text; report puts each on its own line after the "morvane-host: "
// prefix.
TEST(VsthostEventCheckTest, DescribesAndReportsEachEventOnALine) {
    struct Case {
        RefusedEvent event;
        std::string text;
    };
    const Case cases[] = {
        {outOfOrder(12, 0, 40), "block 12: event at offset 0 after one at 40 (out of order)"},
        {outOfBlock(3, 512),
         "block 3: event at offset 512 outside the block's 512 frames (out of block)"},
        {{0, 64, -1, 0, EventFault::OutOfBlock},
         "block 0: event at offset -1 outside the block's 64 frames (out of block)"},
    };
    RefusedEvents all;
    std::string expected;
    for (const Case& c : cases) {
        EXPECT_EQ(vsthost::describe(c.event), c.text);
        all.listed.push_back(c.event);
        expected += "morvane-host: " + c.text + "\n";
    }
    // A non-zero unlisted count adds one summary line after the listed ones.
    all.unlisted = 7;
    expected += "morvane-host: 7 more events out of order or out of block, not listed\n";
    std::ostringstream out;
    vsthost::report(out, all);
    EXPECT_EQ(out.str(), expected);
}

}  // namespace
