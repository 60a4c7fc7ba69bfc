// SPDX-License-Identifier: MIT
// Drawing bitmaps: an XPM decodes to a pixmap of its own size and colours, a bitmap is made only
// once, broken data and sources the toolkit does not load leave it empty, masks keep their use
// flag, and a memory device draws through the bitmap it holds.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "toolkit/globals.h"
#include "toolkit/gui/context/SDrawBitmap.h"
#include "toolkit/gui/context/SDrawDevice.h"

namespace vexa {
namespace gui {
namespace context {
namespace {

// 16 x 12, two colours: a red frame on blue.
const char* kImage[] = {
    "16 12 2 1",
    "r c #FF0000",
    "b c #0000FF",
    "rrrrrrrrrrrrrrrr",
    "rbbbbbbbbbbbbbbr",
    "rbbbbbbbbbbbbbbr",
    "rbbbbbbbbbbbbbbr",
    "rbbbbbbbbbbbbbbr",
    "rbbbbbbbbbbbbbbr",
    "rbbbbbbbbbbbbbbr",
    "rbbbbbbbbbbbbbbr",
    "rbbbbbbbbbbbbbbr",
    "rbbbbbbbbbbbbbbr",
    "rbbbbbbbbbbbbbbr",
    "rrrrrrrrrrrrrrrr",
};

const char* kBroken[] = {"16 12 2", "nonsense"};

unsigned long PixelOf(Pixmap pixmap, int x, int y) {
    Display* d = CurrentDisplay();
    XImage* image = XGetImage(d, pixmap, x, y, 1, 1, AllPlanes, ZPixmap);
    unsigned long p = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return p;
}

void* Data(const char** xpm) {
    return const_cast<char**>(xpm);
}

TEST(Bitmap, AnXpmKeepsItsOwnSize) {
    SDrawBitmap b(Data(kImage), 100, 100, true);
    ASSERT_NE(b.GetPixmap(), 0u);
    EXPECT_EQ(b.Width(), 16);
    EXPECT_EQ(b.Height(), 12);
    EXPECT_TRUE(b.flag);
    EXPECT_EQ(PixelOf(b.GetPixmap(), 0, 0), 0xff0000u);
    EXPECT_EQ(PixelOf(b.GetPixmap(), 5, 5), 0x0000ffu);
}

TEST(Bitmap, CreatedTwiceKeepsItsFirstPixmapAndSize) {
    SDrawBitmap b(nullptr, 30, 20, false);
    const Pixmap first = b.GetPixmap();
    ASSERT_NE(first, 0u);
    EXPECT_FALSE(b.Create(Data(kImage), 0, 0, true));
    EXPECT_FALSE(b.Create(nullptr, 5, 5, true));
    EXPECT_EQ(b.GetPixmap(), first);
    EXPECT_EQ(b.Width(), 30);
    EXPECT_EQ(b.Height(), 20);
    EXPECT_FALSE(b.flag);
}

TEST(Bitmap, UndecodableDataLeavesItEmpty) {
    SDrawBitmap b(Data(kBroken), 40, 40, false);
    EXPECT_EQ(b.GetPixmap(), 0u);
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 0);
    EXPECT_EQ(b.width, 1);
    EXPECT_EQ(b.height, 1);
}

TEST(Bitmap, OtherSourcesCreateNothing) {
    data::datastring<32, char> name;
    name.Append("image.png");
    SDrawBitmap a(1, 2, 3, 4, nullptr);
    SDrawBitmap b(name, true, 3);
    SDrawBitmap c(7);
    for (SDrawBitmap* each : {&a, &b, &c}) {
        EXPECT_EQ(each->GetPixmap(), 0u);
        EXPECT_EQ(each->Width(), 0);
        EXPECT_EQ(each->Use(), 0);
    }
    EXPECT_FALSE(c.Create(1, 2, 3, 4, nullptr));
    EXPECT_EQ(c.GetPixmap(), 0u);
}

TEST(Bitmap, MaskDecodesAndKeepsItsUseFlag) {
    SDrawBitmapMask m(reinterpret_cast<unsigned char*>(Data(kImage)), 1, 1);
    EXPECT_EQ(m.Width(), 16);
    EXPECT_FALSE(m.flag);
    m.use = true;
    EXPECT_EQ(m.Use(), 1);
    m.SetMask(nullptr, 42);
    EXPECT_EQ(m.maskValue, 42);
    EXPECT_EQ(m.Use(), 0);
}

TEST(Bitmap, ImageWidgetsBlitThroughAMemoryDevice) {
    SDrawBitmap image(Data(kImage), 0, 0, false);
    SDrawMemoryDevice memory(nullptr, &image);
    EXPECT_EQ(memory.GetDrawable(), image.GetPixmap());
    EXPECT_NE(memory.Get(), nullptr);
    SDrawMemoryDevice empty(nullptr, nullptr);
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_EQ(empty.GetDrawable(), 0u);
}

}  // namespace
}  // namespace context
}  // namespace gui
}  // namespace vexa
