// SPDX-License-Identifier: MIT
// Making and defining the X cursors: the blank cursor, font cursors, the
// editor's orange arrow from bitmaps compiled in, cursors from two one-bit
// bitmaps (checked first, since X would end the host over bad ones), and the
// root window's left pointer.
#include "toolkit/gui/SCursor.h"

#include <X11/cursorfont.h>

#include "toolkit/globals.h"
#include "toolkit/gui/context/SDrawBitmap.h"

namespace vexa {
namespace gui {

namespace {

// Image and mask are 24 x 24 one-bit bitmaps stored as three bytes per row, which CreateDefault
// hands to XCreateBitmapFromData.
const unsigned char kArrowImage[24 * 3] = {
    0x01, 0x00, 0x00, 0x03, 0x00, 0x00, 0x05, 0x00, 0x00, 0x09, 0x00, 0x00, 0x11, 0x00, 0x00,
    0x21, 0x00, 0x00, 0x41, 0x00, 0x00, 0x81, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01, 0x02, 0x00,
    0x01, 0x04, 0x00, 0x01, 0x08, 0x00, 0x01, 0x10, 0x00, 0x01, 0x20, 0x00, 0x01, 0x7f, 0x00,
    0x11, 0x01, 0x00, 0x29, 0x02, 0x00, 0x25, 0x02, 0x00, 0x43, 0x04, 0x00, 0x41, 0x04, 0x00,
    0x80, 0x08, 0x00, 0x80, 0x0c, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00,
};

const unsigned char kArrowMask[24 * 3] = {
    0x01, 0x00, 0x00, 0x03, 0x00, 0x00, 0x07, 0x00, 0x00, 0x0f, 0x00, 0x00, 0x1f, 0x00, 0x00,
    0x3f, 0x00, 0x00, 0x7f, 0x00, 0x00, 0xff, 0x00, 0x00, 0xff, 0x01, 0x00, 0xff, 0x03, 0x00,
    0xff, 0x07, 0x00, 0xff, 0x0f, 0x00, 0xff, 0x1f, 0x00, 0xff, 0x3f, 0x00, 0xff, 0x7f, 0x00,
    0xff, 0x01, 0x00, 0xef, 0x03, 0x00, 0xe7, 0x03, 0x00, 0xc3, 0x07, 0x00, 0xc1, 0x07, 0x00,
    0x80, 0x0f, 0x00, 0x80, 0x0f, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00,
};

}  // namespace

SCursor::SCursor(unsigned newType, int newWindow)
    : type(newType), window(static_cast<Window>(newWindow)) {
    Display* display = CurrentDisplay();
    if (!display) return;
    if (type == 0) {
        // A single zero bit serves as both image and mask, so the cursor shows no pixel at all.
        static const char zero = 0;
        Window root = DefaultRootWindow(display);
        Pixmap bitmap = XCreateBitmapFromData(display, root, &zero, 1, 1);
        XColor black{};
        cursor = XCreatePixmapCursor(display, bitmap, bitmap, &black, &black, 0, 0);
        // The bitmap is freed as soon as the cursor has been made from it.
        XFreePixmap(display, bitmap);
        blank = 1;
    } else {
        // Type 2 maps to the hand and type 3 to the watch; every other nonzero type, 1 included,
        // gets the left pointer.
        unsigned glyph = type == 2 ? XC_hand2 : type == 3 ? XC_watch : XC_left_ptr;
        cursor = XCreateFontCursor(display, glyph);
    }
    // A window of 0 leaves the cursor made but not defined, and Set can define it later.
    if (cursor && window) XDefineCursor(display, window, cursor);
}

SCursor::~SCursor() {
    Display* display = CurrentDisplay();
    if (!display) return;
    // The cursor is undefined on the window before it is freed, and the flush sends both requests
    // right away.
    if (window && cursor) XUndefineCursor(display, window);
    if (cursor) XFreeCursor(display, cursor);
    XFlush(display);
}

void SCursor::Set() {
    Display* display = CurrentDisplay();
    if (display && cursor && window) XDefineCursor(display, window, cursor);
}

void SCursor::Free() {
    Display* display = CurrentDisplay();
    if (!display || !window) return;
    // Free only undefines the cursor and keeps it, so Set can define it again.
    if (cursor) XUndefineCursor(display, window);
    XFlush(display);
    blank = 0;
}

void SCursor::CreateDefault() {
    Display* display = CurrentDisplay();
    if (!display) return;
    Window root = DefaultRootWindow(display);
    Pixmap image = XCreateBitmapFromData(display, root, reinterpret_cast<const char*>(kArrowImage), 24, 24);
    Pixmap mask = XCreateBitmapFromData(display, root, reinterpret_cast<const char*>(kArrowMask), 24, 24);
    XColor outline{};
    outline.pixel = BlackPixel(display, DefaultScreen(display));
    // The outline uses the default screen's black pixel, and XQueryColor fills in its RGB values.
    XQueryColor(display, DefaultColormap(display, DefaultScreen(display)), &outline);
    XColor fill{};
    fill.red = 0xff00;
    fill.green = 0x7f00;
    fill.blue = 0;
    // The fill asks for full red, about half green and no blue; XAllocColor sets the pixel the
    // colormap gives for it.
    fill.flags = DoRed | DoGreen | DoBlue;
    XAllocColor(display, DefaultColormap(display, DefaultScreen(display)), &fill);
    // The old cursor is freed just before the new one is made, and CreateDefault defines the new
    // one on no window.
    if (cursor) XFreeCursor(display, cursor);
    cursor = XCreatePixmapCursor(display, image, mask, &outline, &fill, 0, 0);
    // Both pixmaps are freed once the cursor exists.
    XFreePixmap(display, image);
    XFreePixmap(display, mask);
    blank = 0;
}

namespace {
// X makes pixmap cursors only from one-bit pixmaps with the hot spot inside;
// asking with anything else is an error that would end the host.
bool IsCursorBitmap(Display* display, const context::SDrawBitmap* bitmap, int hotX, int hotY) {
    if (!bitmap || !bitmap->GetPixmap()) return false;
    Window root;
    int x, y;
    unsigned width, height, border, depth;
    // A failed geometry query counts as not being a cursor bitmap.
    if (!XGetGeometry(display, bitmap->GetPixmap(), &root, &x, &y, &width, &height, &border, &depth))
        return false;
    // The hot spot must lie inside: for a 16 x 16 bitmap (15, 0) passes, while (16, 0) and (-1, 0)
    // fail.
    return depth == 1 && hotX >= 0 && hotY >= 0 && static_cast<unsigned>(hotX) < width &&
           static_cast<unsigned>(hotY) < height;
}
}  // namespace

void SCursor::Create(context::SDrawBitmap* image, context::SDrawBitmap* mask, int hotX, int hotY) {
    Display* display = CurrentDisplay();
    // Both bitmaps are checked against the same hot spot; if either fails, the current cursor is
    // kept unchanged.
    if (display && IsCursorBitmap(display, image, hotX, hotY) &&
        IsCursorBitmap(display, mask, hotX, hotY)) {
        XColor black{};
        if (cursor) XFreeCursor(display, cursor);
        cursor = XCreatePixmapCursor(display, image->GetPixmap(), mask->GetPixmap(), &black, &black,
                                     static_cast<unsigned>(hotX), static_cast<unsigned>(hotY));
    }
    // Both bitmaps are deleted whether or not a cursor was made, so the caller must not use them
    // afterwards.
    delete image;
    delete mask;
    blank = 0;
}

SCursorDefault::SCursorDefault() {
    Display* display = CurrentDisplay();
    if (!display) return;
    type = 1;
    // The default cursor is bound to the root window and defined there as soon as it is made.
    window = DefaultRootWindow(display);
    cursor = XCreateFontCursor(display, XC_left_ptr);
    if (cursor) XDefineCursor(display, window, cursor);
}

void SCursorDefault::Set() {
    SCursor::Set();
    // active records whether the root pointer was last set or freed.
    active = true;
}

void SCursorDefault::Free() {
    SCursor::Free();
    active = false;
}

}  // namespace gui
}  // namespace vexa
