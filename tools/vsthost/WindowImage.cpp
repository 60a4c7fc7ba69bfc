// SPDX-License-Identifier: MIT
// Grabbing a window's image under an X error trap and scaling each pixel's colour channels,
// whatever their mask widths, to 8-bit RGB.
#include "tools/vsthost/WindowImage.h"

#include <X11/Xutil.h>

#include "tools/vsthost/XErrorTrap.h"

namespace vsthost {

namespace {

// The 8-bit value of one colour channel of a pixel, for any mask width.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    // A mask of 0 marks a channel the visual lacks; returning 0 also keeps the division below from
    // dividing by zero.
    if (mask == 0) return 0;
    // Counts the zero bits below the mask so that the channel's value can be moved down to bit 0;
    // the loop ends because the mask is non-zero.
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long maximum = mask >> shift;
    const unsigned long value = (pixel & mask) >> shift;
    // Scales the channel's range to 0..255, truncating. For example, a 5-bit red mask 0xF800 gives
    // shift 11 and maximum 31; a value of 16 becomes 16 * 255 / 31 = 131, and 31 becomes 255.
    return static_cast<std::uint8_t>(value * 255 / maximum);
}

}  // namespace

bool captureWindow(Display* display, Window window, RgbImage& image) {
    XWindowAttributes attributes;
    XImage* grabbed = nullptr;
    {
        // The trap's scope ends before the pixels are read, so its destructor's sync covers both X
        // requests and the trapped display is cleared again.
        XErrorTrap trap(display);
        if (!XGetWindowAttributes(display, window, &attributes) ||
            attributes.map_state != IsViewable || attributes.width <= 0 || attributes.height <= 0) {
            return false;
        }
        grabbed = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        // An image that was returned even though an error arrived on this connection is not
        // trusted, so it is freed and the capture fails.
        if (trap.failed() && grabbed != nullptr) {
            XDestroyImage(grabbed);
            grabbed = nullptr;
        }
    }
    if (grabbed == nullptr) return false;
    // All three masks must be non-zero; otherwise the image is freed, `image` is left untouched
    // and false is returned.
    const bool trueColour =
        grabbed->red_mask != 0 && grabbed->green_mask != 0 && grabbed->blue_mask != 0;
    if (trueColour) {
        image.width = static_cast<std::uint32_t>(grabbed->width);
        image.height = static_cast<std::uint32_t>(grabbed->height);
        // Three bytes per pixel, row by row, so a 640 x 480 window needs 921600 bytes.
        image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 3);
        std::uint8_t* out = image.pixels.data();
        for (int y = 0; y < grabbed->height; ++y) {
            for (int x = 0; x < grabbed->width; ++x) {
                const unsigned long pixel = XGetPixel(grabbed, x, y);
                *out++ = channel(pixel, grabbed->red_mask);
                *out++ = channel(pixel, grabbed->green_mask);
                *out++ = channel(pixel, grabbed->blue_mask);
            }
        }
    }
    XDestroyImage(grabbed);
    return trueColour;
}

}  // namespace vsthost
