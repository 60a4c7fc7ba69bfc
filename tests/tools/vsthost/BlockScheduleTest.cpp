// SPDX-License-Identifier: MIT
// Which block each message lands in, at which offset, and how long a run is.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "tools/vsthost/BlockSchedule.h"

namespace {

using vsthost::BlockSchedule;
using vsthost::TimedMidiMessage;

// A note-on with velocity 100; the key serves as the message's identity in the checks.
TimedMidiMessage noteOn(std::uint64_t sample, std::uint8_t key) {
    TimedMidiMessage message;
    message.sample = sample;
    message.bytes = {0x90, key, 100};
    return message;
}

// Pairs an event's block offset with its key so whole blocks compare in one assertion.
struct Placed {
    VstInt32 deltaFrames;
    int key;
    bool operator==(const Placed& other) const {
        return deltaFrames == other.deltaFrames && key == other.key;
    }
};

std::ostream& operator<<(std::ostream& out, const Placed& placed) {
    return out << "{" << placed.deltaFrames << ", " << placed.key << "}";
}

std::vector<Placed> placed(const BlockSchedule& schedule, std::uint64_t block) {
    // Starts with one stale element, so the result shows eventsOfBlock replaces the vector's
    // contents.
    std::vector<VstMidiEvent> events = {VstMidiEvent{}};  // replaced, not appended to
    schedule.eventsOfBlock(block, events);
    std::vector<Placed> result;
    for (const VstMidiEvent& event : events)
        result.push_back({event.deltaFrames, event.midiData[1]});
    return result;
}

TEST(VsthostBlockScheduleTest, MessagesLandInTheirBlockAtTheirOffset) {
    // Keys number the messages; samples straddle the block boundaries of 512.
    const BlockSchedule schedule(
        {noteOn(0, 1), noteOn(1, 2), noteOn(511, 3), noteOn(512, 4), noteOn(1023, 5),
         noteOn(1024, 6), noteOn(1535, 7), noteOn(2048, 8)},
        512, 0);
    // Worked example: sample 1023 falls in block 1023 / 512 = 1 at offset 1023 - 512 = 511, block
    // 3 holds nothing, and sample 2048 is block 4 at offset 0, giving five blocks.
    const std::vector<std::vector<Placed>> expected = {
        {{0, 1}, {1, 2}, {511, 3}}, {{0, 4}, {511, 5}}, {{0, 6}, {511, 7}}, {}, {{0, 8}},
    };
    ASSERT_EQ(schedule.blockCount(), expected.size());
    for (std::size_t block = 0; block < expected.size(); ++block) {
        EXPECT_EQ(placed(schedule, block), expected[block]) << "block " << block;
        EXPECT_EQ(schedule.blockStart(block), block * 512);
    }
}

TEST(VsthostBlockScheduleTest, EventsAreWellFormedMidiEventsOfTheChosenByteSize) {
    TimedMidiMessage bend;
    bend.sample = 70;
    // A pitch bend at sample 70 with blocks of 64 lands in block 1 at offset 70 - 64 = 6.
    bend.bytes = {0xE3, 0x7F, 0x7F};
    struct Case {
        const char* what;
        BlockSchedule schedule;
        VstInt32 byteSize;
    };
    // 32 as most hosts fill it in, unless the documented 24 is asked for.
    const Case cases[] = {
        {"by default", BlockSchedule({bend}, 64, 0), 32},
        {"whole record", BlockSchedule({bend}, 64, 0, vsthost::kWholeMidiEventByteSize), 32},
        {"documented", BlockSchedule({bend}, 64, 0, kVstMidiEventByteSize), 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.schedule.byteSize(), c.byteSize);
        std::vector<VstMidiEvent> events;
        c.schedule.eventsOfBlock(1, events);
        ASSERT_EQ(events.size(), 1u);
        // Value-initialised, so every field left unset here is zero and the memcmp also requires
        // the schedule to zero them.
        VstMidiEvent expected{};
        expected.type = kVstMidiType;
        expected.byteSize = c.byteSize;
        expected.deltaFrames = 6;
        expected.midiData[0] = static_cast<char>(0xE3);
        expected.midiData[1] = 0x7F;
        expected.midiData[2] = 0x7F;
        EXPECT_EQ(std::memcmp(&events[0], &expected, sizeof expected), 0);
    }
}

TEST(VsthostBlockScheduleTest, AHostSendsByteSize24Or32) {
    for (const VstInt32 size : {-32, 0, 8, 23, 24, 25, 31, 32, 33, 64}) {
        // Only 24 and 32 pass; their neighbours, zero and negatives are refused.
        EXPECT_EQ(vsthost::isHostByteSize(size), size == 24 || size == 32) << size;
    }
}

TEST(VsthostBlockScheduleTest, PutsMessagesInTimeOrderKeepingTheOrderOfEqualSamples) {
    const BlockSchedule schedule(
        {noteOn(300, 1), noteOn(10, 2), noteOn(300, 3), noteOn(10, 4), noteOn(5, 5)}, 512, 0);
    // Sorted by sample, with equal samples kept in input order: key 2 before key 4 at 10, key 1
    // before key 3 at 300.
    EXPECT_EQ(placed(schedule, 0),
              (std::vector<Placed>{{5, 5}, {10, 2}, {10, 4}, {300, 1}, {300, 3}}));
}

TEST(VsthostBlockScheduleTest, HandsOverEveryMessageOfACrowdedBlock) {
    std::vector<TimedMidiMessage> crowd;
    // 300 messages crowded onto samples 100 to 106 of block 0; every one of them must be handed
    // over.
    for (int i = 0; i < 300; ++i)
        crowd.push_back(noteOn(100 + i % 7, static_cast<std::uint8_t>(i % 128)));
    const BlockSchedule schedule(crowd, 512, 0);
    std::vector<VstMidiEvent> events;
    schedule.eventsOfBlock(0, events);
    EXPECT_EQ(events.size(), 300u);
}

TEST(VsthostBlockScheduleTest, RunsPastTheLastMessageByTheTailInWholeBlocks) {
    struct Case {
        std::vector<std::uint64_t> samples;
        std::uint32_t blockSize;
        std::uint64_t tail;
        std::uint64_t blocks;
    };
    // The count is (last sample + 1 + tail) rounded up to whole blocks, and at least one; with no
    // messages only the tail counts.
    const Case cases[] = {
        {{}, 512, 0, 1},             // nothing to play still runs one block
        {{}, 512, 44100, 87},        // 44100 / 512 = 86.1
        {{0}, 512, 0, 1},
        {{511}, 512, 0, 1},          // the last sample of block 0
        {{512}, 512, 0, 2},          // the first of block 1
        {{90405}, 512, 44100, 263},  // (90405 + 1 + 44100) / 512 = 262.7
        {{9, 3}, 1, 0, 10},
        {{1000}, 100, 99, 11},       // 1000 + 1 + 99 = 1100 exactly
    };
    for (const Case& c : cases) {
        // The expected count labels the case in failure output.
        SCOPED_TRACE(c.blocks);
        std::vector<TimedMidiMessage> messages;
        for (std::uint64_t sample : c.samples) messages.push_back(noteOn(sample, 60));
        EXPECT_EQ(BlockSchedule(messages, c.blockSize, c.tail).blockCount(), c.blocks);
    }
}

}  // namespace
