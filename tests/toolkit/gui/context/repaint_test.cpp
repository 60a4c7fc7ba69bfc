// SPDX-License-Identifier: MIT
// A control's default painting goes through the shared pens and brushes:
// once its colours are known, repaints add none.
#include <gtest/gtest.h>

#include "tests/toolkit/support/Recorder.h"
#include "toolkit/gui/SControl.h"
#include "toolkit/gui/SGlobals.h"
#include "toolkit/gui/SStaticData.h"
#include "toolkit/gui/context/SDrawing.h"

namespace vexa {
namespace gui {
namespace {

TEST(Repaint, ControlPaintingCreatesNoPensOrBrushesOnceColoursAreKnown) {
    testsupport::HostWindow host(100, 100);
    ASSERT_NE(host.display, nullptr);
    SGlobals globals;
    SControl control(&globals, nullptr, 1, "framed", kStyleFrame | kStyleOutline | kStyleFramed, 0, 0, 60,
                     60, host.Id(), false);
    ASSERT_NE(control.drawing, nullptr);
    control.SetColours(SCOL(9, 99, 199), 0, 0, 0, 0, 0, 0);
    const Rectangle whole(0, 0, 60, 60);
    control.Draw(whole);
    control.DrawBorder(whole);
    const int pens = statdata.pens.Count();
    const int brushes = statdata.brushes.Count();
    for (int i = 0; i < 10; ++i) {
        control.Draw(whole);
        control.DrawBorder(whole);
    }
    EXPECT_EQ(statdata.pens.Count(), pens);
    EXPECT_EQ(statdata.brushes.Count(), brushes);
    // The frame's colours come from the shared table: black (20) and blue (10).
    bool black = false, blue = false;
    for (int i = 0; i < statdata.brushes.Count(); ++i) {
        black |= statdata.brushes.Get(i)->colour == statdata.colours[20];
        blue |= statdata.brushes.Get(i)->colour == statdata.colours[10];
    }
    EXPECT_TRUE(black);
    EXPECT_TRUE(blue);
}

}  // namespace
}  // namespace gui
}  // namespace vexa
