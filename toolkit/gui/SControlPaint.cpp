// SPDX-License-Identifier: MIT
// Repaint requests, default painting, the round shape and the colour
// operations a control forwards to its drawing context.
//
// A repaint request is an event sent to our own window through the server,
// so painting always happens later, in eventProc on the dispatching thread,
// never inside the caller. Each request builds its own event record (rather
// than one shared record per operation) because requests come from several
// threads.
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include "toolkit/globals.h"
#include "toolkit/gui/SControl.h"
#include "toolkit/gui/SColourTable.h"
#include "toolkit/gui/SGlobals.h"
#include "toolkit/gui/SStaticData.h"
#include "toolkit/gui/context/SDrawing.h"

namespace vexa {
namespace gui {

namespace {

using colour::kBlack;
using colour::kBlue;

// The shared pen of a table colour, found or added once.
context::SDrawPen* SharedPen(int index) {
    // Looks up the table colour in the shared pen set, so Draw and DrawBorder reuse these pens
    // instead of making their own.
    return statdata.pens.FindColour(statdata.colours[index]);
}

context::SDrawBrush* SharedBrush(int index) {
    return statdata.FindBrush(statdata.colours[index]);
}

}  // namespace

// The whole control, sent at once.
void SControl::Refresh() {
    // The rectangle is in the control's own coordinates, starting at its top-left corner.
    RefreshRectangle(Rectangle(0, 0, rect.Width(), rect.Height()));
    Display* display = CurrentDisplay();
    // Flushing pushes the queued expose to the server now instead of waiting for the next request.
    if (IsVisible() && display && window) XFlush(display);
}

void SControl::RefreshRectangle(const Rectangle& r) {
    Display* display = CurrentDisplay();
    if (!IsVisible() || !display || !window) return;
    // The record is zeroed first, so fields not set below start at zero.
    XEvent e{};
    e.xexpose.type = Expose;
    e.xexpose.display = display;
    e.xexpose.window = window;
    e.xexpose.x = r.left;
    e.xexpose.y = r.top;
    e.xexpose.width = r.Width();
    e.xexpose.height = r.Height();
    // A count of 0 marks this expose as the last of its series, so a handler waiting for the end
    // of a series paints at once.
    e.xexpose.count = 0;
    // Propagate is False, so the event goes only to this window, to clients that selected exposure
    // events on it.
    XSendEvent(display, window, False, ExposureMask, &e);
}

void SControl::SendClientMessage(const char* atomName, long word1, long word3, long word4) {
    Display* display = CurrentDisplay();
    if (!IsVisible() || !display || !window) return;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = display;
    e.xclient.window = window;
    // Passing False creates the atom when it does not exist yet, so the name needs no earlier
    // registration.
    e.xclient.message_type = XInternAtom(display, atomName, False);
    // Format 32 makes data.l carry five longs: slots 0 and 2 are always zero here, and the caller
    // fills slots 1, 3 and 4.
    e.xclient.format = 32;
    e.xclient.data.l[0] = 0;
    e.xclient.data.l[1] = word1;
    e.xclient.data.l[2] = 0;
    e.xclient.data.l[3] = word3;
    e.xclient.data.l[4] = word4;
    XSendEvent(display, window, False, NoEventMask, &e);
}

void SControl::RefreshRegion(SDrawRegion* region) {
    // The region's address travels as a long in word 1, and the receiver reads it back as a
    // pointer.
    SendClientMessage("WM_PAINT_REGION", reinterpret_cast<long>(region), 0, 0);
}

void SControl::RefreshArea(unsigned n) {
    SendClientMessage("WM_PAINT_AREA", static_cast<long>(n), 0, 0);
}

void SControl::RefreshOutlines() {
    // Words 3 and 4 carry the control's size, e.g. 200 and 80 for a 200 x 80 control.
    SendClientMessage("WM_PAINT_OUTLINES", 0, rect.Width(), rect.Height());
}

void SControl::Draw(const Rectangle& r) {
    if (!drawing) return;
    drawing->DrawBackground(r, false);
    if (style & kStyleFrame) {
        drawing->SetPen(SharedPen(kBlack));
        drawing->SetBrush(SharedBrush(kBlack));
        // The four fills lay 10-pixel black bands along the top, left, right and bottom of r; for
        // r from (0,0) to (100,50) the right band covers x 90 to 100.
        drawing->FillRect(r.left, r.top, r.right, r.top + 10);
        drawing->FillRect(r.left, r.top, r.left + 10, r.bottom);
        drawing->FillRect(r.right - 10, r.top, r.right, r.bottom);
        drawing->FillRect(r.left, r.bottom - 10, r.right, r.bottom);
        drawing->SetPen(SharedPen(kBlue));
        // A blue outline of r and a blue square from (left+1, top+1) to (left+10, top+10) are
        // drawn over the black bands.
        drawing->DrawRect(r);
        drawing->SetBrush(SharedBrush(kBlue));
        drawing->FillRect(r.left + 1, r.top + 1, r.left + 10, r.top + 10);
    }
    // Outlines are added after the frame, and DrawOutlines does nothing unless kStyleOutline is
    // set.
    DrawOutlines(r);
}

void SControl::DrawOutlines(const Rectangle& r) {
    if (!(style & kStyleOutline) || !drawing) return;
    // The frame colour is asked for as enabled only when the control itself is enabled and it has
    // no parent, its parent is enabled, or enableOverride is set.
    bool enabledHere = (state.load() & kStateEnabled) &&
                       (!parent || parent->Enabled() || enableOverride);
    drawing->SetPen(statdata.pens.FindColour(drawing->GetFrameColour(enabledHere, false)));
    drawing->DrawRect(r);
}

void SControl::DrawBorder(const Rectangle& r) {
    if (!(style & kStyleFramed) || !drawing) return;
    drawing->SetPen(SharedPen(kBlack));
    drawing->SetBrush(SharedBrush(kBlack));
    // A framed control gets all of r filled solid black, so the caller decides how large the
    // border is.
    drawing->FillRect(r);
}

void SControl::SetRoundShape(bool rounded) {
    Display* display = CurrentDisplay();
    if (!display || !window) return;
    if (!rounded) {
        // A None mask with ShapeSet removes the bounding shape, so the window becomes a full
        // rectangle again.
        XShapeCombineMask(display, window, ShapeBounding, 0, 0, None, ShapeSet);
        return;
    }
    int W = rect.Width();
    int H = rect.Height();
    // Each corner loses 5 pixels in its outer row, 3 in the next, 2 in the next and 1 in each of
    // the two after; for W 100 the top-right cuts start at x 95, 97, 98 and 99.
    const XRectangle corners[16] = {
        {0, 0, 5, 1}, {0, 1, 3, 1}, {0, 2, 2, 1}, {0, 3, 1, 2},
        {short(W - 5), 0, 5, 1}, {short(W - 3), 1, 3, 1}, {short(W - 2), 2, 2, 1}, {short(W - 1), 3, 1, 2},
        {0, short(H - 1), 5, 1}, {0, short(H - 2), 3, 1}, {0, short(H - 3), 2, 1}, {0, short(H - 5), 1, 2},
        {short(W - 5), short(H - 1), 5, 1}, {short(W - 3), short(H - 2), 3, 1},
        {short(W - 2), short(H - 3), 2, 1}, {short(W - 1), short(H - 5), 1, 2},
    };
    Region cut = XCreateRegion();
    for (XRectangle corner : corners) XUnionRectWithRegion(&corner, cut, cut);
    Region whole = XCreateRegion();
    XRectangle all = {0, 0, static_cast<unsigned short>(W), static_cast<unsigned short>(H)};
    XUnionRectWithRegion(&all, whole, whole);
    Region shape = XCreateRegion();
    // The shape is the full W x H rectangle minus the union of the sixteen corner cuts.
    XSubtractRegion(whole, cut, shape);
    XShapeCombineRegion(display, window, ShapeBounding, 0, 0, shape, ShapeSet);
    // All three regions are freed once the shape has been set on the window.
    XDestroyRegion(shape);
    XDestroyRegion(whole);
    XDestroyRegion(cut);
}

void SControl::SetDrawingMode(bool alternative) {
    if (!drawing) return;
    // Background and foreground both switch to the same alternative choice.
    drawing->SetBackgroundColour(alternative);
    drawing->SetForegroundColour(alternative);
}

void SControl::SetBackgroundMode(bool on) {
    if (drawing) drawing->SetBackgroundMode(on);
}

void SControl::SetBackground(int pixel, bool alternative) {
    if (drawing) drawing->SetBackground(pixel, alternative);
}

void SControl::SetBackgroundColour(bool alternative) {
    if (drawing) drawing->SetBackgroundColour(alternative);
}

void SControl::SetBackgroundColour(int pixel) {
    if (drawing) drawing->SetBackgroundColour(pixel);
}

int SControl::GetBackgroundColour() {
    // Without a drawing context the colour getters return 0.
    return drawing ? drawing->GetBackgroundColour() : 0;
}

int SControl::GetForegroundColour() {
    return drawing ? drawing->GetForegroundColour() : 0;
}

void SControl::SetColours(int background, int backgroundAlt, int parentBackground, int foreground,
                          int foregroundAlt, int text, int textAlt) {
    if (drawing)
        drawing->SetColours(background, backgroundAlt, parentBackground, foreground, foregroundAlt,
                            text, textAlt);
}

void SControl::SetTextColour(int colour) {
    // The second argument passed to the context is always false here.
    if (drawing) drawing->SetTextColour(colour, false);
}

int SControl::GetFrameColour(bool a, bool b) {
    return drawing ? drawing->GetFrameColour(a, b) : 0;
}

void SControl::SetFrameColour(int c1, int c3, int c2) {
    if (drawing) drawing->SetFrameColour(c1, c3, c2);
}

}  // namespace gui
}  // namespace vexa
