// SPDX-License-Identifier: MIT
// Points, lines, outlines, fills, arcs, polygons, digits and copies.
#include <X11/Xmu/Drawing.h>

#include <vector>

#include "toolkit/globals.h"
#include "toolkit/gui/context/SDrawing.h"

namespace vexa {
namespace gui {
namespace context {

namespace {

// X takes sizes unsigned; a box turned inside out becomes a huge size that
// the server clips, as it would in any X program.
unsigned Size(int v) {
    // For example, x1 = 20 and x2 = 10 give -10, which becomes 4294967286 with a 32-bit unsigned.
    return static_cast<unsigned>(v);
}

// Ellipses, chords and pies, outlined or filled, in the box x1..x2, y1..y2;
// angles in degrees, as the callers take them.
void Arc(Display* d, Drawable w, GC gc, bool fill, int mode, int x1, int y1, int x2, int y2,
         int start, int extent) {
    // The arc mode is set on the device's shared GC and stays there for later arc fills. Angles
    // are turned into X's 64ths of a degree, so 90 becomes 5760.
    XSetArcMode(d, gc, mode);
    (fill ? XFillArc : XDrawArc)(d, w, gc, x1, y1, Size(x2 - x1), Size(y2 - y1), start * 64,
                                 extent * 64);
}

std::vector<XPoint> ToX(const SDrawing::Point* points, int count) {
    // Each coordinate is cut to short because XPoint holds shorts, so values past 32767 wrap.
    // Polygon only calls this with count of at least 2.
    std::vector<XPoint> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out[static_cast<size_t>(i)] = {static_cast<short>(points[i].x), static_cast<short>(points[i].y)};
    return out;
}

}  // namespace

void SDrawing::DrawPoint(int x, int y) {
    Display* d;
    GC gc;
    Drawable w;
    // Each primitive fetches its target again, so a device swapped in with SetDevice is drawn to
    // at once.
    if (Target(d, gc, w)) XDrawPoint(d, w, gc, x, y);
}

void SDrawing::DrawPoint(const Point& p) {
    DrawPoint(p.x, p.y);
}

void SDrawing::DrawLine(int x1, int y1, int x2, int y2) {
    Display* d;
    GC gc;
    Drawable w;
    if (Target(d, gc, w)) XDrawLine(d, w, gc, x1, y1, x2, y2);
}

void SDrawing::DrawLine(const Point& a, const Point& b) {
    DrawLine(a.x, a.y, b.x, b.y);
}

void SDrawing::DrawRect(int x1, int y1, int x2, int y2) {
    Display* d;
    GC gc;
    Drawable w;
    // X outlines width + 1 pixels, so passing x2 - x1 - 1 keeps the outline inside x1..x2-1. For
    // example, x1 = 10 and x2 = 20 give width 9 and pixels 10 to 19.
    if (Target(d, gc, w)) XDrawRectangle(d, w, gc, x1, y1, Size(x2 - x1 - 1), Size(y2 - y1 - 1));
}

void SDrawing::DrawRect(const Point& a, const Point& b) {
    DrawRect(a.x, a.y, b.x, b.y);
}

void SDrawing::DrawRect(const Rectangle& r) {
    DrawRect(r.left, r.top, r.right, r.bottom);
}

void SDrawing::DrawRoundedRect(int x1, int y1, int x2, int y2, int ew, int eh) {
    Display* d;
    GC gc;
    Drawable w;
    // Uses the same corner rule as DrawRect. ew and eh are passed to Xmu unchanged as the corner
    // size.
    if (Target(d, gc, w)) XmuDrawRoundedRectangle(d, w, gc, x1, y1, x2 - x1 - 1, y2 - y1 - 1, ew, eh);
}

void SDrawing::DrawRoundedRect(const Point& a, const Point& b, int ew, int eh) {
    DrawRoundedRect(a.x, a.y, b.x, b.y, ew, eh);
}

void SDrawing::DrawRoundedRect(const Rectangle& r, int ew, int eh) {
    DrawRoundedRect(r.left, r.top, r.right, r.bottom, ew, eh);
}

void SDrawing::DrawPixelNumber(int x, int y, int digit) {
    // The strokes use columns L and R and rows T, M and B. At (0, 0), digit 7 draws (1,3)-(5,3)
    // and then (5,3)-(5,9). The strokes share their end pixels.
    const int L = x + 1, R = x + 5, T = y + 3, M = y + 6, B = y + 9;
    auto top = [&] { DrawLine(L, T, R, T); };
    auto upperLeft = [&] { DrawLine(L, T, L, M); };
    auto upperRight = [&] { DrawLine(R, T, R, M); };
    auto middle = [&] { DrawLine(L, M, R, M); };
    auto lowerLeft = [&] { DrawLine(L, M, L, B); };
    auto lowerRight = [&] { DrawLine(R, M, R, B); };
    auto bottom = [&] { DrawLine(L, B, R, B); };
    auto fullLeft = [&] { DrawLine(L, T, L, B); };
    auto fullRight = [&] { DrawLine(R, T, R, B); };
    switch (digit) {
        case 0: top(); fullLeft(); fullRight(); bottom(); break;
        // Digit 1 does not use the outer columns: a two-pixel flag on the top row, then a stem
        // down column x + 3.
        case 1: DrawLine(x + 2, T, x + 3, T); DrawLine(x + 3, T, x + 3, B); break;
        // The middle stroke is drawn right to left; it covers the same pixels as middle().
        case 2: top(); upperRight(); DrawLine(R, M, L, M); lowerLeft(); bottom(); break;
        case 3: top(); fullRight(); middle(); bottom(); break;
        case 4: upperLeft(); middle(); fullRight(); break;
        case 5: top(); upperLeft(); middle(); lowerRight(); bottom(); break;
        case 6: top(); fullLeft(); middle(); lowerRight(); bottom(); break;
        case 7: top(); fullRight(); break;
        case 8: top(); fullLeft(); middle(); fullRight(); bottom(); break;
        case 9: top(); upperLeft(); middle(); fullRight(); bottom(); break;
        // Any digit outside 0..9 draws nothing.
        default: break;
    }
}

void SDrawing::DrawPixelNumber(const Point& p, int digit) {
    DrawPixelNumber(p.x, p.y, digit);
}

void SDrawing::DrawEllipse(int x1, int y1, int x2, int y2) {
    // A full ellipse is the 0 to 360 degree arc. The arc mode makes no difference to a full turn,
    // but it is still left on the GC.
    ArcShape(false, ArcPieSlice, x1, y1, x2, y2, 0, 360);
}

void SDrawing::DrawChord(int x1, int y1, int x2, int y2, int start, int extent) {
    ArcShape(false, ArcChord, x1, y1, x2, y2, start, extent);
}

void SDrawing::DrawPie(int x1, int y1, int x2, int y2, int start, int extent) {
    ArcShape(false, ArcPieSlice, x1, y1, x2, y2, start, extent);
}

void SDrawing::DrawPoly(Point* points, int count) {
    Polygon(false, points, count);
}

void SDrawing::FillRect(int x1, int y1, int x2, int y2) {
    Display* d;
    GC gc;
    Drawable w;
    // X fills exactly width pixels, so x2 - x1 here covers the same pixels as DrawRect's outline.
    // For example, 10 and 20 fill pixels 10 to 19.
    if (Target(d, gc, w)) XFillRectangle(d, w, gc, x1, y1, Size(x2 - x1), Size(y2 - y1));
}

void SDrawing::FillRect(const Point& a, const Point& b) {
    FillRect(a.x, a.y, b.x, b.y);
}

void SDrawing::FillRect(const Rectangle& r) {
    FillRect(r.left, r.top, r.right, r.bottom);
}

void SDrawing::FillRoundedRect(int x1, int y1, int x2, int y2, int ew, int eh) {
    Display* d;
    GC gc;
    Drawable w;
    // Takes x2 - x1, while the outline takes x2 - x1 - 1, the same pairing as FillRect and
    // DrawRect.
    if (Target(d, gc, w)) XmuFillRoundedRectangle(d, w, gc, x1, y1, x2 - x1, y2 - y1, ew, eh);
}

void SDrawing::FillRoundedRect(const Point& a, const Point& b, int ew, int eh) {
    FillRoundedRect(a.x, a.y, b.x, b.y, ew, eh);
}

void SDrawing::FillRoundedRect(const Rectangle& r, int ew, int eh) {
    FillRoundedRect(r.left, r.top, r.right, r.bottom, ew, eh);
}

void SDrawing::FillEllipse(int x1, int y1, int x2, int y2) {
    ArcShape(true, ArcPieSlice, x1, y1, x2, y2, 0, 360);
}

void SDrawing::FillChord(int x1, int y1, int x2, int y2, int start, int extent) {
    ArcShape(true, ArcChord, x1, y1, x2, y2, start, extent);
}

void SDrawing::FillPie(int x1, int y1, int x2, int y2, int start, int extent) {
    ArcShape(true, ArcPieSlice, x1, y1, x2, y2, start, extent);
}

void SDrawing::FillPoly(Point* points, int count) {
    Polygon(true, points, count);
}

void SDrawing::ArcShape(bool fill, int mode, int x1, int y1, int x2, int y2, int start,
                        int extent) {
    Display* d;
    GC gc;
    Drawable w;
    // One Target check serves all six ellipse, chord and pie forms.
    if (Target(d, gc, w)) Arc(d, w, gc, fill, mode, x1, y1, x2, y2, start, extent);
}

void SDrawing::Polygon(bool fill, Point* points, int count) {
    Display* d;
    GC gc;
    Drawable w;
    // A null array or fewer than two points draws nothing, for fills as well as outlines.
    if (!points || count <= 1 || !Target(d, gc, w)) return;
    std::vector<XPoint> xp = ToX(points, count);
    // Nonconvex lets the server handle any shape, including self-crossing ones, which are filled
    // by the GC's fill rule from SetFillMode. Outlines use XDrawLines, which leaves the last point
    // unjoined to the first.
    if (fill)
        XFillPolygon(d, w, gc, xp.data(), count, Nonconvex, CoordModeOrigin);
    else
        XDrawLines(d, w, gc, xp.data(), count, CoordModeOrigin);
}

void SDrawing::DrawBitmap(SDrawBitmap* bitmap, const Rectangle& r, bool flag, SDrawBitmapMask* mask) {
    // Forwards the corners to the seven-argument form, whose body is empty, so this draws nothing.
    DrawBitmap(bitmap, r.left, r.top, r.right, r.bottom, flag, mask);
}

void SDrawing::DrawMemory(SDrawDevice* source, int dx, int dy, int sx1, int sy1, int sx2, int sy2) {
    Display* d;
    GC gc;
    Drawable w;
    // Needs the source device's GC and drawable as well as this context's target.
    if (!source || !Target(d, gc, w) || !source->Get() || !source->GetDrawable()) return;
    // The copy uses the source's GC, so its function and plane mask apply rather than this
    // context's. For example, sx1 = 5 and sx2 = 25 copy 20 columns.
    XCopyArea(d, source->GetDrawable(), w, source->Get(), sx1, sy1, Size(sx2 - sx1), Size(sy2 - sy1),
              dx, dy);
}

void SDrawing::DrawMemory(SDrawDevice* source, const Point& to, const Rectangle& area) {
    DrawMemory(source, to.x, to.y, area.left, area.top, area.right, area.bottom);
}

void SDrawing::DrawMemory(SDrawDevice* source, int dx, int dy, int sx1, int sy1, int sx2, int sy2,
                          unsigned char) {
    DrawMemory(source, dx, dy, sx1, sy1, sx2, sy2);
}

void SDrawing::DrawMemory(SDrawDevice* source, const Point& to, const Rectangle& area, unsigned char) {
    DrawMemory(source, to, area);
}

void SDrawing::DrawMemory(SDrawDevice* source, int dx, int dy, int sx1, int sy1, int sx2, int sy2, int,
                          SDrawBitmapMask*) {
    DrawMemory(source, dx, dy, sx1, sy1, sx2, sy2);
}

void SDrawing::DrawMemory(SDrawDevice* source, const Point& to, const Rectangle& area, int,
                          SDrawBitmapMask*) {
    DrawMemory(source, to, area);
}

void SDrawing::DrawImage(SDrawImage* image, const Rectangle& source, const Rectangle& destination) {
    Display* d;
    GC gc;
    Drawable w;
    // image->image is the XImage that is sent. Only the destination's corner is read, and the size
    // comes from source.
    if (!image || !image->image || !Target(d, gc, w)) return;
    XPutImage(d, w, gc, image->image, source.left, source.top, destination.left, destination.top,
              Size(source.right - source.left), Size(source.bottom - source.top));
}

}  // namespace context
}  // namespace gui
}  // namespace vexa
