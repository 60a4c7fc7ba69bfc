// SPDX-License-Identifier: MIT
// Pointer cursors as the server shows them: the invisible one-pixel cursor, the editor's arrow,
// cursors made from one-bit bitmaps only, font cursors, and the editor cursor set and freed as the
// pointer enters and leaves its controls.
#include <gtest/gtest.h>

#include <X11/extensions/Xfixes.h>

#include <memory>

#include "tests/toolkit/support/Input.h"
#include "tests/toolkit/support/Recorder.h"
#include "tests/toolkit/support/Wait.h"
#include "toolkit/globals.h"
#include "toolkit/gui/SCursor.h"
#include "toolkit/gui/SGlobals.h"
#include "toolkit/gui/context/SDrawBitmap.h"

namespace vexa {
namespace gui {
namespace {

using testsupport::HostWindow;
using testsupport::Input;
using testsupport::WaitFor;

// The image the server shows for the pointer right now.
struct Shown {
    int width = 0, height = 0, xhot = -1, yhot = -1;
    std::vector<unsigned long> pixels;
};

Shown Current() {
    Shown s;
    if (XFixesCursorImage* image = XFixesGetCursorImage(dps)) {
        s.width = image->width;
        s.height = image->height;
        s.xhot = image->xhot;
        s.yhot = image->yhot;
        s.pixels.assign(image->pixels, image->pixels + image->width * image->height);
        XFree(image);
    }
    return s;
}

class Cursors : public ::testing::Test {
protected:
    void SetUp() override {
        int event, error;
        ASSERT_TRUE(XFixesQueryExtension(dps, &event, &error));
        input.MoveTo(50, 50);  // over the host window
    }
    HostWindow host;
    Input input;
};

TEST_F(Cursors, InvisibleCursorIsOneEmptyPixel) {
    SCursor cursor(0, host.Id());
    EXPECT_EQ(cursor.blank, 1);
    ASSERT_NE(cursor.cursor, 0u);
    XSync(dps, False);
    Shown s = Current();
    EXPECT_EQ(s.width, 1);
    EXPECT_EQ(s.height, 1);
    EXPECT_EQ(s.pixels, std::vector<unsigned long>{0});  // fully transparent

    cursor.Free();
    EXPECT_EQ(cursor.blank, 0);
    XSync(dps, False);
    EXPECT_GT(Current().width, 1);  // the server's default cursor again
}

TEST_F(Cursors, EditorArrowIsOutlinedAndFilled) {
    SCursor cursor;
    cursor.CreateDefault();
    EXPECT_EQ(cursor.blank, 0);
    ASSERT_NE(cursor.cursor, 0u);
    EXPECT_EQ(cursor.window, 0u);  // made, not defined anywhere
    cursor.window = host.window;
    cursor.Set();
    XSync(dps, False);
    Shown s = Current();
    ASSERT_EQ(s.width, 24);
    ASSERT_EQ(s.height, 24);
    EXPECT_EQ(s.xhot, 0);
    EXPECT_EQ(s.yhot, 0);
    auto at = [&](int x, int y) { return s.pixels[static_cast<std::size_t>(y * 24 + x)] & 0xffffffffu; };
    EXPECT_EQ(at(0, 0), 0xff000000u);  // outline: opaque black
    EXPECT_EQ(at(1, 2), 0xffff7f00u);  // fill: opaque orange
    EXPECT_EQ(at(5, 2), 0u);           // outside the mask
}

TEST_F(Cursors, BitmapCursorFromOneBitBitmapsOnly) {
    // A 2 x 2 image with its left column set, under a full mask.
    auto bitmap = [](unsigned char bits) {
        auto* b = new context::SDrawBitmap();
        const char data[2] = {static_cast<char>(bits), static_cast<char>(bits)};
        b->pixmap = XCreateBitmapFromData(dps, DefaultRootWindow(dps), data, 2, 2);
        b->width = b->height = 2;
        return b;
    };
    SCursor cursor;
    cursor.Create(bitmap(0x1), bitmap(0x3), 1, 0);
    EXPECT_EQ(cursor.blank, 0);
    ASSERT_NE(cursor.cursor, 0u);
    cursor.window = host.window;
    cursor.Set();
    XSync(dps, False);
    Shown s = Current();
    ASSERT_EQ(s.width, 2);
    ASSERT_EQ(s.height, 2);
    EXPECT_EQ(s.xhot, 1);
    EXPECT_EQ(s.yhot, 0);
    for (unsigned long pixel : s.pixels) EXPECT_EQ(pixel & 0xffffffffu, 0xff000000u);  // black

    // Screen-depth pixmaps, a hot spot outside, or no bitmap: no cursor, no
    // X error, and the bitmaps are still taken and deleted.
    auto deep = [] {
        auto* b = new context::SDrawBitmap();
        b->pixmap = XCreatePixmap(dps, DefaultRootWindow(dps), 2, 2,
                                  static_cast<unsigned>(DefaultDepth(dps, DefaultScreen(dps))));
        b->width = b->height = 2;
        return b;
    };
    SCursor refused;
    refused.Create(deep(), deep(), 0, 0);
    EXPECT_EQ(refused.cursor, 0u);
    refused.Create(bitmap(0x1), bitmap(0x3), 2, 0);
    EXPECT_EQ(refused.cursor, 0u);
    refused.Create(nullptr, bitmap(0x3), 0, 0);
    EXPECT_EQ(refused.cursor, 0u);
}

TEST_F(Cursors, FontCursorsAndFreeWithoutWindow) {
    struct Row {
        unsigned type;
        int blank;
    } rows[] = {{2, 0}, {3, 0}, {1, 0}, {9, 0}};
    for (const Row& r : rows) {
        SCursor cursor(r.type, host.Id());
        EXPECT_NE(cursor.cursor, 0u) << r.type;
        EXPECT_EQ(cursor.blank, r.blank);
    }
    SCursor loose(0, 0);
    EXPECT_EQ(loose.blank, 1);
    loose.Free();  // no window: nothing happens
    EXPECT_EQ(loose.blank, 1);

    SCursorDefault arrow;
    EXPECT_EQ(arrow.window, DefaultRootWindow(dps));
    arrow.Set();
    EXPECT_TRUE(arrow.active);
    arrow.Free();
    EXPECT_FALSE(arrow.active);
}

// The editor's cursor follows the pointer into and out of its controls.
TEST_F(Cursors, DispatchSetsAndFreesTheEditorCursor) {
    SGlobals globals;
    SCursor cursor(0, host.Id());
    cursor.Free();
    globals.cursor = &cursor;
    testsupport::Recorder control(&globals, nullptr, 1, "c", 0, 100, 100, 50, 50, host.Id(), false);
    control.Show();
    XSync(dps, False);
    input.MoveTo(120, 120);
    ASSERT_TRUE(WaitFor([&] { XSync(dps, False); return Current().width == 1; }));
    input.MoveTo(20, 20);
    ASSERT_TRUE(WaitFor([&] { XSync(dps, False); return Current().width > 1; }));
    globals.cursor = nullptr;
}

}  // namespace
}  // namespace gui
}  // namespace vexa
