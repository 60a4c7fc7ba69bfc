// SPDX-License-Identifier: MIT
// The window-name generator gives the known words and numbers from a given seed and floats within
// half a range; per-instance records start empty, seed apart from each other down to a single bit,
// and split the plug-in file's path into name and directory.
#include <gtest/gtest.h>

#include "toolkit/gui/SGlobals.h"

namespace {

using vexa::math::random::generator::SRandomMarsaglia;

TEST(Random, DefaultSeedWords) {
    SRandomMarsaglia r;
    r.Seed(0x12b9b0a1);
    EXPECT_EQ(r.value, 0x12b9b0a1u);
    EXPECT_EQ(r.x, 0x0dab8b14u);
    EXPECT_EQ(r.y, 0x0723e544u);
    EXPECT_EQ(r.z, 0x124f1378u);
    EXPECT_EQ(r.k, 0x51d50a48u);
    EXPECT_EQ(r.carry, 0u);
}

TEST(Random, IntegersFromTheDefaultSeed) {
    SRandomMarsaglia r;
    r.Seed(0x12b9b0a1);
    // y (0x0723e544) is not above x (0x0dab8b14): t = y - x - 18 =
    // 0xf9785a1e with a borrow, and the result is t + 0x58c7699c.
    EXPECT_EQ(r.Integer(), 0x523fc3ba);
    EXPECT_EQ(r.carry, 1u);
    EXPECT_EQ(r.x, 0x0723e544u);
    EXPECT_EQ(r.y, 0x124f1378u);
    EXPECT_EQ(r.z, 0xf9785a1eu);
    EXPECT_EQ(r.k, 69069u);
    // y (0x124f1378) is above x + 1: t = 0x124f1378 - 0x0723e544 - 1.
    EXPECT_EQ(r.Integer(), 0x63f297cf);
    EXPECT_EQ(r.carry, 0u);
    EXPECT_EQ(r.Integer(), 0x3ff0b042);
    EXPECT_EQ(r.value, 0x3ff0b042u);
}

TEST(Random, FloatIsTheIntegerScaledToHalfARange) {
    SRandomMarsaglia r;
    r.Seed(0x12b9b0a1);
    EXPECT_NEAR(r.Float(), 0.3212855f, 1e-6);
    EXPECT_NEAR(r.Float(), 0.3904204f, 1e-6);
    for (int i = 0; i < 1000; ++i) {
        const float f = r.Float();
        EXPECT_GE(f, -0.5f);
        EXPECT_LE(f, 0.5f);
    }
}

TEST(Globals, StartEmpty) {
    SGlobals g;
    EXPECT_EQ(g.counter.load(), 0);
    EXPECT_EQ(g.effectName.Length(), 1u);
    EXPECT_EQ(g.effectName.Capacity(), 32u);
    EXPECT_EQ(g.directory.Length(), 1u);
    EXPECT_EQ(g.parentWindow, 0u);
    EXPECT_EQ(g.cursor, nullptr);
    EXPECT_EQ(g.binaryPath, nullptr);
    EXPECT_TRUE(g.lock.IsInitialised());
}

TEST(Globals, TwoMadeBackToBackSeedDifferently) {
    SGlobals a;
    SGlobals b;
    EXPECT_NE(a.random.value, b.random.value);
    EXPECT_NE(a.random.value, SRandomMarsaglia::kDefaultSeed);
    EXPECT_NE(a.random.Integer(), b.random.Integer());
}

// Seeds that differ in any one bit name their windows differently; the
// generator's first number alone would not tell most such seeds apart.
TEST(Globals, EveryBitOfTheSeedReachesTheNames) {
    for (unsigned seed : {0u, 0x12345678u, 0xfffffffeu}) {
        SGlobals a;
        a.SeedNames(seed);
        const int first = a.random.Integer();
        for (int bit = 0; bit < 32; ++bit) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " bit " << bit);
            SGlobals b;
            b.SeedNames(seed ^ (1u << bit));
            EXPECT_NE(b.random.Integer(), first);
        }
    }
}

TEST(Globals, SetBinaryDataSplitsThePath) {
    SGlobals g;
    g.SetBinaryData();  // no path: nothing changes
    EXPECT_EQ(g.effectName.Length(), 1u);
    char path[] = "/opt/vst/Morvane.so";
    g.binaryPath = path;
    g.SetBinaryData();
    EXPECT_STREQ(g.effectName.Data(), "Morvane.so");
    EXPECT_STREQ(g.directory.Data(), "/opt/vst");
}

}  // namespace
