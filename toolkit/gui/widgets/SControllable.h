// SPDX-License-Identifier: MIT
// A label the user changes a value with: colours for the handle, the value
// text and the hover outline, a handle zone where presses act, an off-screen
// buffer to draw through, and the mouse handling shared by value controls
// (middle-button halves, drag start, Control-press reset, capture release).
// Every change the user makes is announced to listeners as a value event
// (type 5, first value 1, second value the new value).
#pragma once

#include "toolkit/gui/widgets/SIControllable.h"
#include "toolkit/gui/widgets/SIHoverable.h"
#include "toolkit/gui/widgets/SLabel.h"

namespace vexa {
namespace gui {

namespace context {
class SDrawBitmap;
class SDrawFont;
class SDrawMemoryDevice;
}  // namespace context

// Type flags.
enum SControllableType {
    kControllableBitmaps = 0x4,
    kControllablePanel = 0x8,
    kControllableValueZone = 0x10,
};

template <class T, bool B>
class SControllable;

template <>
class SControllable<int, false> : public SLabel<false>, public SIControllable<int>, public SIHoverable {
public:
    SControllable() = default;
    // Adds style flags 0x3c to `style`: outlines on hover, a pointer grab
    // while a button is down, rounded outlines.
    SControllable(SGlobals* globals, SControl* parent, unsigned id, const char* name, int style,
                  int x, int y, int w, int h, int hostWindow, bool flag);
    ~SControllable() override;

    // Adds the bits to the type flags.
    void SetType(int bits) override { typeFlags |= bits; }
    // Takes ownership of both; see SetBitmaps in the .cpp.
    void SetBitmaps(context::SDrawBitmap* background, context::SDrawBitmap* handle) override;
    void MouseStateChanged(bool* state, int index) override;
    void Reset() override { ResetValue(); }

    virtual void SetControlColours(int c1, int c2, int c3, int c4);
    virtual void SetValueColour(int colour) { valueColour = colour; }
    virtual int GetValueColour() { return valueColour; }
    virtual void SetValueFont(context::SDrawFont* font) { valueFont = font; }
    // The first colour outlines the control normally, the second while the
    // pointer is over it.
    void SetHoverColours(int normal, int hover) override { SIHoverable::SetHoverColours(normal, hover); }
    virtual void SetHandleZone(const Rectangle& zone) { handleZone = zone; }
    // Colour 4 (the handle's fill) and colour 3.
    virtual void SetHandleColours(int fill, int second);
    virtual void SetValueZone(const Rectangle& zone);
    virtual void SetValueOffset(const Point& offset) { valueOffset = offset; }
    // A new off-screen buffer of the buffer size (and one of the handle
    // rectangle's size while handle bitmaps are in use).
    virtual void SetDoubleBuffer();
    // Where a handle moving along the zone would sit for the current value.
    virtual int CalcHandleOffset();
    // Moves the value by `amount` toward the maximum (up) or the minimum;
    // a change is drawn and announced.
    virtual void ValueChange(bool up, int amount);
    virtual void SendControlEvent();

    // The size of the off-screen buffer SetDoubleBuffer makes.
    void SetBufferSize(int w, int h) {
        bufferWidth = w;
        bufferHeight = h;
    }
    void SetHandleRect(const Rectangle& r) { handleRect = r; }
    bool PointerInside() const { return pointerInside; }

    int valueColour = 0;
    int controlColour1 = 0;
    int controlColour2 = 0;
    int controlColour3 = 0;
    int controlColour4 = 0;
    int typeFlags = 0;
    Rectangle handleRect;
    Rectangle handleZone;
    Rectangle valueZone;
    Point valueOffset;
    context::SDrawFont* valueFont = nullptr;
    context::SDrawBitmap* buffer = nullptr;
    context::SDrawMemoryDevice* bufferDevice = nullptr;
    context::SDrawBitmap* handleBuffer = nullptr;
    context::SDrawMemoryDevice* handleBufferDevice = nullptr;
    context::SDrawBitmap* backgroundBitmap = nullptr;
    context::SDrawMemoryDevice* backgroundDevice = nullptr;
    context::SDrawBitmap* handleBitmap = nullptr;
    context::SDrawMemoryDevice* handleDevice = nullptr;
    int bufferWidth = 0;
    int bufferHeight = 0;
    bool pointerInside = false;
    Point dragOrigin;

protected:
    // The pointer on the root window, and in this control's coordinates.
    void QueryPointer(Point& root, Point& local);
    bool InHandleZone(const Point& p) const;
    void DropBuffers();
    void DropBitmaps();
};

}  // namespace gui
}  // namespace vexa
