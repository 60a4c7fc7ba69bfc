// SPDX-License-Identifier: MIT
// Note On admission against the polyphony limit: dropping notes or stealing the oldest, cutting the
// excess when the limit falls, repeated notes, age rescaling, a full output queue, and bad
// arguments that must leave the caller's tables and queue untouched.
#include "engine/midi/notequeue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Parameterised cases carry their own test names.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& c) {
    return c.param.name;
}

using vexa::midi::FindNote;
using vexa::midi::midievent;
using vexa::midi::midiNoteOnQueueAdvanced;
using vexa::midi::midiqueue;
using vexa::midi::noteinfo;

// status, data 1, data 2 of one emitted message.
using Msg = std::tuple<int, int, int>;

Msg On(int key, int vel = 100, int ch = 0) { return Msg(0x90 | ch, key, vel); }
Msg Off(int key, int ch = 0) { return Msg(0x80 | ch, key, 0); }

const float kRescale = std::ldexp(1.0f, -15);

// The caller's state as the sustain processor keeps it: two 128-slot tables,
// their counters, the age counter and the output queue.
class NoteOn : public ::testing::Test {
protected:
    static constexpr int kTableSize = 128;

    noteinfo active[kTableSize];
    noteinfo held[kTableSize];
    midiqueue<256> out;
    int limit = 16;
    int activeCount = 0;
    int heldCount = 0;
    float ageCounter = 0.0f;
    bool retrigger = true;
    bool killOnLimit = true;
    int tableSize = kTableSize;

    // Returns the event as the routine left it.
    midievent Play(int key, int vel = 100, int ch = 0) {
        midievent e = midievent::Create(static_cast<uint8_t>(0x90 | ch), static_cast<uint8_t>(key),
                                        static_cast<uint8_t>(vel));
        Send(e);
        return e;
    }

    void Send(midievent& e) {
        midiNoteOnQueueAdvanced<256>(e, &out, &limit, retrigger, killOnLimit, false, active, held,
                                     &activeCount, &heldCount, ageCounter, tableSize);
    }

    // Puts a note straight into a table, as if admitted (or held) earlier.
    void Activate(int slot, int key, float age, int ch = 0) {
        active[slot].Set(ch, key, 100, age);
        ++activeCount;
        if (age > ageCounter) ageCounter = age;
    }
    void Hold(int slot, int key, int ch = 0) {
        held[slot].Set(ch, key, 100, 1.0f);
        ++heldCount;
    }

    std::vector<Msg> Drain() {
        std::vector<Msg> msgs;
        midievent e;
        while (out.Pop(e)) msgs.emplace_back(e.StatusByte(), e.Data1(), e.Data2());
        return msgs;
    }

    std::vector<int> ActiveKeys() const {
        std::vector<int> keys;
        for (const noteinfo& n : active) keys.push_back(n.IsFree() ? -1 : n.note);
        return keys;
    }

    // The first `n` slots' keys, -1 for free; the rest must be free.
    std::vector<int> ActiveKeys(int n) const {
        std::vector<int> keys = ActiveKeys();
        for (int i = n; i < kTableSize; ++i) EXPECT_EQ(-1, keys[i]) << "slot " << i;
        keys.resize(n);
        return keys;
    }
};

TEST_F(NoteOn, LimitZeroDropsEveryNoteOn) {
    limit = 0;
    for (bool kill : {false, true}) {
        SCOPED_TRACE(kill ? "killOnLimit" : "no killOnLimit");
        killOnLimit = kill;
        Play(60);
        Play(62, 90, 5);
        EXPECT_TRUE(Drain().empty());
        EXPECT_EQ(0, activeCount);
        EXPECT_EQ(std::vector<int>{}, ActiveKeys(0));
        EXPECT_EQ(0.0f, ageCounter);
    }
}

TEST_F(NoteOn, LimitTwoStealsTheOldestIntoItsSlot) {
    limit = 2;
    Play(60);
    Play(62);
    const midievent last = Play(64);

    EXPECT_EQ((std::vector<Msg>{On(60), On(62), Off(60), On(64)}), Drain());
    EXPECT_EQ((std::vector<int>{64, 62}), ActiveKeys(2));
    EXPECT_EQ(2, activeCount);
    EXPECT_GT(active[0].age, active[1].age);
    // The caller's event ends as the Note On that was sent last.
    EXPECT_EQ(On(64), Msg(last.StatusByte(), last.Data1(), last.Data2()));
}

TEST_F(NoteOn, WithoutKillOnLimitANewNoteAtTheLimitIsDropped) {
    limit = 2;
    killOnLimit = false;
    Play(60);
    Play(62);
    Play(64);
    EXPECT_EQ((std::vector<Msg>{On(60), On(62)}), Drain());
    EXPECT_EQ((std::vector<int>{60, 62}), ActiveKeys(2));
    EXPECT_EQ(2.0f, ageCounter);
}

// Equal ages: the lower slot goes, not the lower key nor the later slot. The
// younger note in slot 0 must survive.
TEST_F(NoteOn, EqualAgesStealTheLowerSlot) {
    limit = 3;
    Activate(0, 50, 7.0f);
    Activate(2, 64, 5.0f);
    Activate(3, 60, 5.0f);
    Play(70);
    EXPECT_EQ((std::vector<Msg>{Off(64), On(70)}), Drain());
    EXPECT_EQ((std::vector<int>{50, -1, 70, 60}), ActiveKeys(4));
    EXPECT_EQ(3, activeCount);
}

// The limit fell to 1 while three notes sounded. The excess is cut oldest
// first (by age, not by slot), then the last survivor is stolen; every note
// cut also leaves the held table.
TEST_F(NoteOn, LoweredLimitCutsOldestFirstThenSteals) {
    Activate(0, 60, 3.0f);
    Activate(1, 62, 1.0f);
    Activate(2, 64, 2.0f);
    Hold(0, 62);
    Hold(1, 60);
    Hold(2, 40);  // held but no longer active: must stay
    limit = 1;

    Play(72, 80);
    EXPECT_EQ((std::vector<Msg>{Off(62), Off(64), Off(60), On(72, 80)}), Drain());
    EXPECT_EQ(1, activeCount);
    EXPECT_EQ((std::vector<int>{72}), ActiveKeys(1));
    EXPECT_EQ(80, active[0].velocity);
    EXPECT_EQ(4.0f, active[0].age);
    EXPECT_EQ(1, heldCount);
    EXPECT_TRUE(held[0].IsFree());
    EXPECT_TRUE(held[1].IsFree());
    EXPECT_EQ(40, held[2].note);
}

// A repeated Note On refreshes its one slot and is forwarded, below the limit
// and at it, with or without killOnLimit; it never steals, never takes a
// second slot, and a held entry for it stays.
TEST_F(NoteOn, RepeatedNoteRefreshesItsSlot) {
    struct Case {
        int limit;
        bool kill;
    };
    for (Case c : {Case{4, false}, Case{4, true}, Case{2, false}, Case{2, true}}) {
        SCOPED_TRACE(::testing::Message() << "limit " << c.limit << " kill " << c.kill);
        for (noteinfo& n : active) n.Reset();
        for (noteinfo& n : held) n.Reset();
        activeCount = heldCount = 0;
        ageCounter = 0.0f;
        limit = c.limit;
        killOnLimit = c.kill;
        Play(60);
        Play(62);
        Hold(0, 60);
        Drain();

        Play(60, 30);
        EXPECT_EQ((std::vector<Msg>{On(60, 30)}), Drain());
        EXPECT_EQ((std::vector<int>{60, 62}), ActiveKeys(2));
        EXPECT_EQ(2, activeCount);
        EXPECT_EQ(30, active[0].velocity);
        EXPECT_EQ(3.0f, active[0].age);
        EXPECT_EQ(3.0f, ageCounter);
        EXPECT_EQ(2.0f, active[1].age);
        EXPECT_EQ(1, heldCount);
        EXPECT_EQ(60, held[0].note);
    }
}

TEST_F(NoteOn, RepeatedNoteWithoutRetriggerIsDropped) {
    retrigger = false;
    Play(60);
    Drain();
    Play(60, 30);
    EXPECT_TRUE(Drain().empty());
    EXPECT_EQ(1, activeCount);
    EXPECT_EQ(100, active[0].velocity);
    EXPECT_EQ(1.0f, active[0].age);
}

// Below the limit but with no free slot (the table is smaller than the limit)
// the note is dropped rather than written past the table.
TEST_F(NoteOn, NoFreeSlotBelowTheLimitDropsTheNote) {
    tableSize = 2;
    limit = 5;
    Play(60);
    Play(62);
    Play(64);
    EXPECT_EQ((std::vector<Msg>{On(60), On(62)}), Drain());
    EXPECT_EQ(2, activeCount);
    EXPECT_TRUE(active[2].IsFree());
}

// Same key on another channel is another note, so it is stolen for, not
// refreshed. Emitted messages reuse the received event: its timing and
// pass-through fields stay, only the MIDI bytes change, and the key and
// velocity lose their stray high bits.
TEST_F(NoteOn, StealOnAnotherChannelKeepsReceivedFields) {
    limit = 1;
    Activate(0, 60, 1.0f, 0);
    Hold(0, 60, 0);

    midievent e = midievent::Create(0x93, 0x80 | 60, 0x80 | 100);
    e.deltaFrames = 37;
    e.flags = 1;
    e.noteLength = 480;
    e.noteOffset = 12;
    e.midiData[3] = 0x55;
    e.detune = -3;
    e.noteOffVelocity = 64;
    const midievent received = e;
    Send(e);

    midievent noteOff;
    midievent noteOn;
    ASSERT_TRUE(out.Pop(noteOff));
    ASSERT_TRUE(out.Pop(noteOn));
    EXPECT_TRUE(out.IsEmpty());
    for (const midievent* sent : {&noteOff, &noteOn}) {
        midievent expected = received;
        expected.SetMessage(sent->StatusByte(), sent->Data1(), sent->Data2());
        EXPECT_EQ(0, std::memcmp(sent, &expected, sizeof expected)) << "other fields changed";
    }
    EXPECT_EQ(Off(60, 0), Msg(noteOff.StatusByte(), noteOff.Data1(), noteOff.Data2()));
    EXPECT_EQ(On(60, 100, 3), Msg(noteOn.StatusByte(), noteOn.Data1(), noteOn.Data2()));
    EXPECT_EQ(0, std::memcmp(&e, &noteOn, sizeof e));
    EXPECT_EQ(3, active[0].channel);
    EXPECT_EQ(60, active[0].note);
    EXPECT_EQ(100, active[0].velocity);
    EXPECT_EQ(0, heldCount);
}

// Admitted without a fight, the event goes out exactly as it came in, stray
// bits and all; only the table sees the masked values.
TEST_F(NoteOn, AdmittedNoteIsForwardedUnchanged) {
    midievent e = midievent::Create(0x9F, 0x80 | 60, 0x80 | 100);
    e.deltaFrames = 11;
    e.midiData[3] = 0x7E;
    const midievent received = e;
    Send(e);
    midievent sent;
    ASSERT_TRUE(out.Pop(sent));
    EXPECT_EQ(0, std::memcmp(&sent, &received, sizeof sent));
    EXPECT_EQ(15, active[0].channel);
    EXPECT_EQ(60, active[0].note);
    EXPECT_EQ(100, active[0].velocity);
}

// The 32768th admission rescales. Notes 60 and 62 come first; 64 is then
// struck again and again at the limit (the refresh path) until the counter
// reaches 32768. Afterwards the next notes must still count as youngest, so
// the steals go 60, 62, 64 and never touch the new ones.
TEST_F(NoteOn, AgeRescaleOnThe32768thNote) {
    limit = 3;
    Play(60);
    Play(62);
    while (ageCounter < 32767.0f) Play(64);
    ASSERT_EQ(32767.0f, ageCounter);
    ASSERT_EQ(32767.0f, active[2].age);
    ASSERT_EQ(1.0f, active[0].age);

    Play(64);
    EXPECT_EQ(1.0f, ageCounter);
    EXPECT_EQ(kRescale, active[0].age);
    EXPECT_EQ(2.0f * kRescale, active[1].age);
    EXPECT_EQ(1.0f, active[2].age);
    EXPECT_EQ(-kRescale, active[3].age);  // free slots are scaled as well
    Drain();

    Play(65);
    EXPECT_EQ(2.0f, active[0].age);
    Play(66);
    Play(67);
    EXPECT_EQ((std::vector<Msg>{Off(60), On(65), Off(62), On(66), Off(64), On(67)}), Drain());
    EXPECT_EQ((std::vector<int>{65, 66, 67}), ActiveKeys(3));
}

// Each way a note can take an age also checks for the rescale.
struct RescalePath {
    const char* name;
    int limit;
    int key;
    int expectedSlot;
};

class NoteOnRescale : public NoteOn, public ::testing::WithParamInterface<RescalePath> {};

TEST_P(NoteOnRescale, EveryAgeStepChecksTheRescale) {
    const RescalePath& p = GetParam();
    Activate(0, 60, 10.0f);
    Activate(1, 62, 20.0f);
    ageCounter = 32767.0f;
    limit = p.limit;

    Play(p.key);
    EXPECT_EQ(1.0f, ageCounter);
    EXPECT_EQ(p.key, active[p.expectedSlot].note);
    EXPECT_EQ(1.0f, active[p.expectedSlot].age);
    EXPECT_EQ(20.0f * kRescale, active[1].age);
}

INSTANTIATE_TEST_SUITE_P(NoteOn, NoteOnRescale,
                         ::testing::Values(RescalePath{"AdmitBelowLimit", 4, 64, 2},
                                           RescalePath{"RefreshBelowLimit", 4, 60, 0},
                                           RescalePath{"RefreshAtLimit", 2, 60, 0},
                                           RescalePath{"StealAtLimit", 2, 64, 0}),
                         CaseName<RescalePath>);

// With 256 messages already waiting, the Note Off and Note On of a steal are
// lost, but the tables change as if they had been sent.
TEST_F(NoteOn, FullOutputQueueDropsMessagesButUpdatesTables) {
    const midievent clock = midievent::Create(0xF8, 0, 0);
    while (out.Push(clock)) {
    }
    limit = 1;
    Activate(0, 60, 1.0f);
    Hold(0, 60);

    Play(62);
    EXPECT_EQ(std::vector<Msg>(256, Msg(0xF8, 0, 0)), Drain());
    EXPECT_EQ((std::vector<int>{62}), ActiveKeys(1));
    EXPECT_EQ(1, activeCount);
    EXPECT_EQ(0, heldCount);
    EXPECT_TRUE(held[0].IsFree());
}

// Arguments a caller could get wrong must leave everything as it was. The
// state is a steal about to happen, which would use every argument.
struct BadArgs {
    const char* name;
    void (*spoil)(midiqueue<256>*& out, int*& limit, noteinfo*& active, noteinfo*& held,
                  int*& activeCount, int*& heldCount, int& limitValue, int& tableSize);
};

class NoteOnBadArgs : public NoteOn, public ::testing::WithParamInterface<BadArgs> {};

TEST_P(NoteOnBadArgs, IsANoOp) {
    limit = 1;
    Activate(0, 60, 1.0f);
    Hold(0, 60);

    midiqueue<256>* outArg = &out;
    int* limitArg = &limit;
    noteinfo* activeArg = active;
    noteinfo* heldArg = held;
    int* activeCountArg = &activeCount;
    int* heldCountArg = &heldCount;
    GetParam().spoil(outArg, limitArg, activeArg, heldArg, activeCountArg, heldCountArg, limit,
                     tableSize);

    noteinfo activeBefore[kTableSize];
    noteinfo heldBefore[kTableSize];
    std::memcpy(activeBefore, active, sizeof active);
    std::memcpy(heldBefore, held, sizeof held);
    const int limitBefore = limit;
    midievent e = midievent::Create(0x90, 62, 100);
    const midievent received = e;

    midiNoteOnQueueAdvanced<256>(e, outArg, limitArg, true, true, false, activeArg, heldArg,
                                 activeCountArg, heldCountArg, ageCounter, tableSize);

    EXPECT_TRUE(out.IsEmpty());
    EXPECT_EQ(0, std::memcmp(active, activeBefore, sizeof active));
    EXPECT_EQ(0, std::memcmp(held, heldBefore, sizeof held));
    EXPECT_EQ(1, activeCount);
    EXPECT_EQ(1, heldCount);
    EXPECT_EQ(limitBefore, limit);
    EXPECT_EQ(1.0f, ageCounter);
    EXPECT_EQ(0, std::memcmp(&e, &received, sizeof e));
}

INSTANTIATE_TEST_SUITE_P(
    NoteOn, NoteOnBadArgs,
    ::testing::Values(
        BadArgs{"NullOut", [](midiqueue<256>*& o, int*&, noteinfo*&, noteinfo*&, int*&, int*&, int&,
                              int&) { o = nullptr; }},
        BadArgs{"NullLimit", [](midiqueue<256>*&, int*& l, noteinfo*&, noteinfo*&, int*&, int*&,
                                int&, int&) { l = nullptr; }},
        BadArgs{"NullActive", [](midiqueue<256>*&, int*&, noteinfo*& a, noteinfo*&, int*&, int*&,
                                 int&, int&) { a = nullptr; }},
        BadArgs{"NullHeld", [](midiqueue<256>*&, int*&, noteinfo*&, noteinfo*& h, int*&, int*&,
                               int&, int&) { h = nullptr; }},
        BadArgs{"NullActiveCount", [](midiqueue<256>*&, int*&, noteinfo*&, noteinfo*&, int*& ac,
                                      int*&, int&, int&) { ac = nullptr; }},
        BadArgs{"NullHeldCount", [](midiqueue<256>*&, int*&, noteinfo*&, noteinfo*&, int*&,
                                    int*& hc, int&, int&) { hc = nullptr; }},
        BadArgs{"NegativeLimit", [](midiqueue<256>*&, int*&, noteinfo*&, noteinfo*&, int*&, int*&,
                                    int& lv, int&) { lv = -1; }},
        BadArgs{"ZeroTableSize", [](midiqueue<256>*&, int*&, noteinfo*&, noteinfo*&, int*&, int*&,
                                    int&, int& ts) { ts = 0; }},
        BadArgs{"NegativeTableSize", [](midiqueue<256>*&, int*&, noteinfo*&, noteinfo*&, int*&,
                                        int*&, int&, int& ts) { ts = -128; }}),
    CaseName<BadArgs>);

}  // namespace
