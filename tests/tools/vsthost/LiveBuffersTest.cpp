// SPDX-License-Identifier: MIT
// The fixed buffers between the live command's process callback and the
// rest: the event list it hands the plug-in, filled anew each period without
// allocating, and the ring that carries its notes to the main thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "tools/vsthost/MidiEventList.h"
#include "tools/vsthost/SpscRing.h"

namespace {

using vsthost::MidiEventList;

TEST(VsthostMidiEventListTest, HoldsMidiEventsAsHostsSendThem) {
    MidiEventList events(3);
    const std::uint8_t on[] = {0x91, 60, 100};
    const std::uint8_t program[] = {0xC0, 5};
    const std::uint8_t clock[] = {0xF8};
    EXPECT_TRUE(events.add(0, on, 3));
    EXPECT_TRUE(events.add(17, program, 2));
    EXPECT_TRUE(events.add(255, clock, 1));
    const std::uint8_t more[] = {0x81, 60, 0};
    EXPECT_FALSE(events.add(300, more, 3));  // full: changes nothing

    const VstEvents* list = events.list();
    ASSERT_EQ(list->numEvents, 3);
    struct Expected {
        VstInt32 offset;
        std::uint8_t bytes[4];
    };
    const Expected expected[] = {{0, {0x91, 60, 100, 0}}, {17, {0xC0, 5, 0, 0}}, {255, {0xF8, 0, 0, 0}}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const VstMidiEvent* event = reinterpret_cast<const VstMidiEvent*>(VstEventEntries(list)[i]);
        EXPECT_EQ(event->type, kVstMidiType);
        EXPECT_EQ(event->byteSize, 32);
        EXPECT_EQ(event->deltaFrames, expected[i].offset);
        EXPECT_EQ(event->flags, 0);
        EXPECT_EQ(event->noteOffVelocity, 0);
        for (int b = 0; b < 4; ++b) {
            EXPECT_EQ(static_cast<std::uint8_t>(event->midiData[b]), expected[i].bytes[b]);
        }
    }
}

TEST(VsthostMidiEventListTest, StartsAfreshEachPeriodInTheSameMemory) {
    MidiEventList events(2, kVstMidiEventByteSize);
    const std::uint8_t on[] = {0x90, 1, 2};
    events.add(5, on, 3);
    events.add(6, on, 3);
    const VstEvents* first = events.list();
    const VstEvent* slot = VstEventEntries(first)[0];
    events.clear();
    EXPECT_EQ(events.list()->numEvents, 0);
    const std::uint8_t off[] = {0x80, 1};
    EXPECT_TRUE(events.add(9, off, 2));
    const VstEvents* second = events.list();
    EXPECT_EQ(second, first);
    EXPECT_EQ(VstEventEntries(second)[0], slot);
    const VstMidiEvent* event = reinterpret_cast<const VstMidiEvent*>(slot);
    EXPECT_EQ(second->numEvents, 1);
    EXPECT_EQ(event->byteSize, kVstMidiEventByteSize);
    EXPECT_EQ(event->deltaFrames, 9);
    // The earlier event's third byte does not linger.
    EXPECT_EQ(event->midiData[2], 0);
}

TEST(VsthostSpscRingTest, HandsItemsOverInOrderAndCountsWhatDidNotFit) {
    vsthost::SpscRing<int, 4> ring;
    int item = 0;
    EXPECT_FALSE(ring.pop(item));
    for (int i = 1; i <= 6; ++i) ring.push(i);
    EXPECT_EQ(ring.takeDropped(), 2u);
    EXPECT_EQ(ring.takeDropped(), 0u);
    std::vector<int> got;
    while (ring.pop(item)) got.push_back(item);
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4}));
    ring.push(7);  // the room is free again, round the end
    ASSERT_TRUE(ring.pop(item));
    EXPECT_EQ(item, 7);
}

TEST(VsthostSpscRingTest, CarriesEverythingBetweenTwoThreads) {
    vsthost::SpscRing<std::uint32_t, 64> ring;
    constexpr std::uint32_t kCount = 100000;
    std::thread producer([&] {
        for (std::uint32_t i = 0; i < kCount; ++i) {
            while (!ring.push(i)) std::this_thread::yield();
        }
    });
    std::uint32_t expected = 0;
    std::uint32_t item = 0;
    while (expected < kCount) {
        if (ring.pop(item)) {
            ASSERT_EQ(item, expected);
            ++expected;
        }
    }
    producer.join();
    // Nothing beyond what was pushed.
    EXPECT_FALSE(ring.pop(item));
}

}  // namespace
