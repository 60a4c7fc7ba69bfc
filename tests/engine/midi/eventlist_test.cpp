// SPDX-License-Identifier: MIT
// The block's event list against a plain first-in first-out model of at most
// N waiting events: random appends (one at a time, in place, or a run of
// them through Room) and consumptions must leave the same events waiting in
// the same order, drop exactly the events the model drops, and move waiting
// events down only when the end is reached. Then the promise a host relies
// on: what was consumed stays readable until the next append.
#include "engine/midi/eventlist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>

namespace {

using vexa::midi::EventList;
using vexa::midi::midievent;

midievent Tagged(int tag) {
    midievent e = midievent::Create(0x90, static_cast<uint8_t>(tag & 0x7F), 100);
    e.deltaFrames = tag;
    return e;
}

template <int N>
void ExpectSameAsModel(EventList<N>& list, const std::deque<int>& model) {
    ASSERT_EQ(static_cast<int>(model.size()), list.Count());
    EXPECT_EQ(model.empty(), list.IsEmpty());
    EXPECT_EQ(static_cast<int>(model.size()) == N, list.IsFull());
    for (int i = 0; i < list.Count(); ++i) {
        ASSERT_EQ(model[static_cast<size_t>(i)], list.Peek(i).deltaFrames) << "event " << i;
        ASSERT_EQ(&list.Peek(i), list.Waiting() + i);
    }
}

template <int N>
void RunAgainstModel(unsigned seed) {
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    EventList<N> list;
    std::deque<int> model;
    int tag = 0;
    for (int step = 0; step < 4000; ++step) {
        switch (pick(5)) {
            case 0: {
                const bool room = static_cast<int>(model.size()) < N;
                ASSERT_EQ(room, list.Push(Tagged(tag)));
                if (room) model.push_back(tag);
                ++tag;
                break;
            }
            case 1: {
                midievent* slot = list.Emplace();
                ASSERT_EQ(static_cast<int>(model.size()) < N, slot != nullptr);
                if (slot) {
                    *slot = Tagged(tag);
                    model.push_back(tag);
                }
                ++tag;
                break;
            }
            case 2: {
                // A host's list: as many as fit, the rest dropped.
                int room = -1;
                midievent* slots = list.Room(room);
                ASSERT_EQ(N - static_cast<int>(model.size()), room);
                const int offered = pick(N + 8);
                const int taken = offered < room ? offered : room;
                for (int i = 0; i < taken; ++i) {
                    slots[i] = Tagged(tag);
                    model.push_back(tag++);
                }
                list.Added(taken);
                break;
            }
            default: {
                const int n = pick(static_cast<int>(model.size()) + 1);
                list.DropFront(n);
                model.erase(model.begin(), model.begin() + n);
                break;
            }
        }
        ExpectSameAsModel(list, model);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(EventList, KeepsTheOrderAndDropsAsAQueueOfItsCapacity) {
    for (unsigned seed = 1; seed <= 10; ++seed) {
        RunAgainstModel<1>(seed);
        RunAgainstModel<5>(seed);
        RunAgainstModel<256>(seed);
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "seed " << seed;
    }
}

// Each case fills, consumes and appends; `moved` says whether the waiting
// events had to go down to the start of the array.
TEST(EventList, MovesWaitingEventsOnlyWhenTheEndIsReached) {
    struct Case {
        const char* name;
        int filled;
        int consumed;
        int appended;
        bool moved;
    };
    const Case cases[] = {
        {"room left at the end", 3, 1, 2, false},
        {"exactly up to the end", 2, 1, 6, false},
        {"end reached with some consumed", 8, 3, 1, true},
        {"all consumed starts again at the front", 8, 8, 1, true},
        {"nothing consumed, full", 8, 0, 1, false},
    };
    for (const Case& c : cases) {
        EventList<8> list;
        int tag = 0;
        for (int i = 0; i < c.filled; ++i) ASSERT_TRUE(list.Push(Tagged(tag++))) << c.name;
        const midievent* start = list.Waiting();
        list.DropFront(c.consumed);
        const bool fits = c.filled - c.consumed < 8;
        for (int i = 0; i < c.appended; ++i) EXPECT_EQ(fits, list.Push(Tagged(tag++))) << c.name;
        EXPECT_EQ(c.moved ? start : start + c.consumed, &list.Peek(0)) << c.name;
        EXPECT_EQ(c.consumed, list.Peek(0).deltaFrames) << c.name;
    }
}

// A host is handed pointers into the list and reads them after the flush
// consumed them: they must stay as they were until something is appended.
TEST(EventList, ConsumedEventsStayReadableUntilTheNextAppend) {
    EventList<4> list;
    for (int tag = 0; tag < 4; ++tag) ASSERT_TRUE(list.Push(Tagged(tag)));
    const midievent* handed[4];
    for (int i = 0; i < 4; ++i) handed[i] = &list.Peek(i);
    list.DropFront(4);
    EXPECT_TRUE(list.IsEmpty());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(i, handed[i]->deltaFrames);
    // Once empty, the next append reuses the front.
    ASSERT_TRUE(list.Push(Tagged(9)));
    EXPECT_EQ(handed[0], &list.Peek(0));
}

}  // namespace
