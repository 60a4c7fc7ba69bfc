// SPDX-License-Identifier: MIT
// The fifteen parameters through the AEffect record: mappings, rounding,
// texts, which changes are stored and which reach the editor.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine_rig.h"

namespace {

TEST(Parameters, NamesDisplaysAndLabels) {
    struct Row {
        const char* name;
        const char* byDefault;
        const char* whenSetToOne;
    };
    const Row rows[] = {
        {"OP: CC Number", "64", "127"},
        {"OP: Sustain", "Off", "On"},
        {"OP: Disable", "Enabled", "Disabled"},
        {"OP: Invert Pedal", "Normal", "Inverted"},
        {"AC: Midi Panic", "Off", "On"},
        {"OP: Kill Notes on Limit", "Off", "On"},
        {"OP: Midi Through", "Off", "On"},
        {"OP: Presets", "Off", "On"},
        {"OP: Sustain Off on Pres.Ch.", "On", "On"},
        {"OP: Voice Buffer", "128", "128"},
        {"OP: Keys Down Survive Up", "Off", "On"},
        {"OP: Sostenuto CC 66", "Off", "On"},
        {"OP: Pedal per Channel", "Off", "On"},
        {"OP: Keep Release Velocity", "Off", "On"},
        {"OP: All Notes Off Flush", "Off", "On"},
    };
    Rig rig;
    ASSERT_EQ(sizeof rows / sizeof rows[0], static_cast<size_t>(VSTPlugin::kNumParameters));
    EXPECT_EQ(rig.effect->numParams, VSTPlugin::kNumParameters);
    for (int i = 0; i < VSTPlugin::kNumParameters; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rig.name(i), rows[i].name);
        EXPECT_EQ(rig.display(i), rows[i].byDefault);
        rig.set(i, 1.0f);
        EXPECT_EQ(rig.display(i), rows[i].whenSetToOne);
        EXPECT_EQ(rig.label(i), "");
    }
    rig.set(8, 0.0f);
    EXPECT_EQ(rig.display(8), "Off");
    rig.set(9, 0.0f);
    EXPECT_EQ(rig.display(9), "0");
    // Indices past the fourteenth, and negative ones, answer with "empty", blank texts and 0
    // rather than reading any parameter.
    for (int i : {15, 16, -1, 1000}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rig.name(i), "empty");
        EXPECT_EQ(rig.display(i), "");
        EXPECT_EQ(rig.label(i), "");
        EXPECT_EQ(rig.get(i), 0.0f);
    }
}

TEST(Parameters, IntegerParametersRoundHalvesUp) {
    struct Case {
        int index;
        float value;
        const char* display;
        float readBack;
    };
    // Index 0 spans 0..127 and reads back n times 1/127, so 0.5 gives 63.5 and rounds up to 64.
    // Index 9 spans 0..128 and reads back n/128, so 0.5/128 gives 0.5 and rounds up to 1, which
    // reads back as 0.0078125.
    const Case cases[] = {
        {0, 0.5f, "64", 64 * 0.007874016f},   // 63.5 goes up
        {0, 1.0f, "127", 1.0f},
        {0, 0.0f, "0", 0.0f},
        {0, 0.503f, "64", 64 * 0.007874016f},  // 63.881
        {0, 0.498f, "63", 63 * 0.007874016f},  // 63.246
        {9, 0.5f, "64", 0.5f},
        {9, 1.0f, "128", 1.0f},
        {9, 0.5f / 128, "1", 0.0078125f},      // 0.5 goes up
        {9, 1.49f / 128, "1", 0.0078125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " := " << c.value);
        Rig rig;
        rig.set(c.index, c.value);
        EXPECT_EQ(rig.display(c.index), c.display);
        EXPECT_FLOAT_EQ(rig.get(c.index), c.readBack);
    }
}

TEST(Parameters, FlagsAreOnOnlyAboveOneHalf) {
    // Exactly 0.5 stays off, and only a value above it switches the flag on.
    Rig rig;
    rig.set(3, 0.5f);
    EXPECT_EQ(rig.get(3), 0.0f);
    rig.set(3, 0.50001f);
    EXPECT_EQ(rig.get(3), 1.0f);
    // With index 3 on, value 0 counts as the pedal down, so the Note Off is held and only the Note
    // On comes out.
    EXPECT_EQ(rig.play({NoteOn(60), Cc(64, 0), NoteOff(60)}), std::vector<Msg>{NoteOn(60)});
}

TEST(Parameters, OutOfRangeValuesChangeNothingAndNotifyNobody) {
    // Values above 1 or below 0, NaN and infinity are each rejected, and every parameter keeps its
    // default.
    const float bad[] = {1.5f, -0.1f, 1.0000001f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
    Rig rig;
    rig.play({NoteOn(60), NoteOn(62)});
    rig.clear();
    for (int index = 0; index < VSTPlugin::kNumParameters; ++index) {
        for (float value : bad) {
            SCOPED_TRACE(testing::Message() << index << " := " << value);
            rig.set(index, value);
            EXPECT_EQ(rig.display(0), "64");
            EXPECT_EQ(rig.display(9), "128");
            for (int flag : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14}) {
                EXPECT_EQ(rig.get(flag), 0.0f) << flag;
            }
            EXPECT_EQ(rig.get(8), 1.0f);
        }
    }
    EXPECT_TRUE(rig.marks().empty());
    // The panic (4) and the voice buffer (9) saw only rejected values, so the block sends nothing
    // and both notes still sound.
    EXPECT_EQ(rig.block(), std::vector<Msg>{});  // no panic, no cut
    EXPECT_EQ(rig.plugin->ActiveCount(), 2);
}

TEST(Parameters, OnlyChangesAreNotifiedExceptTheControllerNumber) {
    Rig rig;
    // Setting each flag to the value it already has, and index 15, which is out of range, marks
    // nothing.
    for (int index : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14}) rig.set(index, 0.0f);
    rig.set(8, 1.0f);
    rig.set(15, 1.0f);
    EXPECT_TRUE(rig.marks().empty());

    // Indices 0 and 9 are stored without comparison, so each set is marked even when the value is
    // unchanged.
    rig.set(0, rig.get(0));  // unchanged, still notified
    rig.set(9, rig.get(9));  // likewise stored without comparison
    rig.set(2, 1.0f);
    // 0.9 is still on, so this second set of index 2 is not a change and is not marked.
    rig.set(2, 0.9f);
    for (int index : {10, 11, 12, 13, 14}) {
        rig.set(index, 1.0f);
        rig.set(index, 0.7f);
    }
    // Marks come in call order, with one mark per actual change.
    EXPECT_EQ(rig.marks(), (std::vector<long>{0, 9, 2, 10, 11, 12, 13, 14}));
}

TEST(Parameters, ThroughPresetsAndSustainOffApplyToEveryProgram) {
    Rig rig;
    rig.setProgram(5);
    // Indices 6, 7 and 8 are set once, from program 5, and are shared by all 128 programs.
    for (int index : {6, 7}) rig.set(index, 1.0f);
    rig.set(8, 0.0f);
    // Per-program options, for contrast: the pedal options among them.
    for (int index : {2, 10, 11, 12, 13, 14}) rig.set(index, 1.0f);
    // Only program 5 shows the per-program flags on, and every other program keeps 0.
    for (int program = 0; program < 128; ++program) {
        SCOPED_TRACE(program);
        rig.setProgram(program);
        EXPECT_EQ(rig.get(6), 1.0f);
        EXPECT_EQ(rig.get(7), 1.0f);
        EXPECT_EQ(rig.get(8), 0.0f);
        for (int index : {2, 10, 11, 12, 13, 14})
            EXPECT_EQ(rig.get(index), program == 5 ? 1.0f : 0.0f) << index;
    }
}

TEST(Parameters, PerProgramValuesFollowTheProgram) {
    Rig rig;
    rig.set(0, Controller(20));
    rig.set(9, Voices(7));
    // Program 1 still shows the defaults, and switching back to program 0 restores 20 and 7.
    rig.setProgram(1);
    EXPECT_EQ(rig.display(0), "64");
    EXPECT_EQ(rig.display(9), "128");
    rig.setProgram(0);
    EXPECT_EQ(rig.display(0), "20");
    EXPECT_EQ(rig.display(9), "7");
}

}  // namespace
