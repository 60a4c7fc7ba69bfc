// SPDX-License-Identifier: MIT
// The wait-free hand-overs between two threads, each with a producer and a
// consumer running at once as hard as they can: nothing lost, duplicated,
// reordered or torn. Built with ThreadSanitizer in CI, where a missing
// ordering between the two sides shows as a race.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "toolkit/threading/HandOffPool.h"
#include "toolkit/threading/Mailbox.h"
#include "toolkit/threading/SpscRing.h"
#include "toolkit/threading/TripleBuffer.h"

namespace {

using vexa::threading::HandOffPool;
using vexa::threading::Mailbox;
using vexa::threading::SpscRing;
using vexa::threading::TripleBuffer;

// A record whose fields all follow from its first: a torn copy shows.
struct Record {
    // n is the sequence number, counted from 1 in every test; the other fields are derived from
    // it, so a copy that mixes two writes fails Whole.
    uint64_t n = 0;
    uint64_t twice = 0;
    uint64_t words[6] = {};

    static Record Of(uint64_t n) {
        Record r;
        r.n = n;
        r.twice = 2 * n;
        // Each word XORs n with a different multiple of one constant, so two records with
        // different n differ in every word, not just in n.
        for (int i = 0; i < 6; ++i) r.words[i] = n ^ (0x9E3779B97F4A7C15ull * (i + 1));
        return r;
    }
    // Rebuilds the record from n alone and compares field by field; true for anything made by Of,
    // false for a torn copy.
    bool Whole() const {
        const Record expected = Of(n);
        if (twice != expected.twice) return false;
        for (int i = 0; i < 6; ++i)
            if (words[i] != expected.words[i]) return false;
        return true;
    }
};

// Records per stress test; the mailbox sum 1+2+…+200000 = 20000100000 fits easily in uint64_t.
constexpr uint64_t kItems = 200000;

TEST(HandOver, TheRingDeliversEveryRecordOnceInOrder) {
    SpscRing<Record, 64> ring;
    std::atomic<bool> producerDone{false};
    int fullPushes = 0;
    std::thread producer([&] {
        // n advances only on a successful push, so a refused record is retried with the same n and
        // the sequence has no gaps.
        for (uint64_t n = 1; n <= kItems;) {
            if (ring.TryPush(Record::Of(n)))
                ++n;
            else
                ++fullPushes, std::this_thread::yield();
        }
        producerDone = true;
    });
    uint64_t expected = 1;
    bool inOrder = true, whole = true;
    // Each record is checked while it still sits in the ring and only then popped, so order and
    // wholeness are judged on the slot the producer wrote.
    while (expected <= kItems) {
        const Record* front = ring.Front();
        if (!front) {
            std::this_thread::yield();
            continue;
        }
        inOrder = inOrder && front->n == expected;
        whole = whole && front->Whole();
        ring.Pop();
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(whole);
    // Exactly kItems were pushed and popped, so nothing may remain.
    EXPECT_EQ(ring.Front(), nullptr);
    EXPECT_TRUE(producerDone);
}

TEST(HandOver, AFullRingRefusesWithoutChangingAnything) {
    SpscRing<Record, 4> ring;
    // Capacity 4: four pushes succeed, the fifth (n 99) is refused, and the pops below must still
    // yield 1 to 4 in order.
    for (uint64_t n = 1; n <= 4; ++n) EXPECT_TRUE(ring.TryPush(Record::Of(n)));
    EXPECT_FALSE(ring.TryPush(Record::Of(99)));
    for (uint64_t n = 1; n <= 4; ++n) {
        ASSERT_NE(ring.Front(), nullptr);
        EXPECT_EQ(ring.Front()->n, n);
        ring.Pop();
    }
    EXPECT_EQ(ring.Front(), nullptr);
}

TEST(HandOver, TheTripleBufferGivesWholeRecordsNeverOlderThanTheLastSeen) {
    TripleBuffer<Record> buffer;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (uint64_t n = 1; n <= kItems; ++n) {
            buffer.Back() = Record::Of(n);
            buffer.Publish();
        }
        done = true;
    });
    uint64_t last = 0;
    bool whole = true, forward = true;
    for (;;) {
        // done is read before Update: if it was already true, the last Publish came first, so a
        // false Update afterwards means nothing newer is left and the loop may stop.
        const bool finished = done;
        if (buffer.Update()) {
            const Record& seen = buffer.Front();
            whole = whole && seen.Whole();
            // Strictly greater: Update reports only a newly published record, so seeing the same n
            // again or an older one counts as a failure.
            forward = forward && seen.n > last;
            last = seen.n;
        } else if (finished) {
            break;
        }
    }
    writer.join();
    // The newest one is always taken in the end.
    EXPECT_EQ(buffer.Front().n, kItems);
    EXPECT_TRUE(whole);
    EXPECT_TRUE(forward);
}

// What ControlState does with the mailbox: add to the waiting record if the
// consumer has not taken it, else start a fresh one.
struct Tally {
    uint64_t count = 0;
    uint64_t sum = 0;
};

TEST(HandOver, TheMailboxLosesNothingTheProducerAdds) {
    Mailbox<Tally> mailbox;
    std::atomic<bool> done{false};
    bool alwaysFresh = true;
    std::thread producer([&] {
        for (uint64_t n = 1; n <= kItems; ++n) {
            // A record the consumer has not taken yet is reused and added to; only when none is
            // waiting is a fresh one taken and zeroed.
            Tally* record = mailbox.TakeBack();
            if (!record) {
                record = mailbox.Fresh();
                if (!record) {
                    alwaysFresh = false;
                    break;
                }
                *record = Tally{};
            }
            ++record->count;
            record->sum += n;
            mailbox.Post(record);
        }
        done = true;
    });
    uint64_t count = 0, sum = 0;
    // Runs until the producer has finished and nothing waits; the Take after the join collects
    // anything still left.
    while (!done || mailbox.HasWaiting()) {
        if (Tally* record = mailbox.Take()) {
            count += record->count;
            sum += record->sum;
            mailbox.Done(record);
        }
    }
    producer.join();
    if (Tally* record = mailbox.Take()) {
        count += record->count;
        sum += record->sum;
    }
    EXPECT_TRUE(alwaysFresh) << "the producer found no free record";
    // Each of the kItems steps adds 1 to count and n to sum, so nothing lost gives 200000 and
    // 20000100000.
    EXPECT_EQ(count, kItems);
    EXPECT_EQ(sum, kItems * (kItems + 1) / 2);
}

// Two slots: a third Acquire gets null, a released record is handed out again, IndexOf and At
// round-trip, and index 2 gives null.
TEST(HandOver, ThePoolHandsOutEachRecordOnceUntilItIsBack) {
    HandOffPool<Record, 2> pool;
    Record* a = pool.Acquire();
    Record* b = pool.Acquire();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.Acquire(), nullptr);
    pool.Release(a);
    EXPECT_EQ(pool.Acquire(), a);
    EXPECT_EQ(pool.At(pool.IndexOf(b)), b);
    EXPECT_EQ(pool.At(2), nullptr);
}

}  // namespace
