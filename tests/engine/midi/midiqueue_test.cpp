// SPDX-License-Identifier: MIT
// The MIDI event ring: its memory layout and empty slots when new, first-in first-out order across
// wraps for any capacity, the newest event dropped when full, and a pop on empty changing nothing.
#include "engine/midi/midiqueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace {

using vexa::midi::midievent;
using vexa::midi::midiqueue;

midievent Tagged(int tag) {
    midievent e = midievent::Create(0x90, static_cast<uint8_t>(tag & 0x7F), 100);
    e.deltaFrames = tag;
    return e;
}

// The queue's memory image: four 32-bit fields in this order, then the slots.
struct QueueImage {
    int32_t writePos;
    int32_t readPos;
    int32_t capacity;
    int32_t count;
    midievent events[256];
};
static_assert(sizeof(QueueImage) == sizeof(midiqueue<256>), "image must cover the whole queue");

QueueImage ImageOf(const midiqueue<256>& q) {
    QueueImage image;
    std::memcpy(static_cast<void*>(&image), &q, sizeof image);
    return image;
}

// Built over garbage so that an empty slot cannot come from zeroed memory.
// The positions after one Push and one Pop tell the fields apart.
TEST(MidiQueue, NewQueueLayoutAndEmptySlots) {
    alignas(midiqueue<256>) unsigned char storage[sizeof(midiqueue<256>)];
    std::memset(storage, 0xA5, sizeof storage);
    auto* q = new (storage) midiqueue<256>();

    QueueImage image = ImageOf(*q);
    EXPECT_EQ(0, image.writePos);
    EXPECT_EQ(0, image.readPos);
    EXPECT_EQ(256, image.capacity);
    EXPECT_EQ(0, image.count);
    const midievent empty{};
    for (int i = 0; i < 256; ++i) {
        ASSERT_EQ(0, std::memcmp(&image.events[i], &empty, sizeof empty)) << "slot " << i;
    }
    EXPECT_EQ(1, empty.type);
    EXPECT_EQ(24, empty.byteSize);

    ASSERT_TRUE(q->Push(Tagged(9)));
    image = ImageOf(*q);
    EXPECT_EQ(1, image.writePos);
    EXPECT_EQ(0, image.readPos);
    EXPECT_EQ(1, image.count);
    EXPECT_EQ(9, image.events[0].deltaFrames);

    midievent popped;
    ASSERT_TRUE(q->Pop(popped));
    image = ImageOf(*q);
    EXPECT_EQ(1, image.writePos);
    EXPECT_EQ(1, image.readPos);
    EXPECT_EQ(0, image.count);
    q->~midiqueue();
}

// Behaviour that must hold for any capacity, including a single slot.
template <typename Q>
class MidiQueueBehaviour : public ::testing::Test {};
using Capacities = ::testing::Types<midiqueue<1>, midiqueue<3>, midiqueue<256>>;
TYPED_TEST_SUITE(MidiQueueBehaviour, Capacities);

template <typename Q>
std::vector<int> Drain(Q& q) {
    std::vector<int> tags;
    midievent e;
    while (q.Pop(e)) tags.push_back(e.deltaFrames);
    return tags;
}

// Interleaved pushes and pops carry the positions around the end of the ring
// several times; events must still leave in arrival order.
TYPED_TEST(MidiQueueBehaviour, FifoOrderAcrossWraps) {
    TypeParam q;
    const int cap = q.Capacity();
    std::vector<int> expected;
    std::vector<int> got;
    int next = 0;
    for (int round = 0; round < 5; ++round) {
        const int fill = cap - q.Count();
        for (int i = 0; i < fill; ++i) {
            ASSERT_TRUE(q.Push(Tagged(next)));
            expected.push_back(next++);
        }
        const int take = (cap + 1) / 2;
        midievent e;
        for (int i = 0; i < take; ++i) {
            ASSERT_TRUE(q.Pop(e));
            got.push_back(e.deltaFrames);
        }
    }
    for (int tag : Drain(q)) got.push_back(tag);
    EXPECT_EQ(expected, got);
    EXPECT_EQ(0, q.Count());
}

// When full, the newest event is the one dropped; once a slot is freed the
// queue accepts again and the late event queues behind the older ones.
TYPED_TEST(MidiQueueBehaviour, FullQueueDropsTheNewest) {
    TypeParam q;
    const int cap = q.Capacity();
    for (int i = 0; i < cap; ++i) ASSERT_TRUE(q.Push(Tagged(i)));
    EXPECT_TRUE(q.IsFull());
    EXPECT_FALSE(q.Push(Tagged(1000)));
    EXPECT_FALSE(q.Push(Tagged(1001)));
    EXPECT_EQ(cap, q.Count());

    midievent first;
    ASSERT_TRUE(q.Pop(first));
    EXPECT_EQ(0, first.deltaFrames);
    EXPECT_TRUE(q.Push(Tagged(2000)));

    std::vector<int> expected;
    for (int i = 1; i < cap; ++i) expected.push_back(i);
    expected.push_back(2000);
    EXPECT_EQ(expected, Drain(q));
}

// Popping an empty queue reports failure and leaves the destination alone.
TYPED_TEST(MidiQueueBehaviour, PopOnEmptyLeavesEventUntouched) {
    TypeParam q;
    ASSERT_TRUE(q.Push(Tagged(5)));
    midievent e;
    ASSERT_TRUE(q.Pop(e));
    midievent untouched = Tagged(77);
    EXPECT_FALSE(q.Pop(untouched));
    EXPECT_EQ(77, untouched.deltaFrames);
    EXPECT_TRUE(q.IsEmpty());
}

}  // namespace
