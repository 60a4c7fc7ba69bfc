// SPDX-License-Identifier: MIT
// The time order of what the engine hands back: every list in non-decreasing
// offsets inside the block, as JACK-based hosts demand (they refuse an event
// earlier than the one before it and lose the rest of the block).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_rig.h"

namespace {

// Something done from outside the audio thread's block, and the messages
// it generates.
struct OutsideAction {
    const char* what;
    std::function<void(Rig&)> act;
    Msgs generated;
};

TEST(Order, APedalUpLateInTheBlockReleasesAfterAnEarlierNoteOn) {
    Rig rig;
    EXPECT_EQ(rig.play({NoteOn(60), Cc(64, 127, 0, 1), NoteOff(60, 0, 2)}), Msgs{NoteOn(60)});
    // One 256-frame period: a new note at 40, the pedal up at 200.
    EXPECT_EQ(rig.play({NoteOn(62, 100, 0, 40), Cc(64, 0, 0, 200)}, 256),
              (Msgs{NoteOn(62, 100, 0, 40), NoteOff(60, 0, 200)}));
    EXPECT_EQ(rig.plugin->HeldCount(), 0);
}

// Releases and cuts that no event of the block caused: at offset 0, ahead of
// the block's own events, even when they came in before it was processed.
TEST(Order, WhatHappensOutsideTheBlockComesFirstAtOffsetZero) {
    const OutsideAction cases[] = {
        {"resume", [](Rig& r) { r.suspend(); r.resume(); }, {NoteOff(60)}},
        {"the panel's sustain off", [](Rig& r) { r.plugin->SetReleasePending(); }, {NoteOff(60)}},
        {"program switch with sustain off on program change",
         [](Rig& r) {
             r.set(8, 1.0f);
             r.setProgram(3);
         },
         {NoteOff(60)}},
        {"panic", [](Rig& r) { r.set(4, 1.0f); }, Join({NoteOff(60)}, PanicMessages())},
        {"voice buffer lowered", [](Rig& r) { r.set(9, Voices(1)); }, {NoteOff(60)}},
        {"program switch to a smaller voice buffer",
         [](Rig& r) { r.setProgram(3); }, {NoteOff(60)}},
    };
    for (const OutsideAction& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.setProgram(3);
        rig.set(9, Voices(1));
        rig.setProgram(0);
        rig.set(6, 1.0f);
        rig.play({NoteOn(60), NoteOn(62), Cc(64, 127), NoteOff(60)});
        c.act(rig);
        rig.clear();
        EXPECT_EQ(rig.play({Bend(0, 70, 0, 10), Bend(0, 71, 0, 50)}),
                  Join(c.generated, {Bend(0, 70, 0, 10), Bend(0, 71, 0, 50)}));
    }
}

// What another thread pushes while the audio thread is between handling the
// block's events and handing them over would land behind later offsets: it
// opens the next block instead.
TEST(Order, APushDuringTheBlockWaitsForTheNextOne) {
    const OutsideAction cases[] = {
        {"panic", [](Rig& r) { r.set(4, 1.0f); }, Join({NoteOff(60)}, PanicMessages())},
        {"voice buffer lowered", [](Rig& r) { r.set(9, Voices(1)); }, {NoteOff(60)}},
    };
    for (const OutsideAction& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.set(6, 1.0f);
        rig.play({NoteOn(60), NoteOn(62), Cc(64, 127), NoteOff(60)});
        rig.plugin->afterMidiIn = [&] {
            rig.plugin->afterMidiIn = nullptr;
            c.act(rig);
        };
        EXPECT_EQ(rig.play({Bend(0, 70, 0, 10)}), Msgs{Bend(0, 70, 0, 10)});
        EXPECT_EQ(rig.play({Bend(0, 71, 0, 30)}), Join(c.generated, {Bend(0, 71, 0, 30)}));
    }
}

TEST(Order, AProgramChangeInTheBlockCutsAndReleasesAtItsOffset) {
    Rig rig;
    rig.setProgram(3);
    rig.set(9, Voices(2));
    rig.setProgram(0);
    rig.set(6, 1.0f);
    rig.set(7, 1.0f);
    rig.set(8, 1.0f);
    rig.play({NoteOn(60), NoteOn(62), NoteOn(64), Cc(64, 127), NoteOff(60), NoteOff(62)});
    // The smaller voice buffer cuts the oldest, the sustain's end releases
    // the other held note; both where the Program Change came.
    EXPECT_EQ(rig.play({Bend(0, 70, 0, 5), ProgramChange(3, 0, 30), Bend(0, 71, 0, 40)}),
              (Msgs{Bend(0, 70, 0, 5), NoteOff(60, 0, 30), NoteOff(62, 0, 30), Bend(0, 71, 0, 40)}));
    EXPECT_EQ(rig.program(), 3);
    EXPECT_EQ(rig.get(1), 0.0f);
    EXPECT_FALSE(rig.plugin->IsReleasePending());
    EXPECT_EQ(rig.block(), Msgs{});
}

// A careless host's offsets: out of order, negative or past the block. The
// list handed back is still ordered and inside the block; the host's order
// is kept, so no note's Off goes before its On.
TEST(Order, ACarelessHostsOffsetsGiveAnOrderedListInsideTheBlock) {
    struct Case {
        const char* what;
        VstInt32 frames;
        Msgs in;
        Msgs out;
    };
    const Case cases[] = {
        {"out of order", 64, {NoteOn(60, 100, 0, 50), NoteOff(60, 0, 10), Bend(0, 1, 0, 30)},
         {NoteOn(60, 100, 0, 50), NoteOff(60, 0, 50), Bend(0, 1, 0, 50)}},
        {"negative", 64, {Bend(0, 1, 0, -5), Bend(0, 2, 0, 3)}, {Bend(0, 1, 0, 0), Bend(0, 2, 0, 3)}},
        {"past the block", 64, {Bend(0, 1, 0, 70), NoteOn(61, 100, 0, 64)},
         {Bend(0, 1, 0, 63), NoteOn(61, 100, 0, 63)}},
        {"equal offsets keep their order", 64,
         {Bend(0, 1, 0, 5), NoteOn(62, 100, 0, 5), Bend(0, 2, 0, 5)},
         {Bend(0, 1, 0, 5), NoteOn(62, 100, 0, 5), Bend(0, 2, 0, 5)}},
        {"a block of no frames", 0, {Bend(0, 1, 0, 7), Bend(0, 2, 0, -1)},
         {Bend(0, 1, 0, 0), Bend(0, 2, 0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        rig.set(6, 1.0f);
        EXPECT_EQ(rig.play(c.in, c.frames), c.out);
    }

    // A pedal-up the host placed past the block releases inside it.
    Rig rig;
    rig.play({NoteOn(60), Cc(64, 127), NoteOff(60)});
    EXPECT_EQ(rig.play({Cc(64, 0, 0, 500)}, 128), Msgs{NoteOff(60, 0, 127)});
}

}  // namespace
