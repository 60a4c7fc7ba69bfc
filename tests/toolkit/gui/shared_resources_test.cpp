// SPDX-License-Identifier: MIT
// The process-wide GUI data: the colour table loaded with the plug-in, a colour ring that stops at
// its size, and pen and brush lists that make a missing colour once and keep it, also when several
// threads ask for the same new colours at once.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "toolkit/globals.h"
#include "toolkit/gui/SStaticData.h"
#include "toolkit/gui/context/SColour.h"

namespace {

using vexa::gui::SCOL;
using vexa::gui::context::SDrawBrush;
using vexa::gui::context::SDrawPen;

TEST(StaticData, ColourTableAfterLoad) {
    ASSERT_NE(CurrentDisplay(), nullptr);
    EXPECT_TRUE(statdata.initialised);
    EXPECT_EQ(statdata.colours.Count(), 29);
    EXPECT_EQ(statdata.colours.Position(), 0);  // wrapped after the last slot
    // 24-bit TrueColor: the pixel is the components themselves.
    const struct {
        int index;
        int pixel;
    } entries[] = {
        {0, 0xffffff}, {1, 0xffff00}, {5, 0x640000}, {9, 0xac80ff}, {18, 0xffecc8},
        {20, 0x000000}, {23, 0x8a9196}, {24, 0x4d5154}, {25, 0x161616}, {28, 0x5a5a5a},
    };
    for (const auto& e : entries) EXPECT_EQ(statdata.colours[e.index], e.pixel) << e.index;
    statdata.colours.Append(0x123456);
    EXPECT_EQ(statdata.colours.Count(), 29);
    EXPECT_EQ(statdata.colours[0], 0xffffff);
}

TEST(StaticData, RingIgnoresAppendsWhenFull) {
    vexa::gui::SColourRing<3> ring;
    ring.Append(1);
    ring.Append(2);
    EXPECT_EQ(ring.Position(), 2);
    ring.Append(3);
    EXPECT_EQ(ring.Position(), 0);
    ring.Append(4);
    EXPECT_EQ(ring.Count(), 3);
    EXPECT_EQ(ring[0], 1);
    EXPECT_EQ(ring[2], 3);
}

TEST(StaticData, FindBrushTwiceGivesOneBrush) {
    const int colour = SCOL(3, 141, 59);
    const int before = statdata.brushes.Count();
    SDrawBrush* first = statdata.FindBrush(colour);
    SDrawBrush* second = statdata.FindBrush(colour);
    EXPECT_EQ(first, second);
    EXPECT_EQ(statdata.brushes.Count(), before + 1);
    EXPECT_EQ(first->style, -1);
    EXPECT_EQ(first->colour, colour);
    EXPECT_EQ(first->secondColour, 0);
    EXPECT_EQ(first->stipple, nullptr);
    EXPECT_EQ(statdata.brushes.Get(before), first);
}

TEST(StaticData, ListsKeepOrderAndFindTheFirstMatch) {
    vexa::gui::context::SPenListOwned pens;
    auto* wide = new SDrawPen(7, 3, true);
    auto* thin = new SDrawPen(7, 1, false);
    pens.Append(wide);
    pens.Append(thin);
    EXPECT_EQ(pens.FindColour(7), wide);  // width and style are not compared
    SDrawPen* made = pens.FindColour(8);
    EXPECT_EQ(pens.Count(), 3);
    EXPECT_EQ(pens.Get(2), made);
    EXPECT_EQ(made->width, 1);
    EXPECT_FALSE(made->dashed);
    EXPECT_EQ(pens.Get(3), nullptr);
    EXPECT_EQ(pens.Get(-1), nullptr);

    // A brush's key is its effective colour: the second colour (0) unless solid.
    vexa::gui::context::SBrushListOwned brushes;
    auto* hatched = new SDrawBrush(5, 2, nullptr);
    brushes.Append(hatched);
    EXPECT_EQ(brushes.FindColour(0), hatched);
    SDrawBrush* solid = brushes.FindColour(5);
    EXPECT_NE(solid, hatched);
    EXPECT_EQ(brushes.Count(), 2);
}

// Drawing code of several editors asks for the same new colours on several
// threads at once: each colour must end up in the lists once, and every
// thread must get that one element.
TEST(StaticData, ConcurrentLookupsAddEachColourOnce) {
    constexpr int kThreads = 4;
    constexpr int kColours = 50;
    const int pensBefore = statdata.pens.Count();
    const int brushesBefore = statdata.brushes.Count();
    std::vector<std::vector<SDrawBrush*>> seen(kThreads, std::vector<SDrawBrush*>(kColours));
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < kThreads) {
            }
            for (int i = 0; i < kColours; ++i) {
                const int colour = 0x700000 + i;  // pixels no other test uses
                statdata.pens.FindColour(colour);
                seen[t][i] = statdata.FindBrush(colour);
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(statdata.pens.Count(), pensBefore + kColours);
    EXPECT_EQ(statdata.brushes.Count(), brushesBefore + kColours);
    for (int i = 0; i < kColours; ++i) {
        EXPECT_EQ(statdata.brushes.Get(brushesBefore + i)->colour, 0x700000 + i);  // first-asked order
        for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[t][i], seen[0][i]);
    }
}

}  // namespace
