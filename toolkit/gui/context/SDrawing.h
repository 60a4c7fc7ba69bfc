// SPDX-License-Identifier: MIT
// The drawing context a control draws through: one X graphics context bound
// to one device, the control's colour slots, the current pen, brush and
// font, and the primitives in corner coordinates (outlines cover x1..x2-1,
// fills x1..x2). The device can be swapped for a memory device to draw off
// screen; whoever swaps takes the lock for the whole swap-draw-restore.
//
// Shapes and bitmaps are in SDrawingShapes.cpp, text in SDrawingText.cpp,
// turned text in SDrawingTurned.cpp.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

#include "toolkit/data/datastring.h"
#include "toolkit/gui/context/SColour.h"
#include "toolkit/gui/context/SDrawBitmap.h"
#include "toolkit/gui/context/SDrawBrush.h"
#include "toolkit/gui/context/SDrawDevice.h"
#include "toolkit/gui/context/SDrawFont.h"
#include "toolkit/gui/context/SDrawImage.h"
#include "toolkit/gui/context/SDrawPen.h"
#include "toolkit/math/geom/Point.h"
#include "toolkit/math/geom/Rectangle.h"
#include "toolkit/threading/SMutex.h"

class SGlobals;

namespace vexa {
namespace gui {
class SControl;

namespace context {

// Paths are not drawn; the type exists for the path operations' signatures.
class SDrawPath;

// Text alignment bits; a clear pair centres on that axis.
enum SAlign { kAlignLeft = 1, kAlignTop = 2, kAlignRight = 4, kAlignBottom = 8 };

class SDrawing {
public:
    using Point = math::geom::Point<int, 2>;
    using Rectangle = math::geom::Rectangle<int, 2>;
    using Text = data::datastring<32, char>;

    // No device, control or globals, and no colours.
    SDrawing();
    // A device on the control's window and the default colours: white
    // foreground and text, black backgrounds.
    SDrawing(SControl* control, SGlobals* globals);
    virtual ~SDrawing();
    SDrawing(const SDrawing&) = delete;
    SDrawing& operator=(const SDrawing&) = delete;

    virtual SDrawDevice* GetDevice() { return device; }
    // Replaces the device without destroying the old one.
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
    virtual void SetFillMode(int rule);
    virtual int GetFillMode() const { return fillRule; }
    virtual void SetFillStyle(int style);
    virtual int GetFillStyle() const { return fillStyle; }
    // Raster operation by index; anything outside 0..14 is a plain copy.
    virtual void SetLogic(int index);

    // Fills `r` with the current (or the parent's) background, with the pen
    // and brush of that colour from the shared lists; nothing without the
    // instance's globals.
    virtual void DrawBackground(const Rectangle& r, bool parent);

    virtual void DrawPoint(int x, int y);
    virtual void DrawPoint(const Point& p);
    virtual void DrawLine(int x1, int y1, int x2, int y2);
    virtual void DrawLine(const Point& a, const Point& b);
    virtual void DrawRect(int x1, int y1, int x2, int y2);
    virtual void DrawRect(const Point& a, const Point& b);
    virtual void DrawRect(const Rectangle& r);
    virtual void DrawRoundedRect(int x1, int y1, int x2, int y2, int ew, int eh);
    virtual void DrawRoundedRect(const Point& a, const Point& b, int ew, int eh);
    virtual void DrawRoundedRect(const Rectangle& r, int ew, int eh);

    // Text with its top-left corner at the point.
    virtual void DrawText(const char* text, int x, int y);
    virtual void DrawText(const char* text, const Point& p);
    virtual void DrawText(Text& text, int x, int y);
    virtual void DrawText(Text& text, const Point& p);
    // One line aligned in the box by `flags`, moved by `offset`; not clipped.
    virtual void DrawLabel(const char* text, Rectangle box, int flags, const Point& offset);
    virtual void DrawLabel(Text& text, Rectangle box, int flags, const Point& offset);
    // Fills the box with `colour`, then centres the text in it.
    virtual void DrawLabelRect(const char* text, const Rectangle& box, int colour, const Point& offset);
    virtual void DrawLabelRect(Text& text, const Rectangle& box, int colour, const Point& offset);
    // Text turned by `angle` degrees counter-clockwise.
    virtual void DrawRotatedText(const char* text, Rectangle box, int angle, int flags,
                                 const Point& offset);
    virtual void DrawRotatedText(Text& text, Rectangle box, int angle, int flags, const Point& offset);
    // Text reading bottom to top.
    virtual void DrawVerticalLabel(const char* text, Rectangle box, int, int flags,
                                   const Point& offset, bool, bool, const char*);
    virtual void DrawVerticalLabel(Text& text, Rectangle box, int, int flags, const Point& offset,
                                   bool, bool, const char*);

    // One digit 0..9 as thin seven-segment strokes in a 5 x 7 cell.
    virtual void DrawPixelNumber(int x, int y, int digit);
    virtual void DrawPixelNumber(const Point& p, int digit);
    virtual void DrawVerticalPixelNumber(int, int, int, bool) {}
    virtual void DrawVerticalPixelNumber(const Point&, int, bool) {}
    virtual void DrawPixelLabel(const char*, const Point&) {}
    virtual void DrawVerticalPixelLabel(const char*, const Point&) {}

    virtual void DrawEllipse(int x1, int y1, int x2, int y2);
    virtual void DrawChord(int x1, int y1, int x2, int y2, int start, int extent);
    virtual void DrawPie(int x1, int y1, int x2, int y2, int start, int extent);
    virtual void DrawArc(int, int, int, int, int, int) {}
    virtual void DrawBezier(const Point*, int) {}
    // An open polyline; nothing for fewer than two points.
    virtual void DrawPoly(Point* points, int count);

    virtual void FillRect(int x1, int y1, int x2, int y2);
    virtual void FillRect(const Point& a, const Point& b);
    virtual void FillRect(const Rectangle& r);
    virtual void FillRoundedRect(int x1, int y1, int x2, int y2, int ew, int eh);
    virtual void FillRoundedRect(const Point& a, const Point& b, int ew, int eh);
    virtual void FillRoundedRect(const Rectangle& r, int ew, int eh);
    virtual void FillEllipse(int x1, int y1, int x2, int y2);
    virtual void FillChord(int x1, int y1, int x2, int y2, int start, int extent);
    virtual void FillPie(int x1, int y1, int x2, int y2, int start, int extent);
    virtual void FillPoly(Point* points, int count);

    virtual void PathStart() {}
    virtual void PathStroke(SDrawPath*) {}
    virtual void PathFill(SDrawPath*) {}
    virtual void PathStrokeFill(SDrawPath*) {}
    virtual void PathEnd() {}

    // Bitmaps reach the screen through memory devices and DrawMemory.
    virtual void DrawBitmap(SDrawBitmap*, int, int, int, int, bool, SDrawBitmapMask*) {}
    virtual void DrawBitmap(SDrawBitmap* bitmap, const Rectangle& r, bool flag, SDrawBitmapMask* mask);

    // Copies source area (sx1, sy1)-(sx2, sy2) to (dx, dy) with the source
    // device's GC. The trailing arguments of the other forms are ignored.
    virtual void DrawMemory(SDrawDevice* source, int dx, int dy, int sx1, int sy1, int sx2, int sy2);
    virtual void DrawMemory(SDrawDevice* source, const Point& destination, const Rectangle& area);
    virtual void DrawMemory(SDrawDevice* source, int dx, int dy, int sx1, int sy1, int sx2, int sy2,
                            unsigned char);
    virtual void DrawMemory(SDrawDevice* source, const Point& destination, const Rectangle& area,
                            unsigned char);
    virtual void DrawMemory(SDrawDevice* source, int dx, int dy, int sx1, int sy1, int sx2, int sy2,
                            int, SDrawBitmapMask*);
    virtual void DrawMemory(SDrawDevice* source, const Point& destination, const Rectangle& area,
                            int, SDrawBitmapMask*);
    // Puts the image's `source` area at the corner of `destination`.
    virtual void DrawImage(SDrawImage* image, const Rectangle& source, const Rectangle& destination);

    void SetPen(SDrawPen* pen);
    // Stores the brush and makes its colour the foreground.
    void SetBrush(SDrawBrush* brush);
    void SetTextColour(int colour, bool alternative);
    // Null disables text output.
    void SetFont(SDrawFont* font);
    int GetTextColour(bool alternative) const { return alternative ? textAlt : textNormal; }
    // Width of `text` and the font's ascent + descent; 0 x 0 for empty text
    // or no font. Either output may be null.
    void GetTextDimensions(const char* text, int* width, int* height, SDrawFont* font);

    SDrawFont* GetFont() const { return font; }
    SDrawBrush* GetBrush() const { return brush; }
    SControl* GetControl() const { return control; }
    SGlobals* GetGlobals() const { return globals; }
    int GetLogic() const { return logic; }
    threading::SMutexID& Lock() { return lock; }

private:
    // The display and the device's GC and drawable, or false when any is
    // missing.
    bool Target(Display*& display, GC& gc, Drawable& drawable);
    // The outlined (fill false) and filled forms of the arc shapes and of
    // polygons: one path each, on the current device.
    void ArcShape(bool fill, int mode, int x1, int y1, int x2, int y2, int start, int extent);
    void Polygon(bool fill, Point* points, int count);
    // Whether text can be drawn: a current font with a record, and text.
    bool CanDrawText(const char* text) const;
    // Draws `length` characters aligned in the box.
    void Label(const char* text, int length, Rectangle box, int flags, const Point& offset);
    // Fills through a one-bit stipple of the text turned by `angle`.
    void Turned(const char* text, Rectangle box, int angle, bool vertical, int flags,
                const Point& offset);

    SDrawDevice* device = nullptr;
    SControl* control = nullptr;
    SGlobals* globals = nullptr;
    SDrawFont* font = nullptr;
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

// A context for an anti-aliased back end that was never written: every
// operation is SDrawing's.
class SDrawingAGG : public SDrawing {
public:
    SDrawingAGG(int, SGlobals*, SDrawing*) {}
    ~SDrawingAGG() override;

    uint32_t word1 = 0;
    uint32_t word2 = 0;
};

}  // namespace context
}  // namespace gui
}  // namespace vexa
