// SPDX-License-Identifier: MIT
// The value controls' shared part: colours, the value zone, bitmaps and
// off-screen buffers with their memory devices, value steps clipped to the
// range, and the pointer handling in the handle zone.
#include "toolkit/gui/widgets/SControllable.h"

#include "toolkit/globals.h"
#include "toolkit/gui/context/SColour.h"
#include "toolkit/gui/context/SDrawBitmap.h"
#include "toolkit/gui/context/SDrawDevice.h"
#include "toolkit/gui/context/SDrawing.h"
#include "toolkit/gui/context/SInput.h"

namespace vexa {
namespace gui {

namespace {

// Outlines on hover (0x4), the pointer grab while a button is down (0x8),
// rounded outlines (0x10), and 0x20.
constexpr int kControllableStyle = 0x3c;

bool Valid(const context::SDrawBitmap* bitmap) {
    // A null bitmap, or one with no width or height, is not usable.
    return bitmap && bitmap->Width() > 0 && bitmap->Height() > 0;
}

// A memory device goes before the bitmap it draws on.
void Drop(context::SDrawMemoryDevice*& device, context::SDrawBitmap*& bitmap) {
    delete device;
    // Both pointers are nulled, so dropping twice is harmless.
    device = nullptr;
    delete bitmap;
    bitmap = nullptr;
}

}  // namespace

SControllable<int, false>::SControllable(SGlobals* globals, SControl* parent, unsigned id,
                                         const char* name, int style, int x, int y, int w, int h,
                                         int hostWindow, bool flag)
    : SLabel<false>(globals, parent, id, name, style | kControllableStyle, x, y, w, h, hostWindow,
                    flag),
      valueColour(SCOL(0, 255, 255)),
      controlColour1(SCOL(255, 0, 0)),
      controlColour2(SCOL(255, 0, 0)),
      controlColour3(SCOL(255, 255, 255)),
      controlColour4(SCOL(0, 0, 255)) {}

SControllable<int, false>::~SControllable() {
    // Buffers go before the bitmaps, and each device goes before its bitmap.
    Retire();
    DropBuffers();
    DropBitmaps();
}

void SControllable<int, false>::DropBuffers() {
    Drop(bufferDevice, buffer);
    Drop(handleBufferDevice, handleBuffer);
}

void SControllable<int, false>::DropBitmaps() {
    Drop(backgroundDevice, backgroundBitmap);
    Drop(handleDevice, handleBitmap);
}

void SControllable<int, false>::SetBitmaps(context::SDrawBitmap* background,
                                           context::SDrawBitmap* handle) {
    DropBitmaps();
    // If either bitmap is unusable, both are deleted and the bitmap flag is cleared, so ownership
    // passes to the control either way.
    if (!Valid(background) || !Valid(handle)) {
        typeFlags &= ~kControllableBitmaps;
        delete background;
        delete handle;
        return;
    }
    // With no drawing, the memory devices get a null parent device.
    context::SDrawDevice* screen = drawing ? drawing->GetDevice() : nullptr;
    backgroundBitmap = background;
    handleBitmap = handle;
    backgroundDevice = new context::SDrawMemoryDevice(screen, background);
    handleDevice = new context::SDrawMemoryDevice(screen, handle);
    typeFlags |= kControllableBitmaps;
    // The handle rectangle takes the handle bitmap's size, at the origin.
    handleRect = Rectangle(0, 0, handle->Width(), handle->Height());
}

void SControllable<int, false>::SetControlColours(int c1, int c2, int c3, int c4) {
    controlColour1 = c1;
    controlColour2 = c2;
    controlColour3 = c3;
    controlColour4 = c4;
}

void SControllable<int, false>::SetHandleColours(int fill, int second) {
    // The parameter order is reversed: the fill goes to colour 4 and the second colour to colour
    // 3.
    controlColour4 = fill;
    controlColour3 = second;
}

void SControllable<int, false>::SetValueZone(const Rectangle& zone) {
    valueZone = zone;
    typeFlags |= kControllableValueZone;
}

// Call this after SetBufferSize and after SetBitmaps or SetHandleRect. Without a positive buffer
// size no main buffer is made, and the handle buffer needs the bitmap flag.
void SControllable<int, false>::SetDoubleBuffer() {
    DropBuffers();
    context::SDrawDevice* screen = drawing ? drawing->GetDevice() : nullptr;
    if (bufferWidth > 0 && bufferHeight > 0) {
        buffer = new context::SDrawBitmap(nullptr, bufferWidth, bufferHeight, false);
        bufferDevice = new context::SDrawMemoryDevice(screen, buffer);
    }
    if ((typeFlags & kControllableBitmaps) && handleRect.Width() > 0 && handleRect.Height() > 0) {
        handleBuffer = new context::SDrawBitmap(nullptr, handleRect.Width(), handleRect.Height(), false);
        handleBufferDevice = new context::SDrawMemoryDevice(screen, handleBuffer);
    }
}

int SControllable<int, false>::CalcHandleOffset() {
    // The travel is the zone's width less the handle's width. With a zone from 10 to 110, a handle
    // from 0 to 20, valueMin 0, value 50 and a scale of 0.01, the offset is 10 + Rounded(80 × 50 ×
    // 0.01) = 50.
    const double travel = handleZone.right + handleRect.left - handleZone.left - handleRect.right;
    return handleZone.left + Rounded(travel * (value - valueMin) * scale);
}

void SControllable<int, false>::ValueChange(bool up, int amount) {
    int v = value;
    // The value only moves while it is below the maximum (up) or above the minimum (down), and a
    // larger amount may go past the limit before the setters bring it back.
    if (up && v < valueMax)
        v += amount;
    else if (!up && v > valueMin)
        v -= amount;
    if (v == value) return;
    // A single step from a value set beyond the range (stored unclipped)
    // lands in the range too, so listeners never get a value outside it.
    const bool changed = amount == 1 ? SetValue(Clamped(v), false) : SetValueClipped(v);
    // Nothing is redrawn or announced unless the setter reports a change.
    if (!changed) return;
    Refresh();
    SendControlEvent();
}

void SControllable<int, false>::SendControlEvent() {
    SendEvent(kEventValue, 1, value, 0.0f, nullptr, this, nullptr);
}

void SControllable<int, false>::QueryPointer(Point& root, Point& local) {
    Display* display = CurrentDisplay();
    if (!display || !window) return;
    Window rootWindow, child;
    unsigned mask;
    // The return value is ignored: the root and local points are filled from the query.
    XQueryPointer(display, window, &rootWindow, &child, &root.x, &root.y, &local.x, &local.y, &mask);
}

bool SControllable<int, false>::InHandleZone(const Point& p) const {
    // The edges belong to the zone.
    return p.x >= handleZone.left && p.x <= handleZone.right && p.y >= handleZone.top &&
           p.y <= handleZone.bottom;
}

void SControllable<int, false>::MouseStateChanged(bool* state, int index) {
    // The plain control's handling: a value control sends value events, not
    // the label's press commands.
    SControl::MouseStateChanged(state, index);
    Point root, local;
    // The pointer is read on every event, before the switch, so press handling uses its position
    // at the moment of the event.
    QueryPointer(root, local);
    switch (index) {
        case context::kEntered:
            pointerInside = true;
            RefreshOutlines();
            break;
        case context::kMoving:
            if (pointerInside) break;
            pointerInside = true;
            RefreshOutlines();
            break;
        case context::kLeft:
            pointerInside = false;
            RefreshOutlines();
            break;
        case context::kReleased:
            pointerInside = state[context::kInside];
            RefreshOutlines();
            break;
        case context::kLeftDown:
        case context::kRightDown:
        case context::kMiddleDown:
        case context::kLeftDouble:
        case context::kRightDouble:
        case context::kMiddleDouble:
            // Any press counts as the pointer being inside, even without an entry event before it.
            if (!pointerInside) {
                pointerInside = true;
                RefreshOutlines();
            }
            // A disabled control, or a press outside the handle zone, only updates the hover
            // outline.
            if (!Enabled() || !InHandleZone(local)) break;
            if (state[context::kMiddleDown] || state[context::kMiddleDouble]) {
                // With a zone from 10 to 110, the centre is 60: x 61 steps up by one, and x 60 or
                // less steps down.
                const int centre = handleZone.left + (handleZone.right - handleZone.left) / 2;
                ValueChange(local.x > centre, 1);
            } else {
                // The root position is kept as the drag's start, and a press with Control held
                // also resets the value, redrawing only if ResetValue reports a change.
                dragOrigin = root;
                if (state[context::kControl] && ResetValue()) Refresh();
            }
            break;
        case context::kCaptured:
            // Only our own grab is given up, never another control's.
            if (state[context::kCaptured] && !InHandleZone(local)) MouseReleaseCapture();
            break;
        default:
            break;
    }
}

}  // namespace gui
}  // namespace vexa
