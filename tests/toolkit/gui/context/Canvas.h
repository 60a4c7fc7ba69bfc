// SPDX-License-Identifier: MIT
// A drawing context on an off-screen 24-bit pixmap of the test server, with
// a control and an instance record of its own, and pixel read-back. A
// pixmap keeps what was drawn, unlike an unmapped window, so tests can read
// every pixel back.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

#include "toolkit/globals.h"
#include "toolkit/gui/SControl.h"
#include "toolkit/gui/SGlobals.h"
#include "toolkit/gui/context/SDrawing.h"

namespace testsupport {

class Canvas {
public:
    explicit Canvas(int w = 40, int h = 40) : width(w), height(h) {
        display = CurrentDisplay();
        if (!display) return;
        pixmap = XCreatePixmap(display, DefaultRootWindow(display), static_cast<unsigned>(w),
                               static_cast<unsigned>(h),
                               static_cast<unsigned>(DefaultDepth(display, DefaultScreen(display))));
        drawing.SetDevice(new vexa::gui::context::SDrawDevice(pixmap));
        Clear(0);
    }
    ~Canvas() {
        drawing.CleanDrawing();
        if (pixmap) XFreePixmap(display, pixmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool Ok() const { return display && pixmap; }

    void Clear(unsigned long pixel) {
        GC gc = XCreateGC(display, pixmap, 0, nullptr);
        XSetForeground(display, gc, pixel);
        XFillRectangle(display, pixmap, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XFreeGC(display, gc);
    }

    // Every pixel, row by row.
    std::vector<unsigned long> Pixels() const {
        std::vector<unsigned long> out;
        XImage* image = XGetImage(display, pixmap, 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image) return out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) out.push_back(XGetPixel(image, x, y) & 0xffffff);
        XDestroyImage(image);
        return out;
    }
    unsigned long At(int x, int y) const { return Pixels()[static_cast<size_t>(y * width + x)]; }

    // Rows of '#' where a pixel differs from `ground`, '.' elsewhere, over
    // the top-left w x h.
    std::vector<std::string> Picture(int w, int h, unsigned long ground = 0) const {
        std::vector<unsigned long> p = Pixels();
        std::vector<std::string> rows;
        for (int y = 0; y < h; ++y) {
            std::string row;
            for (int x = 0; x < w; ++x) row += p[static_cast<size_t>(y * width + x)] != ground ? '#' : '.';
            rows.push_back(row);
        }
        return rows;
    }

    // The smallest box (left, top, right, bottom; right and bottom
    // exclusive) of pixels that differ from `ground`; all -1 when none do.
    struct Box {
        int left = -1, top = -1, right = -1, bottom = -1;
        bool Empty() const { return left < 0; }
    };
    Box Ink(unsigned long ground = 0) const {
        std::vector<unsigned long> p = Pixels();
        Box b;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (p[static_cast<size_t>(y * width + x)] == ground) continue;
                if (b.left < 0 || x < b.left) b.left = x;
                if (b.top < 0) b.top = y;
                if (x + 1 > b.right) b.right = x + 1;
                b.bottom = y + 1;
            }
        return b;
    }

    Display* display = nullptr;
    int width;
    int height;
    Pixmap pixmap = 0;
    vexa::gui::SControl control;
    SGlobals globals;
    vexa::gui::context::SDrawing drawing{&control, &globals};
};

}  // namespace testsupport
