// SPDX-License-Identifier: MIT
// Creating the pixmaps behind SDrawBitmap: blank at the screen's depth, or
// decoded from XPM data with near colours accepted where exact ones cannot be
// had; the XPM shape mask is dropped.
#include "toolkit/gui/context/SDrawBitmap.h"

#include <X11/xpm.h>

#include "toolkit/globals.h"

namespace vexa {
namespace gui {
namespace context {

SDrawBitmap::SDrawBitmap(void* xpmData, int w, int h, bool f) {
    Create(xpmData, w, h, f);
}

SDrawBitmap::~SDrawBitmap() {
    Display* display = CurrentDisplay();
    if (pixmap && display) XFreePixmap(display, pixmap);
    pixmap = 0;
}

bool SDrawBitmap::Create(void* xpmData, int w, int h, bool f) {
    if (pixmap) return false;
    Display* display = CurrentDisplay();
    flag = f;
    width = w;
    height = h;
    if (!display) return false;
    Window root = DefaultRootWindow(display);
    if (!xpmData) {
        if (w <= 0 || h <= 0) return false;
        pixmap = XCreatePixmap(display, root, static_cast<unsigned>(w), static_cast<unsigned>(h),
                               static_cast<unsigned>(DefaultDepth(display, DefaultScreen(display))));
        return pixmap != 0;
    }
    XpmAttributes attributes{};
    attributes.valuemask = XpmReturnInfos | XpmCloseness;
    attributes.closeness = 40000;
    Pixmap shape = 0;
    Pixmap made = 0;
    int status = XpmCreatePixmapFromData(display, root, static_cast<char**>(xpmData), &made, &shape,
                                         &attributes);
    // The shape mask is never used, so it goes at once.
    if (shape) XFreePixmap(display, shape);
    const int decodedWidth = static_cast<int>(attributes.width);
    const int decodedHeight = static_cast<int>(attributes.height);
    XpmFreeAttributes(&attributes);
    if (status != XpmSuccess) {
        if (made) XFreePixmap(display, made);
        width = height = 1;
        return false;
    }
    pixmap = made;
    width = decodedWidth;
    height = decodedHeight;
    return true;
}

SDrawBitmapMask::SDrawBitmapMask(unsigned char* xpmData, int w, int h) {
    Create(xpmData, w, h, false);
}

}  // namespace context
}  // namespace gui
}  // namespace vexa
