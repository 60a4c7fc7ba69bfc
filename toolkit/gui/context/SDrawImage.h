// SPDX-License-Identifier: MIT
// A client-side image over a caller's pixel buffer, put on a drawable with
// SDrawing::DrawImage.
#pragma once

#include <X11/Xlib.h>

namespace vexa {
namespace gui {
namespace context {

class SDrawImage {
public:
    // Takes `buffer` (malloc'ed, at least height x width x bitsPerPixel/8
    // bytes) and zeroes it; a width or height of 0 counts as 1.
    SDrawImage(void* buffer, int width, int height, int bytesPerLine, int bitsPerPixel);
    ~SDrawImage();
    SDrawImage(const SDrawImage&) = delete;
    SDrawImage& operator=(const SDrawImage&) = delete;

    int width;
    int height;
    XImage* image = nullptr;
    void* buffer;
};

}  // namespace context
}  // namespace gui
}  // namespace vexa
