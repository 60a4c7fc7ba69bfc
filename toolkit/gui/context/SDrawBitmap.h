// SPDX-License-Identifier: MIT
// Server-side images: a pixmap made blank or decoded from XPM data compiled
// into the program. They reach the screen through a memory device and
// SDrawing::DrawMemory.
#pragma once

#include <X11/Xlib.h>

#include "toolkit/data/datastring.h"

namespace vexa {
namespace gui {
namespace context {

class SDrawBitmap {
public:
    SDrawBitmap() = default;
    SDrawBitmap(void* xpmData, int width, int height, bool flag);
    // Forms of other platforms' image sources: they create nothing.
    SDrawBitmap(int, int, int, int, void*) {}
    SDrawBitmap(const data::datastring<32, char>&, bool, int) {}
    explicit SDrawBitmap(int) {}
    virtual ~SDrawBitmap();
    SDrawBitmap(const SDrawBitmap&) = delete;
    SDrawBitmap& operator=(const SDrawBitmap&) = delete;

    virtual int Use() { return 0; }

    // Makes the pixmap once: blank of width x height without data, else the
    // decoded XPM at its own size. A bitmap that has a pixmap keeps it.
    bool Create(void* xpmData, int width, int height, bool flag);
    bool Create(int, int, int, int, void*) { return false; }
    bool Create(const data::datastring<32, char>&, bool, int) { return false; }
    bool Create(int) { return false; }

    // 0 while there is no pixmap.
    int Width() const { return pixmap ? width : 0; }
    int Height() const { return pixmap ? height : 0; }
    Pixmap GetPixmap() const { return pixmap; }

    int width = 0;
    int height = 0;
    bool flag = false;
    Pixmap pixmap = 0;
};

class SDrawBitmapMask : public SDrawBitmap {
public:
    SDrawBitmapMask() = default;
    SDrawBitmapMask(unsigned char* xpmData, int width, int height);
    SDrawBitmapMask(int a, int b, int c, int d, void* e) : SDrawBitmap(a, b, c, d, e) {}
    SDrawBitmapMask(const data::datastring<32, char>& s, bool f, int n) : SDrawBitmap(s, f, n) {}
    explicit SDrawBitmapMask(int n) : SDrawBitmap(n) {}

    int Use() override { return use; }
    // Keeps the value; the mask bitmap itself is not used.
    void SetMask(SDrawBitmap*, int value) {
        maskValue = value;
        use = false;
    }

    int maskValue = 0;
    bool use = false;
};

}  // namespace context
}  // namespace gui
}  // namespace vexa
