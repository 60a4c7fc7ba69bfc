// SPDX-License-Identifier: MIT
// Two instances' editors drawing at once, as the idle thread's refresh of
// one and the X event delivery of the other do: both grow the shared pen
// and brush lists and draw text. Built with the thread sanitizer in CI.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Canvas.h"
#include "toolkit/gui/SStaticData.h"

namespace vexa {
namespace gui {
namespace context {
namespace {

TEST(Concurrency, TwoInstancesDrawFromTwoThreads) {
    constexpr int kColours = 40;
    const int pensBefore = statdata.pens.Count();
    const int brushesBefore = statdata.brushes.Count();
    std::atomic<int> ready{0};
    auto paint = [&](testsupport::Canvas* canvas, SDrawFont* font) {
        ++ready;
        while (ready.load() < 2) std::this_thread::yield();
        SDrawing& d = canvas->drawing;
        d.SetFont(font);
        for (int round = 0; round < 3; ++round)
            for (int i = 0; i < kColours; ++i) {
                threading::SLockGuard guard(d.Lock());
                d.SetBackground(0x610000 + i, false);  // pixels no other test uses
                d.DrawBackground(SDrawing::Rectangle(0, 0, 40, 40), false);
                d.SetBrush(statdata.FindBrush(0x610000 + kColours - 1 - i));
                d.FillRect(2, 2, 10, 10);
                d.DrawLabel("Sustain", SDrawing::Rectangle(0, 0, 40, 40), 0, SDrawing::Point());
                d.DrawVerticalLabel("Hold", SDrawing::Rectangle(0, 0, 40, 40), 0, 0, SDrawing::Point(), false,
                                    false, nullptr);
            }
    };
    testsupport::Canvas first(40, 40);
    testsupport::Canvas second(40, 40);
    SDrawFont firstFont(8, false, false, false, nullptr);
    SDrawFont secondFont(10, true, false, false, nullptr);
    std::thread a(paint, &first, &firstFont);
    std::thread b(paint, &second, &secondFont);
    a.join();
    b.join();
    EXPECT_EQ(statdata.pens.Count(), pensBefore + kColours);
    EXPECT_EQ(statdata.brushes.Count(), brushesBefore + kColours);
    for (int i = 0; i < kColours; ++i) {
        int found = 0;
        for (int j = brushesBefore; j < statdata.brushes.Count(); ++j)
            found += statdata.brushes.Get(j)->colour == 0x610000 + i;
        EXPECT_EQ(found, 1) << i;
    }
    EXPECT_FALSE(first.Ink().Empty());
    EXPECT_FALSE(second.Ink().Empty());
}

}  // namespace
}  // namespace context
}  // namespace gui
}  // namespace vexa
