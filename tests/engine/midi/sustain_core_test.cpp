// SPDX-License-Identifier: MIT
// The sustain rules without a host: blocks of MIDI messages with their
// offsets and the settings of the current program go into a SustainCore; the
// messages it sends back, its note counters, the sustain state and what it
// reports come out. The plug-in's own tests drive the same rules through the
// AEffect record; these read them straight off the core.
#include "engine/midi/SustainCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/engine/midi/Msg.h"

namespace {

using vexa::midi::midievent;
using vexa::midi::SustainChanges;
using vexa::midi::SustainCore;
using vexa::midi::SustainSettings;
// What the core reports, by name, so that a failure reads plainly.
using Kinds = std::vector<std::string>;
const char* const kSustain = "sustain";
const char* const kController = "controller";
const char* const kCounters = "counters";

const char* NameOf(SustainChanges::Kind kind) {
    switch (kind) {
        case SustainChanges::kSustain: return kSustain;
        case SustainChanges::kController: return kController;
        case SustainChanges::kCounters: return kCounters;
    }
    return "?";
}

Msg On(int note, int delta = 0, int velocity = 100, int channel = 0) {
    return {0x90 | channel, note, velocity, delta};
}
Msg Off(int note, int delta = 0, int channel = 0) {
    return {0x80 | channel, note, 0, delta};
}
Msg Cc(int controller, int value, int delta = 0) {
    return {0xB0, controller, value, delta};
}
Msg Pc(int program, int delta = 0) {
    return {0xC0, program, 0, delta};
}
Msg Bend(int msb, int delta = 0, int channel = 0) {
    return {0xE0 | channel, 0, msb, delta};
}

// A message on any channel, and a Note Off with a release velocity.
Msg ChannelCc(int controller, int value, int channel, int delta = 0) {
    return {0xB0 | channel, controller, value, delta};
}
Msg Release(int note, int velocity, int delta = 0, int channel = 0) {
    return {0x80 | channel, note, velocity, delta};
}

// Settings written as a chain: Set().Thru().Limit(2).
struct Set : SustainSettings {
    Set& Thru() { thru = true; return *this; }
    Set& Limit(int n) { voiceLimit = n; return *this; }
    Set& Steal() { killOnLimit = true; return *this; }
    Set& Inverted() { invertPedal = true; return *this; }
    Set& Disabled() { disable = true; return *this; }
    Set& Controller(int n) { controller = n; return *this; }
    Set& Presets() { presets = true; return *this; }
    Set& OffOnSwitch() { sustainOffOnProgramChange = true; return *this; }
    Set& Learn() { learnArmed = true; return *this; }
    Set& Keys() { keysSurviveUp = true; return *this; }
    Set& Sostenuto() { sostenuto = true; return *this; }
    Set& PerChannel() { pedalPerChannel = true; return *this; }
    Set& Velocity() { keepReleaseVelocity = true; return *this; }
    Set& Flush() { allNotesOffFlush = true; return *this; }
    Set& AllOptions() { return Keys().Sostenuto().PerChannel().Velocity().Flush(); }
};

void SwitchOptions(SustainSettings& s, bool on) {
    s.keysSurviveUp = s.sostenuto = s.pedalPerChannel = s.keepReleaseVelocity =
        s.allNotesOffFlush = on;
}

// Plays the part the plug-in plays around the core: keeps 128 programs of
// settings, the current one, and the sustain and learn state; fills the
// settings for every call, keeps what comes back, switches programs where the
// core stops at a Program Change, and collects what it reports, each kind
// once in the order first reported.
class Caller {
public:
    // Built with MORVANE_CORE_OPTIONS_USED_THEN_OFF, the core has played
    // through all five pedal options and had them switched off again before
    // a test sees it: the tests then show that the options, present and
    // off, change nothing.
    Caller() {
#ifdef MORVANE_CORE_OPTIONS_USED_THEN_OFF
        UseEveryOptionThenSwitchOff();
#endif
    }

    // Every path of the options once; it ends with no note sounding, held
    // or captured, and every pedal up.
    void UseEveryOptionThenSwitchOff() {
        for (SustainSettings& s : programs) SwitchOptions(s, true);
        Block({On(60), On(61, 1, 100, 1), Cc(64, 127, 2), ChannelCc(66, 127, 1, 3),
               Release(60, 30, 4), Release(61, 40, 5, 1), On(60, 6, 90), Cc(64, 0, 7),
               Release(60, 20, 8), ChannelCc(66, 0, 1, 9), On(62, 10, 100, 2),
               ChannelCc(64, 127, 2, 11), Off(62, 12, 2), ChannelCc(123, 0, 2, 13), On(63, 14),
               Cc(64, 127, 15), Off(63, 16), Cc(121, 0, 17), ChannelCc(64, 0, 2, 18)});
        for (SustainSettings& s : programs) SwitchOptions(s, false);
        Block({});
        if (core.ActiveCount() != 0 || core.HeldCount() != 0 || sustain ||
            core.SostenutoChannels() != 0)
            ADD_FAILURE() << "the pedal options' warm-up left something behind";
        reported.clear();
        switched = false;
    }

    SustainSettings Settings() const {
        SustainSettings s = programs[program];
        s.sustainOn = sustain;
        s.learnArmed = learn;
        return s;
    }

    void Keep(const SustainSettings& s, const SustainChanges& changes) {
        sustain = s.sustainOn;
        learn = s.learnArmed;
        programs[program].controller = s.controller;
        for (int i = 0; i < changes.Count(); ++i) {
            const std::string name = NameOf(changes[i]);
            if (std::find(reported.begin(), reported.end(), name) == reported.end())
                reported.push_back(name);
        }
        switched = switched || changes.program;
    }

    void Switch(int to, int32_t offset) {
        const int previous = programs[program].voiceLimit;
        program = to;
        SustainSettings s = Settings();
        SustainChanges changes;
        core.SwitchProgram(previous, s, offset, changes);
        Keep(s, changes);
    }

    void Panic() {
        SustainSettings s = Settings();
        SustainChanges changes;
        core.Panic(s, changes);
        Keep(s, changes);
    }

    void LowerLimit(int limit) {
        const int previous = programs[program].voiceLimit;
        programs[program].voiceLimit = limit;
        SustainChanges changes;
        core.ChangeVoiceLimit(previous, limit, 0, changes);
        Keep(Settings(), changes);
    }

    // One block: its events in, handled, and flushed; returns what was sent.
    // beforeFlush runs between the handling and the flush, where another
    // thread of the plug-in may push.
    Msgs Block(const Msgs& in, int32_t frames = 64, const std::function<void()>& beforeFlush = {}) {
        for (const Msg& m : in) {
            core.Receive(midievent::Create(static_cast<uint8_t>(m.status),
                                           static_cast<uint8_t>(m.data1),
                                           static_cast<uint8_t>(m.data2), m.delta));
        }
        SustainSettings s = Settings();
        SustainChanges changes;
        core.BeginBlock(frames, s, changes);
        SustainCore::ProgramRequest request;
        while (core.HandleEvents(s, changes, request)) {
            Keep(s, changes);
            changes = SustainChanges();
            Switch(request.program, request.offset);
            s = Settings();
            core.RunPendingRelease(request.offset, s, changes);
        }
        Keep(s, changes);
        core.EndBlock();
        if (beforeFlush) beforeFlush();
        return Flush();
    }

    Msgs Flush() {
        Msgs out;
        core.Flush([&](const midievent& e) {
            out.push_back({e.StatusByte(), e.Data1(), e.Data2(), e.deltaFrames});
        });
        return out;
    }

    SustainCore core;
    SustainSettings programs[128];
    int program = 0;
    bool sustain = false;
    bool learn = false;
    Kinds reported;
    bool switched = false;
};

// One block from a fresh core.
struct BlockCase {
    const char* what;
    SustainSettings settings;
    Msgs in;
    Msgs out;
    int active;
    int held;
    bool sustain;
    Kinds reported;
    int32_t frames = 64;
};

void PlayOneBlock(const BlockCase& c) {
    SCOPED_TRACE(c.what);
    Caller caller;
    caller.programs[0] = c.settings;
    caller.learn = c.settings.learnArmed;
    EXPECT_EQ(caller.Block(c.in, c.frames), c.out);
    EXPECT_EQ(caller.core.ActiveCount(), c.active);
    EXPECT_EQ(caller.core.HeldCount(), c.held);
    EXPECT_EQ(caller.sustain, c.sustain);
    EXPECT_EQ(caller.reported, c.reported);
    EXPECT_TRUE(caller.core.CountersMatchTables());
    EXPECT_FALSE(caller.learn);
    EXPECT_FALSE(caller.switched);
}

TEST(SustainCore, OneBlockOfMessages) {
    const BlockCase cases[] = {
        // The pedal.
        {"the pedal holds a Note Off and releases it at its own offset", Set(),
         {On(60, 0), Cc(64, 127, 1), Off(60, 2), Cc(64, 0, 9)}, {On(60, 0), Off(60, 9)},
         0, 0, false, {kCounters, kSustain}},
        {"63 is up", Set(), {On(60), Cc(64, 63), Off(60)}, {On(60), Off(60)},
         0, 0, false, {kCounters}},
        {"64 is down", Set(), {On(60), Cc(64, 64), Off(60)}, {On(60)}, 1, 1, true,
         {kCounters, kSustain}},
        {"inverted, 63 is down", Set().Inverted(), {On(60), Cc(64, 63), Off(60)}, {On(60)},
         1, 1, true, {kCounters, kSustain}},
        {"inverted, 64 is up", Set().Inverted(), {On(60), Cc(64, 64), Off(60)},
         {On(60), Off(60)}, 0, 0, false, {kCounters}},
        {"a key still down sounds on after the pedal-up", Set(),
         {On(60), On(62), Cc(64, 127), Off(60), Cc(64, 0)}, {On(60), On(62), Off(60)},
         1, 0, false, {kCounters, kSustain}},
        {"a restruck held note sounds again and ends once", Set(),
         {On(60), Cc(64, 127), Off(60), On(60, 0, 70), Off(60), Cc(64, 0)},
         {On(60), On(60, 0, 70), Off(60)}, 0, 0, false, {kCounters, kSustain}},
        {"velocity 0 ends the note on its channel; a Note Off for nothing vanishes", Set(),
         {Off(61), On(62, 4, 90, 3), On(62, 11, 0, 3)}, {On(62, 4, 90, 3), Off(62, 11, 3)},
         0, 0, false, {kCounters}},
        {"the pedal passes as a controller when disabled", Set().Disabled().Thru(),
         {On(60), Cc(64, 127), Off(60)}, {On(60), Cc(64, 127), Off(60)}, 0, 0, false,
         {kCounters}},
        {"another sustaining controller: 64 passes, 11 holds", Set().Controller(11).Thru(),
         {On(60), Cc(64, 127), Cc(11, 127), Off(60)}, {On(60), Cc(64, 127)}, 1, 1, true,
         {kCounters, kSustain}},

        // The voice limit.
        {"at the limit a new note is dropped", Set().Limit(2), {On(60), On(62), On(64)},
         {On(60), On(62)}, 2, 0, false, {kCounters}},
        {"at the limit with stealing the oldest ends at the new note's offset",
         Set().Limit(2).Steal(), {On(60, 0), On(62, 1), On(64, 3)},
         {On(60, 0), On(62, 1), Off(60, 3), On(64, 3)}, 2, 0, false, {kCounters}},
        {"a restruck note becomes the youngest", Set().Limit(2).Steal(),
         {On(60), On(62), On(60, 0, 70), On(64)}, {On(60), On(62), On(60, 0, 70), Off(62), On(64)},
         2, 0, false, {kCounters}},
        {"a restruck note is let in at the limit", Set().Limit(1), {On(60), On(60, 0, 70), On(62)},
         {On(60), On(60, 0, 70)}, 1, 0, false, {kCounters}},
        {"a stolen held note is not released again", Set().Limit(1).Steal(),
         {On(60), Cc(64, 127), Off(60), On(62), Cc(64, 0)}, {On(60), Off(60), On(62)},
         1, 0, false, {kCounters, kSustain}},
        {"a limit of 0 lets nothing sound", Set().Limit(0).Steal(), {On(60)}, {}, 0, 0, false,
         {kCounters}},

        // Thru and learn.
        {"without thru other messages stay here", Set(),
         {Bend(70, 2), Cc(7, 100, 3), {0xD0, 40, 0, 5}, Pc(5, 6)}, {}, 0, 0, false, {}},
        {"with thru they pass unchanged, a Program Change too while presets are off", Set().Thru(),
         {Bend(70, 2), Cc(7, 100, 3), {0xD0, 40, 0, 5}, Pc(5, 6)},
         {Bend(70, 2), Cc(7, 100, 3), {0xD0, 40, 0, 5}, Pc(5, 6)}, 0, 0, false, {}},
        {"learn takes the next controller message and makes it the pedal", Set().Learn().Thru(),
         {Cc(11, 90), On(60), Cc(11, 127), Off(60), Cc(64, 127)}, {On(60), Cc(64, 127)},
         1, 1, true, {kController, kCounters, kSustain}},

        // Offsets a careless host sent.
        {"out of order: the host's order is kept", Set().Thru(),
         {On(60, 50), Off(60, 10), Bend(1, 30)}, {On(60, 50), Off(60, 50), Bend(1, 50)},
         0, 0, false, {kCounters}},
        {"negative and past the block: clamped into it", Set().Thru(),
         {Bend(1, -5), Bend(2, 70), On(61, 64)}, {Bend(1, 0), Bend(2, 63), On(61, 63)},
         1, 0, false, {kCounters}},
        {"a pedal-up past the block releases on its last frame", Set(),
         {On(60), Cc(64, 127), Off(60), Cc(64, 0, 500)}, {On(60), Off(60, 127)}, 0, 0, false,
         {kCounters, kSustain}, 128},
        {"a block of no frames puts everything at 0", Set().Thru(), {Bend(1, 7), Bend(2, -1)},
         {Bend(1, 0), Bend(2, 0)}, 0, 0, false, {}, 0},
    };
    for (const BlockCase& c : cases) PlayOneBlock(c);
}

TEST(SustainCore, LearnedControllerComesBackInTheSettings) {
    Caller caller;
    caller.learn = true;
    caller.Block({Cc(11, 90)});
    EXPECT_EQ(caller.programs[0].controller, 11);
    EXPECT_FALSE(caller.learn);
    // Once only: the next controller message is a controller message again.
    caller.programs[0].thru = true;
    EXPECT_EQ(caller.Block({Cc(12, 90)}), Msgs{Cc(12, 90)});
    EXPECT_EQ(caller.programs[0].controller, 11);
}

// What the plug-in does between blocks, with the pedal holding 60 while the
// key of 62 is still down; the next block's own message comes after what it
// sends, which sits at offset 0.
TEST(SustainCore, WhatHappensBetweenBlocksOpensTheNextOne) {
    struct Case {
        const char* what;
        std::function<void(Caller&)> act;
        Msgs sent;
        bool sustain;
    };
    const Case cases[] = {
        {"a pending release", [](Caller& c) { c.core.RequestRelease(); }, {Off(60)}, false},
        {"the panic", [](Caller& c) { c.Panic(); }, Join({Off(60)}, PanicMessages()), false},
        {"a lower voice limit", [](Caller& c) { c.LowerLimit(1); }, {Off(60)}, true},
        {"a switch to a program that ends the sustain",
         [](Caller& c) {
             c.programs[3].sustainOffOnProgramChange = true;
             c.Switch(3, 0);
         },
         {Off(60)}, false},
        {"a switch to a program with fewer voices",
         [](Caller& c) {
             c.programs[3].voiceLimit = 1;
             c.Switch(3, 0);
         },
         {Off(60)}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Caller caller;
        for (SustainSettings& program : caller.programs) program.thru = true;
        caller.Block({On(60), On(62), Cc(64, 127), Off(60)});
        c.act(caller);
        EXPECT_EQ(caller.Block({Bend(70, 10)}), Join(c.sent, {Bend(70, 10)}));
        EXPECT_EQ(caller.core.ActiveCount(), 1);
        EXPECT_EQ(caller.core.HeldCount(), 0);
        EXPECT_EQ(caller.sustain, c.sustain);
        EXPECT_FALSE(caller.core.IsReleasePending());
        EXPECT_TRUE(caller.core.CountersMatchTables());
    }
}

TEST(SustainCore, APushBetweenTheHandlingAndTheFlushWaitsForTheNextFlush) {
    Caller caller;
    caller.programs[0].thru = true;
    caller.Block({On(60), Cc(64, 127), Off(60)});
    EXPECT_EQ(caller.Block({Bend(70, 10)}, 64, [&] { caller.Panic(); }), Msgs{Bend(70, 10)});
    EXPECT_EQ(caller.Block({Bend(71, 30)}), Join(Join({Off(60)}, PanicMessages()), {Bend(71, 30)}));
}

TEST(SustainCore, AProgramChangeSwitchesWhereItComes) {
    Caller caller;
    for (SustainSettings& program : caller.programs) program = Set().Thru().Presets().OffOnSwitch();
    caller.programs[3].voiceLimit = 2;
    caller.Block({On(60), On(62), On(64), Cc(64, 127), Off(60), Off(62)});
    // The smaller voice limit cuts the oldest and the end of the sustain
    // releases the other held note, both at the Program Change's offset; the
    // events after it are handled under the new program.
    EXPECT_EQ(caller.Block({Bend(70, 5), Pc(3, 30), Bend(71, 40), On(65, 41), On(66, 42)}),
              (Msgs{Bend(70, 5), Off(60, 30), Off(62, 30), Bend(71, 40), On(65, 41)}));
    EXPECT_EQ(caller.program, 3);
    EXPECT_TRUE(caller.switched);
    EXPECT_FALSE(caller.sustain);
    EXPECT_FALSE(caller.core.IsReleasePending());
    EXPECT_EQ(caller.core.ActiveCount(), 2);
    EXPECT_EQ(caller.core.HeldCount(), 0);
    EXPECT_EQ(caller.Block({}), Msgs{});
}

TEST(SustainCore, LearnBeforeAProgramChangeTeachesTheOldProgramAndASwitchDisarmsIt) {
    Caller caller;
    for (SustainSettings& program : caller.programs) program = Set().Thru().Presets();
    caller.learn = true;
    // 11 is learned for program 0; program 3's pedal is still 64, so there
    // 11 is a controller like any other.
    EXPECT_EQ(caller.Block({Cc(11, 90, 1), Pc(3, 5), Cc(11, 127, 7)}), Msgs{Cc(11, 127, 7)});
    EXPECT_EQ(caller.programs[0].controller, 11);
    EXPECT_EQ(caller.programs[3].controller, 64);

    caller.learn = true;
    EXPECT_EQ(caller.Block({Pc(5, 2), Cc(12, 127, 3)}), Msgs{Cc(12, 127, 3)});
    EXPECT_FALSE(caller.learn);
    EXPECT_EQ(caller.programs[5].controller, 64);
}

// The pedal options where the core shows more than the plug-in does: the
// counters, the sustain state it hands back and what it reports.
TEST(SustainCore, PedalOptionsInOneBlock) {
    const BlockCase cases[] = {
        {"a key down outlives the pedal-up and still counts as sounding", Set().Keys(),
         {On(60), Cc(64, 127, 1), Off(60, 2), On(60, 3, 80), Cc(64, 0, 10)},
         {On(60), Off(60, 3), On(60, 3, 80)}, 1, 0, false, {kCounters, kSustain}},
        {"what the middle pedal holds counts as held, and is not the sustain",
         Set().Sostenuto(), {On(60), Cc(66, 127, 1), Off(60, 2)}, {On(60)}, 1, 1, false,
         {kCounters}},
        {"a second channel's pedal changes nothing the panel shows", Set().PerChannel(),
         {ChannelCc(64, 127, 0), ChannelCc(64, 127, 1, 1), On(60, 2), Off(60, 3)}, {On(60, 2)},
         1, 1, true, {kSustain, kCounters}},
        {"a channel's pedal-up leaves the sustain on while another is down", Set().PerChannel(),
         {ChannelCc(64, 127, 0), ChannelCc(64, 127, 1, 1), On(60, 2, 100, 1), Off(60, 3, 1),
          ChannelCc(64, 0, 1, 4)},
         {On(60, 2, 100, 1), Off(60, 4, 1)}, 0, 0, true, {kSustain, kCounters}},
        {"All Notes Off forgets the channel's notes, held or down, not another's",
         Set().Flush(),
         {On(60), On(62, 1), On(64, 2, 100, 1), Cc(64, 127, 3), Off(60, 4), Cc(123, 0, 5)},
         {On(60), On(62, 1), On(64, 2, 100, 1), Off(60, 5), Cc(123, 0, 5)}, 1, 0, true,
         {kCounters, kSustain}},
        {"Reset All Controllers on one channel keeps the other channel's pedal down",
         Set().Flush().PerChannel(),
         {ChannelCc(64, 127, 0), ChannelCc(64, 127, 1, 1), On(60, 2, 100, 1), Off(60, 3, 1),
          ChannelCc(121, 0, 1, 4)},
         {On(60, 2, 100, 1), Off(60, 4, 1), ChannelCc(121, 0, 1, 4)}, 0, 0, true,
         {kSustain, kCounters}},
        {"the held slot keeps the release velocity", Set().Velocity(),
         {On(60), Cc(64, 127, 1), Release(60, 77, 2), Cc(64, 0, 3)},
         {On(60), Release(60, 77, 3)}, 0, 0, false, {kCounters, kSustain}},
        {"all at once, a legato pedal change on two channels", Set().AllOptions(),
         {On(60), On(60, 1, 100, 1), ChannelCc(64, 127, 0, 2), ChannelCc(64, 127, 1, 3),
          Release(60, 40, 4), Release(60, 50, 5, 1), On(60, 6, 90), ChannelCc(64, 0, 0, 7),
          ChannelCc(64, 0, 1, 8)},
         {On(60), On(60, 1, 100, 1), Off(60, 6), On(60, 6, 90), Release(60, 50, 8, 1)}, 1, 0,
         false, {kCounters, kSustain}},
    };
    for (const BlockCase& c : cases) PlayOneBlock(c);
}

// What happens between blocks with the options: switched on while playing,
// a program without the middle pedal, the owner's own sustain changes, the
// panic.
TEST(SustainCore, PedalOptionsBetweenBlocks) {
    struct Case {
        const char* what;
        SustainSettings settings;
        Msgs first;
        std::function<void(Caller&)> act;
        Msgs second;
        Msgs sent;
        Msgs third;  // played after, and what it sends
        Msgs thirdSent;
    };
    const Case cases[] = {
        {"an option switched on while a key is down finds the key down", Set(),
         {On(60), Cc(64, 127, 1), Off(60, 2), On(60, 3, 80)},
         [](Caller& c) { c.programs[0].keysSurviveUp = true; }, {Cc(64, 0, 5)}, {},
         {Off(60, 7)}, {Off(60, 7)}},
        {"a Program Change to a program without the middle pedal ends what it held",
         Set().Sostenuto().Presets(), {On(60), Cc(66, 127, 1), Off(60, 2)}, nullptr,
         {Pc(3, 30)}, {Off(60, 30)}, {On(60, 1), Off(60, 2)}, {On(60, 1), Off(60, 2)}},
        {"the owner's sustain off lifts every channel's pedal but releases nothing",
         Set().PerChannel(), {ChannelCc(64, 127, 0), On(60, 1), Off(60, 2)},
         [](Caller& c) { c.sustain = false; }, {On(62, 1), Off(62, 2)}, {On(62, 1), Off(62, 2)},
         {ChannelCc(64, 0, 0, 3)}, {Off(60, 3)}},
        {"the panic lets go of the middle pedal too", Set().Sostenuto(),
         {On(60), Cc(66, 127, 1), Off(60, 2)}, [](Caller& c) { c.Panic(); }, {},
         Join({Off(60)}, PanicMessages()), {On(61, 1), Off(61, 2)}, {On(61, 1), Off(61, 2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Caller caller;
        caller.programs[0] = c.settings;
        caller.Block(c.first);
        if (c.act) c.act(caller);
        EXPECT_EQ(caller.Block(c.second), c.sent);
        EXPECT_EQ(caller.Block(c.third), c.thirdSent);
        EXPECT_EQ(caller.core.HeldCount(), 0);
        EXPECT_EQ(caller.core.SostenutoChannels(), 0);
        EXPECT_TRUE(caller.core.CountersMatchTables());
    }
}

TEST(SustainCore, KeysDownAreTrackedWhateverTheOptions) {
    Caller caller;
    caller.Block({On(60), On(61, 1, 100, 2), On(62, 2, 0)});
    EXPECT_TRUE(caller.core.IsKeyDown(0, 60));
    EXPECT_TRUE(caller.core.IsKeyDown(2, 61));
    EXPECT_FALSE(caller.core.IsKeyDown(0, 61));
    EXPECT_FALSE(caller.core.IsKeyDown(0, 62));  // velocity 0: a key coming up
    caller.Block({Off(60), {0x92, 61, 0, 1}});
    EXPECT_FALSE(caller.core.IsKeyDown(0, 60));
    EXPECT_FALSE(caller.core.IsKeyDown(2, 61));
}

}  // namespace
