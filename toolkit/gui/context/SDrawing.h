// The drawing context a control draws through: one X graphics context on the
// control's window, the control's colour slots and the lock that keeps one
// drawing call whole.
//
// This is the part the controls and the event dispatch need: colours, the
// background fill and rectangles. Text, fonts, bitmaps, memory devices and
// the other primitives are added by the drawing work; that work also moves
// the pens and brushes onto the shared lists.
#pragma once

#include <X11/Xlib.h>

#include "toolkit/math/geom/Point.h"
#include "toolkit/math/geom/Rectangle.h"
#include "toolkit/threading/SMutex.h"

class SGlobals;

namespace vexa {
namespace gui {
class SControl;

// An X pixel for 8-bit colour components, allocated in the default colour
// map of screen 0. Every call allocates anew.
int SCOL(int r, int g, int b);

namespace context {

class SDrawPen {
public:
    SDrawPen(int colour, int width, bool dashed) : width(width), dashed(dashed), colour(colour) {}
    int width;
    bool dashed;
    int colour;
};

class SDrawBrush {
public:
    SDrawBrush(int colour, int style) : style(style), colour(colour) {}
    int Effective() const { return style == -1 ? colour : secondColour; }
    int style;
    int colour;
    int secondColour = 0;
};

// A window drawable and its graphics context. Never destroys the drawable.
class SDrawDevice {
public:
    SDrawDevice() = default;
    explicit SDrawDevice(Drawable drawable);
    virtual ~SDrawDevice();
    SDrawDevice(const SDrawDevice&) = delete;
    SDrawDevice& operator=(const SDrawDevice&) = delete;

    virtual GC Get() { return gc; }
    virtual Drawable GetDrawable() { return drawable; }
    void SetPen(SDrawPen* pen);
    void SetBrush(SDrawBrush* brush);

private:
    Drawable drawable = 0;
    GC gc = nullptr;
};

class SDrawing {
public:
    using Rectangle = math::geom::Rectangle<int, 2>;

    SDrawing(SControl* control, SGlobals* globals);
    virtual ~SDrawing();
    SDrawing(const SDrawing&) = delete;
    SDrawing& operator=(const SDrawing&) = delete;

    virtual SDrawDevice* GetDevice() { return device; }
    virtual void SetDevice(SDrawDevice* newDevice) { device = newDevice; }
    // A new device on the control's window; the old one is destroyed.
    virtual void InitDrawing(SControl* control, SDrawing*);
    virtual void CleanDrawing();

    virtual void SetColours(int background, int backgroundAlt, int parentBackground,
                            int foreground, int foregroundAlt, int text, int textAlt);
    virtual void SetBackgroundColour(bool alternative);
    virtual void SetBackgroundColour(int pixel) { background = pixel; }
    virtual void SetBackground(int pixel, bool alternative);
    virtual void SetBackgroundMode(bool) {}
    virtual int GetBackgroundColour() const { return background; }
    virtual int GetParentBackgroundColour() const { return parentBackground; }
    virtual void SetForegroundColour(bool alternative);
    virtual int GetForegroundColour() const { return foreground; }
    virtual int GetFrameColour(bool a, bool b) const;
    virtual void SetFrameColour(int c1, int c3, int c2);

    // Fills `r` with the current (or the parent's) background; nothing
    // without the instance's shared resources.
    virtual void DrawBackground(const Rectangle& r, bool parent);
    // Outline covering columns x1..x2-1 and rows y1..y2-1.
    virtual void DrawRect(int x1, int y1, int x2, int y2);
    void DrawRect(const Rectangle& r) { DrawRect(r.left, r.top, r.right, r.bottom); }
    // Fill of width x2 - x1 and height y2 - y1, one wider than an outline.
    virtual void FillRect(int x1, int y1, int x2, int y2);
    void FillRect(const Rectangle& r) { FillRect(r.left, r.top, r.right, r.bottom); }

    void SetPen(SDrawPen* pen);
    void SetBrush(SDrawBrush* brush);
    void SetTextColour(int colour, bool alternative);

    threading::SMutexID& Lock() { return lock; }

private:
    SDrawDevice* device = nullptr;
    SControl* control;
    SGlobals* globals;
    void* font = nullptr;
    SDrawBrush* brush = nullptr;
    threading::SMutexID lock;
    int background = 0;
    int parentBackground = 0;
    int backgroundAlt = 0;
    int backgroundNormal = 0;
    int foreground = 0;
    int foregroundAlt = 0;
    int foregroundNormal = 0;
    int textNormal = 0;
    int textAlt = 0;
    int frame1 = 0;
    int frame2 = 0;
    int frame3 = 0;
    int fillRule = 0;
    int previousFillRule = 0;
    int fillStyle = 0;
    int logic = 15;
};

}  // namespace context
}  // namespace gui
}  // namespace vexa
