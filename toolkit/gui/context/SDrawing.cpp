#include "toolkit/gui/context/SDrawing.h"

#include "host/globals.h"
#include "toolkit/gui/SControl.h"

namespace vexa {
namespace gui {

int SCOL(int r, int g, int b) {
    Display* display = CurrentDisplay();
    if (!display) return 0;
    XColor colour{};
    colour.red = static_cast<unsigned short>(r << 8);
    colour.green = static_cast<unsigned short>(g << 8);
    colour.blue = static_cast<unsigned short>(b << 8);
    colour.flags = 1;
    XAllocColor(display, XDefaultColormap(display, 0), &colour);
    return static_cast<int>(colour.pixel);
}

namespace context {

SDrawDevice::SDrawDevice(Drawable drawable) : drawable(drawable) {
    if (Display* display = CurrentDisplay()) gc = XCreateGC(display, drawable, 0, nullptr);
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
    if (!pen || !gc || !display) return;
    XSetLineAttributes(display, gc, static_cast<unsigned>(pen->width),
                       pen->dashed ? LineOnOffDash : LineSolid, CapNotLast, JoinRound);
    XSetForeground(display, gc, static_cast<unsigned long>(static_cast<unsigned>(pen->colour)));
}

void SDrawDevice::SetBrush(SDrawBrush* brush) {
    Display* display = CurrentDisplay();
    if (!brush || !gc || !display) return;
    XSetForeground(display, gc, static_cast<unsigned long>(static_cast<unsigned>(brush->Effective())));
}

SDrawing::SDrawing(SControl* control, SGlobals* globals) : control(control), globals(globals) {}

SDrawing::~SDrawing() {
    CleanDrawing();
}

void SDrawing::InitDrawing(SControl* newControl, SDrawing*) {
    CleanDrawing();
    control = newControl;
    if (control && control->window) device = new SDrawDevice(control->window);
}

void SDrawing::CleanDrawing() {
    delete device;
    device = nullptr;
}

void SDrawing::SetColours(int bg, int bgAlt, int parentBg, int fg, int fgAlt, int text, int textA) {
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

void SDrawing::SetBackgroundColour(bool alternative) {
    background = alternative ? backgroundAlt : backgroundNormal;
}

void SDrawing::SetBackground(int pixel, bool alternative) {
    (alternative ? backgroundAlt : backgroundNormal) = pixel;
    SetBackgroundColour(alternative);
}

void SDrawing::SetForegroundColour(bool alternative) {
    foreground = alternative ? foregroundAlt : foregroundNormal;
    Display* display = CurrentDisplay();
    if (device && device->Get() && display)
        XSetForeground(display, device->Get(), static_cast<unsigned long>(static_cast<unsigned>(foreground)));
}

int SDrawing::GetFrameColour(bool a, bool b) const {
    if (!a) return frame2;
    return b ? frame3 : frame1;
}

void SDrawing::SetFrameColour(int c1, int c3, int c2) {
    frame1 = c1;
    frame3 = c3;
    frame2 = c2;
}

void SDrawing::DrawBackground(const Rectangle& r, bool parent) {
    if (!globals) return;
    SDrawBrush fill(parent ? parentBackground : background, -1);
    SetBrush(&fill);
    FillRect(r);
    brush = nullptr;
}

void SDrawing::DrawRect(int x1, int y1, int x2, int y2) {
    Display* display = CurrentDisplay();
    if (!device || !device->Get() || !display) return;
    XDrawRectangle(display, device->GetDrawable(), device->Get(), x1, y1,
                   static_cast<unsigned>(x2 - x1 - 1), static_cast<unsigned>(y2 - y1 - 1));
}

void SDrawing::FillRect(int x1, int y1, int x2, int y2) {
    Display* display = CurrentDisplay();
    if (!device || !device->Get() || !display) return;
    XFillRectangle(display, device->GetDrawable(), device->Get(), x1, y1,
                   static_cast<unsigned>(x2 - x1), static_cast<unsigned>(y2 - y1));
}

void SDrawing::SetPen(SDrawPen* pen) {
    if (device) device->SetPen(pen);
}

void SDrawing::SetBrush(SDrawBrush* newBrush) {
    brush = newBrush;
    if (brush && device) device->SetBrush(brush);
}

void SDrawing::SetTextColour(int colour, bool alternative) {
    (alternative ? textAlt : textNormal) = colour;
    Display* display = CurrentDisplay();
    if (device && device->Get() && display)
        XSetForeground(display, device->Get(), static_cast<unsigned long>(static_cast<unsigned>(colour)));
}

}  // namespace context
}  // namespace gui
}  // namespace vexa
