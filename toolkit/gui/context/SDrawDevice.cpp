// SPDX-License-Identifier: MIT
// Creating and freeing the graphics contexts of window and memory devices,
// and setting a pen, brush or font on a device's GC.
#include "toolkit/gui/context/SDrawDevice.h"

#include "toolkit/globals.h"
#include "toolkit/gui/context/SDrawBitmap.h"
#include "toolkit/gui/context/SDrawBrush.h"
#include "toolkit/gui/context/SDrawFont.h"
#include "toolkit/gui/context/SDrawPen.h"

namespace vexa {
namespace gui {
namespace context {

namespace {
unsigned long Pixel(int colour) {
    return static_cast<unsigned long>(static_cast<unsigned>(colour));
}
}  // namespace

SDrawDevice::SDrawDevice(Drawable d) : drawable(d) {
    Display* display = CurrentDisplay();
    if (display && d) gc = XCreateGC(display, d, 0, nullptr);
}

SDrawDevice::~SDrawDevice() {
    if (Display* display = CurrentDisplay()) {
        XFlush(display);
        if (gc) XFreeGC(display, gc);
    }
    gc = nullptr;
    drawable = 0;
}

void SDrawDevice::SetPen(SDrawPen* pen) {
    Display* display = CurrentDisplay();
    GC g = Get();
    if (!pen || !g || !display) return;
    XSetLineAttributes(display, g, static_cast<unsigned>(pen->width),
                       pen->dashed ? LineOnOffDash : LineSolid, CapNotLast, JoinRound);
    XSetForeground(display, g, Pixel(pen->colour));
}

void SDrawDevice::SetBrush(SDrawBrush* brush) {
    Display* display = CurrentDisplay();
    GC g = Get();
    if (!brush || !g || !display) return;
    XSetForeground(display, g, Pixel(brush->Effective()));
}

void SDrawDevice::SetFont(SDrawFont* font) {
    Display* display = CurrentDisplay();
    GC g = Get();
    // A font without a record was never loaded: X would answer font 0 with
    // an error that ends the process, and no text is drawn with it anyway.
    if (!font || !font->record || !g || !display) return;
    XSetFont(display, g, font->record->fid);
}

SDrawMemoryDevice::SDrawMemoryDevice(SDrawDevice* parentDevice, SDrawBitmap* bitmap)
    : parent(parentDevice) {
    if (bitmap) Select(bitmap);
}

SDrawMemoryDevice::~SDrawMemoryDevice() {
    Display* display = CurrentDisplay();
    if (ownGc && display) XFreeGC(display, ownGc);
    ownGc = nullptr;
}

Drawable SDrawMemoryDevice::GetDrawable() {
    return selected ? selected->GetPixmap() : 0;
}

void SDrawMemoryDevice::Select(SDrawBitmap* bitmap) {
    if (!bitmap) return;
    selected = bitmap;
    Display* display = CurrentDisplay();
    if (!display) return;
    if (ownGc) XFreeGC(display, ownGc);
    ownGc = bitmap->GetPixmap() ? XCreateGC(display, bitmap->GetPixmap(), 0, nullptr) : nullptr;
}

}  // namespace context
}  // namespace gui
}  // namespace vexa
