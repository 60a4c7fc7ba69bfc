// SPDX-License-Identifier: MIT
// Readable names for the numbers a plug-in reports.
#include <gtest/gtest.h>

#include "tools/vsthost/Names.h"

namespace {

using namespace vsthost;

// The first character sits in the top byte. Unprintable bytes such as '\n' and 0xFF, and zero
// bytes, show as '.', while a space is kept; an id of 0 reads "....".
TEST(VsthostNamesTest, FourCharTextReadsFromTheMostSignificantByte) {
    struct Case {
        VstInt32 id;
        const char* text;
    };
    const Case cases[] = {
        {VstFourCC('M', 'r', 'v', 'n'), "Mrvn"},
        {VstFourCC('d', 'f', 'r', '1'), "dfr1"},
        {VstFourCC('a', ' ', '\n', '\xff'), "a .."},
        {0, "...."},
    };
    for (const Case& c : cases) EXPECT_EQ(fourCharText(c.id), c.text) << c.id;
}

// Names follow bit order, not the order of the expression. A set bit that has no name shows as
// bitN, and no bits gives an empty list.
TEST(VsthostNamesTest, FlagNamesListSetBitsLowestFirst) {
    EXPECT_EQ(join(flagNames(effFlagsIsSynth | effFlagsHasEditor | effFlagsCanReplacing), " "),
              "HasEditor CanReplacing IsSynth");
    EXPECT_EQ(join(flagNames(effFlagsCanDoubleReplacing | (1 << 13)), " "),
              "CanDoubleReplacing bit13");
    EXPECT_TRUE(flagNames(0).empty());
}

// Any value outside the known categories, on either side, gets the same fallback. A canDo answer
// is named only for 1, -1 and 0; any other value reads "unexpected".
TEST(VsthostNamesTest, CategoryAndCanDoNames) {
    EXPECT_EQ(categoryName(kPlugCategUnknown), "Unknown");
    EXPECT_EQ(categoryName(kPlugCategSynth), "Synth");
    EXPECT_EQ(categoryName(kPlugCategGenerator), "Generator");
    EXPECT_EQ(categoryName(kPlugCategGenerator + 1), "not a known category");
    EXPECT_EQ(categoryName(-1), "not a known category");

    EXPECT_EQ(canDoAnswerName(1), "yes");
    EXPECT_EQ(canDoAnswerName(-1), "no");
    EXPECT_EQ(canDoAnswerName(0), "don't know");
    EXPECT_EQ(canDoAnswerName(2), "unexpected");
}

// The value is treated as unsigned 32-bit and always written as eight zero-padded lowercase hex
// digits, so -1 becomes all f's.
TEST(VsthostNamesTest, Hex32ShowsAllEightDigits) {
    EXPECT_EQ(hex32(0x131), "0x00000131");
    EXPECT_EQ(hex32(-1), "0xffffffff");
}

}  // namespace
