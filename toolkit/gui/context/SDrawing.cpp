// SPDX-License-Identifier: MIT
// The drawing context's life and device, its colour slots and their
// defaults, fill rule, fill style and logical function, the background fill
// and the current pen, brush and font. Shapes and text are in the other
// SDrawing*.cpp files.
#include "toolkit/gui/context/SDrawing.h"

#include "toolkit/globals.h"
#include "toolkit/gui/SControl.h"
#include "toolkit/gui/SStaticData.h"

namespace vexa {
namespace gui {
namespace context {

namespace {
// Goes through unsigned first, so a negative colour is zero-extended from 32 bits rather than
// sign-extended to the full width of unsigned long; with a 64-bit long, -1 becomes 0xFFFFFFFF.
unsigned long Pixel(int colour) {
    return static_cast<unsigned long>(static_cast<unsigned>(colour));
}
}  // namespace

SDrawing::SDrawing() = default;

// With no control, or a control without a window, no device is made, and every call that checks
// the device then does nothing until InitDrawing supplies one.
SDrawing::SDrawing(SControl* owner, SGlobals* instance) : control(owner), globals(instance) {
    if (control && control->window) device = new SDrawDevice(control->window);
    const int white = SCOL(255, 255, 255);
    const int black = SCOL(0, 0, 0);
    // The current slots and the normal and alt slots all get the default, so SetForegroundColour
    // or SetBackgroundColour with either flag still gives white or black until SetColours runs.
    foreground = foregroundNormal = foregroundAlt = textNormal = textAlt = white;
    background = backgroundNormal = backgroundAlt = parentBackground = black;
    frame1 = frame3 = black;
    frame2 = SCOL(138, 145, 150);
}

// Deletes the owned device first, then releases the lock if it is still held, so a context
// destroyed during a swap does not leave its mutex locked.
SDrawing::~SDrawing() {
    CleanDrawing();
    if (lock.IsLocked()) lock.Unlock();
}

// The second argument is not read. Globals and colours are kept. If the owner has no window, the
// device stays null after the old one is deleted.
void SDrawing::InitDrawing(SControl* owner, SDrawing*) {
    CleanDrawing();
    control = owner;
    if (control && control->window) device = new SDrawDevice(control->window);
}

// Deletes whatever device is current, including one installed by SetDevice, so a swapped-in device
// must be restored before this runs. Nulling the pointer makes a second call harmless.
void SDrawing::CleanDrawing() {
    delete device;
    device = nullptr;
}

// The outputs are written before the checks. gc and drawable are left unset when the display or
// the device is missing, so callers may read them only after a true result.
bool SDrawing::Target(Display*& display, GC& gc, Drawable& drawable) {
    display = CurrentDisplay();
    if (!display || !device) return false;
    gc = device->Get();
    drawable = device->GetDrawable();
    return gc && drawable;
}

void SDrawing::SetColours(int bg, int bgAlt, int parentBg, int fg, int fgAlt, int text, int textA) {
    // The current background and foreground are reset to the new normal values. Frames 1 and 3
    // follow the background, as they do in the constructor.
    backgroundNormal = background = bg;
    backgroundAlt = bgAlt;
    parentBackground = parentBg;
    foregroundNormal = foreground = fg;
    foregroundAlt = fgAlt;
    textNormal = text;
    textAlt = textA;
    frame1 = frame3 = bg;
    frame2 = SCOL(138, 145, 150);
}

// Only copies a stored slot into the current one; nothing reaches the GC, unlike
// SetForegroundColour.
void SDrawing::SetBackgroundColour(bool alternative) {
    background = alternative ? backgroundAlt : backgroundNormal;
}

void SDrawing::SetBackground(int pixel, bool alternative) {
    (alternative ? backgroundAlt : backgroundNormal) = pixel;
    SetBackgroundColour(alternative);
}

// The GC foreground changes at once, so the lines and fills that follow use this colour. Without a
// display or GC, only the slot changes.
void SDrawing::SetForegroundColour(bool alternative) {
    foreground = alternative ? foregroundAlt : foregroundNormal;
    Display* display = CurrentDisplay();
    if (display && device && device->Get()) XSetForeground(display, device->Get(), Pixel(foreground));
}

// When a is false the result is frame2 whatever b is; otherwise b chooses frame3 over frame1.
int SDrawing::GetFrameColour(bool a, bool b) const {
    if (!a) return frame2;
    return b ? frame3 : frame1;
}

// The parameter order is frame1, frame3, frame2, matching GetFrameColour's cases.
void SDrawing::SetFrameColour(int c1, int c3, int c2) {
    frame1 = c1;
    frame3 = c3;
    frame2 = c2;
}

void SDrawing::SetFillMode(int rule) {
    // The rule being replaced is kept before the new one is stored. The value goes to XSetFillRule
    // unchanged.
    previousFillRule = fillRule;
    fillRule = rule;
    Display* display = CurrentDisplay();
    if (display && device && device->Get()) XSetFillRule(display, device->Get(), rule);
}

void SDrawing::SetFillStyle(int style) {
    fillStyle = style;
    Display* display = CurrentDisplay();
    if (display && device && device->Get()) XSetFillStyle(display, device->Get(), style);
}

// Indices 0..14 pick from the table, and anything else gives GXcopy. For example, 1 gives GXxor,
// and 15 (the initial value) or -1 gives GXcopy. The raw index is stored, so GetLogic returns what
// was asked even when it is out of range.
void SDrawing::SetLogic(int index) {
    static const int functions[15] = {
        GXclear, GXxor,         GXinvert,       GXorReverse, GXandReverse,
        GXand,   GXor,          GXandInverted,  GXnoop,      GXnor,
        GXequiv, GXcopyInverted, GXorInverted,  GXnand,      GXset,
    };
    logic = index;
    Display* display = CurrentDisplay();
    if (!display || !device || !device->Get()) return;
    XSetFunction(display, device->Get(), index >= 0 && index < 15 ? functions[index] : GXcopy);
}

void SDrawing::DrawBackground(const Rectangle& r, bool parent) {
    const int colour = parent ? parentBackground : background;
    if (!globals) return;
    // The pen goes straight to the device, but the brush goes through SetBrush, so it also becomes
    // the context's current brush after the fill.
    if (device) device->SetPen(statdata.pens.FindColour(colour));
    SetBrush(statdata.brushes.FindColour(colour));
    FillRect(r);
}

// The pen is not stored, so there is no getter for it; without a device it is dropped.
void SDrawing::SetPen(SDrawPen* pen) {
    if (device) device->SetPen(pen);
}

void SDrawing::SetBrush(SDrawBrush* newBrush) {
    // Stored even when null or when there is no device; only a non-null brush reaches the device.
    brush = newBrush;
    if (brush && device) device->SetBrush(brush);
}

// Only the chosen slot is written, but the GC foreground is set whichever slot it was, so later
// lines and fills use this colour too.
void SDrawing::SetTextColour(int colour, bool alternative) {
    (alternative ? textAlt : textNormal) = colour;
    Display* display = CurrentDisplay();
    if (display && device && device->Get()) XSetForeground(display, device->Get(), Pixel(colour));
}

void SDrawing::SetFont(SDrawFont* newFont) {
    // Stored even when null, in which case CanDrawText refuses all text; only a non-null font
    // reaches the device.
    font = newFont;
    if (font && device) device->SetFont(font);
}

SDrawingAGG::~SDrawingAGG() = default;

}  // namespace context
}  // namespace gui
}  // namespace vexa
