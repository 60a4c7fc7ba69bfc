// SPDX-License-Identifier: MIT
// Wrapping a caller's pixel buffer in an XImage of the default visual and
// depth; the XImage frees the buffer with itself.
#include "toolkit/gui/context/SDrawImage.h"

#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>

#include "toolkit/globals.h"

namespace vexa {
namespace gui {
namespace context {

SDrawImage::SDrawImage(void* pixels, int w, int h, int bytesPerLine, int bitsPerPixel)
    : width(w ? w : 1), height(h ? h : 1), buffer(pixels) {
    if (buffer && width > 0 && height > 0 && bitsPerPixel > 0)
        std::memset(buffer, 0, static_cast<size_t>(height) * width * (bitsPerPixel / 8));
    Display* display = CurrentDisplay();
    if (!display || !buffer) return;
    const int screen = DefaultScreen(display);
    image = XCreateImage(display, DefaultVisual(display, screen),
                         static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap, 0,
                         static_cast<char*>(buffer), static_cast<unsigned>(width),
                         static_cast<unsigned>(height), bitsPerPixel, bytesPerLine);
}

SDrawImage::~SDrawImage() {
    if (image)
        XDestroyImage(image);  // releases the buffer with it
    else
        std::free(buffer);
    image = nullptr;
    buffer = nullptr;
}

}  // namespace context
}  // namespace gui
}  // namespace vexa
