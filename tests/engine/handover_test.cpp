// SPDX-License-Identifier: MIT
// How the host's threads' changes meet the audio thread's own: what the
// host reads right after a change, what the next block does with it, what
// wins when both sides change a setting between two blocks, and what comes of
// more changes between two blocks than the ring to the audio thread holds.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine_rig.h"

namespace {

// A host that changes a setting while the audio thread changes the same one
// on its own: the one that reaches the audio thread last stands, and the
// host reads what stands, before the next block and after it.
TEST(HandOver, TheChangeThatReachesTheAudioThreadLastStands) {
    struct Case {
        const char* what;
        std::function<void(Rig&)> before;  // host calls, then the block below
        Msgs block;
        std::function<void(Rig&)> after;   // host calls after the block
        VstInt32 parameter;
        float readBeforeNextBlock;
        float readAfterNextBlock;
    };
    const Case cases[] = {
        {"learn in the block after the host set the controller",
         [](Rig& r) {
             r.plugin->SetMidiLearnArmed(true);
             r.set(0, Controller(30));
         },
         {Cc(20, 90)}, nullptr, 0, Controller(20), Controller(20)},
        {"the host sets the controller after a learn in the block",
         [](Rig& r) { r.plugin->SetMidiLearnArmed(true); }, {Cc(20, 90)},
         [](Rig& r) { r.set(0, Controller(30)); }, 0, Controller(30), Controller(30)},
        {"the pedal down in the block after the host's sustain off",
         [](Rig& r) { r.set(1, 0.0f); }, {Cc(64, 127)}, nullptr, 1, 1.0f, 1.0f},
        {"the host's sustain off after the pedal went down",
         nullptr, {Cc(64, 127)}, [](Rig& r) { r.set(1, 0.0f); }, 1, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        if (c.before) c.before(rig);
        rig.play(c.block);
        if (c.after) c.after(rig);
        EXPECT_FLOAT_EQ(rig.get(c.parameter), c.readBeforeNextBlock);
        rig.block();
        EXPECT_FLOAT_EQ(rig.get(c.parameter), c.readAfterNextBlock);
        EXPECT_TRUE(rig.plugin->AudioSettingsMatchControl());
    }
}

TEST(HandOver, AProgramChangeFromMidiAndTheHostsSelectionTakeTurns) {
    Rig rig;
    rig.set(7, 1.0f);  // Program Change selects programs
    rig.play({ProgramChange(5)});
    EXPECT_EQ(rig.program(), 5);

    // Selected by the host after the Program Change: the host's stands.
    rig.setProgram(7);
    EXPECT_EQ(rig.program(), 7);
    rig.block();
    EXPECT_EQ(rig.program(), 7);

    // A Program Change in the block after the host's selection: it stands.
    rig.setProgram(2);
    rig.play({ProgramChange(9)});
    EXPECT_EQ(rig.program(), 9);
    EXPECT_TRUE(rig.plugin->AudioSettingsMatchControl());

    // A change the host makes goes to the program it sees as current, even
    // when the audio thread has switched since the host last looked.
    rig.set(3, 1.0f);
    EXPECT_EQ(rig.get(3), 1.0f);
    rig.setProgram(0);
    EXPECT_EQ(rig.get(3), 0.0f);
}

// The host's threads may make any number of changes between two blocks (a
// host with processing stopped, a thread in a tight loop); past what the
// ring holds they are folded. Nothing waits, the last value of each setting
// is the one in force, and the actions among them happen once.
TEST(HandOver, MoreChangesThanTheRingHoldsKeepTheLastValueOfEach) {
    Rig rig;
    rig.play({NoteOn(60), NoteOn(62), NoteOn(64), Cc(64, 127), NoteOff(60)});
    rig.clear();
    for (int i = 0; i < 600; ++i) {
        rig.set(0, Controller(i % 128));
        rig.set(5, static_cast<float>(i % 2));
        if (i == 300) {
            rig.set(4, 1.0f);  // the panic, twice, folded: it fires once
            rig.set(4, 0.0f);
            rig.set(4, 1.0f);
        }
    }
    rig.set(9, Voices(1));
    rig.setProgram(0);
    EXPECT_EQ(rig.get(0), Controller(599 % 128));
    EXPECT_EQ(rig.get(5), 1.0f);
    EXPECT_EQ(rig.get(4), 1.0f);

    // The panic first: the held note ends, then every channel is silenced;
    // then the lower voice buffer cuts the oldest of the keys still down.
    EXPECT_EQ(rig.block(), Join(Join({NoteOff(60)}, PanicMessages()), {NoteOff(62)}));
    EXPECT_TRUE(rig.plugin->AudioSettingsMatchControl());
    EXPECT_EQ(rig.get(0), Controller(599 % 128));
    EXPECT_EQ(rig.get(1), 0.0f);
    EXPECT_EQ(rig.plugin->ActiveCount(), 1);

    // Once the folded changes are in, changes go through the ring again, in
    // order: two panics fire twice.
    rig.set(4, 0.0f);
    rig.set(4, 1.0f);
    rig.set(4, 0.0f);
    rig.set(4, 1.0f);
    EXPECT_EQ(rig.block(), Join(PanicMessages(), PanicMessages()));
}

TEST(HandOver, ChunksLoadedBetweenBlocksAreReadBackAtOnceAndPlayedFromTheNextBlock) {
    Rig rig;
    void* data = nullptr;
    const VstIntPtr size = rig.dispatch(effGetChunk, 0, 0, &data);
    std::vector<unsigned char> bank(static_cast<unsigned char*>(data),
                                    static_cast<unsigned char*>(data) + size);
    bank[65] = 1;  // program 0: thru on
    bank[52] = 11;  // program 0: the sustain on controller 11
    // Loaded three times over with something else between: more banks than
    // the pool has room for before a block takes them.
    std::vector<unsigned char> other = bank;
    other[65] = 0;
    for (int i = 0; i < 3; ++i) {
        rig.dispatch(effSetChunk, 0, static_cast<VstIntPtr>(other.size()), other.data());
        rig.dispatch(effSetChunk, 0, static_cast<VstIntPtr>(bank.size()), bank.data());
    }
    void* again = nullptr;
    ASSERT_EQ(rig.dispatch(effGetChunk, 0, 0, &again), size);
    EXPECT_EQ(std::vector<unsigned char>(static_cast<unsigned char*>(again),
                                         static_cast<unsigned char*>(again) + size),
              bank);
    EXPECT_EQ(rig.play({Bend(0, 70), NoteOn(60), Cc(11, 127), NoteOff(60), Cc(64, 127)}),
              (Msgs{Bend(0, 70), NoteOn(60), Cc(64, 127)}));
    EXPECT_TRUE(rig.plugin->AudioSettingsMatchControl());
}

}  // namespace
