// SPDX-License-Identifier: MIT
// The button's values and the commands it sends for each type on every
// pointer event, its hover outlines, the drawing of text or image states, and
// the on and off images with their memory devices.
#include "toolkit/gui/widgets/SButton.h"

#include <X11/Xlib.h>

#include "toolkit/globals.h"
#include "toolkit/gui/context/SColour.h"
#include "toolkit/gui/context/SDrawing.h"
#include "toolkit/gui/context/SInput.h"

namespace vexa {
namespace gui {

// The button's style always gains kStyleOutlineOnHover, whatever style the caller passes, and the
// active label colour starts as white until SetLabelColours or SetLabelColourActive changes it.
SButton<false>::SButton(SGlobals* globals, SControl* parent, unsigned id, const char* name, int style,
                        int x, int y, int w, int h, int hostWindow, bool flag)
    : SLabel<false>(globals, parent, id, name, style, x, y, w, h, hostWindow, flag),
      labelColourActive(SCOL(255, 255, 255)) {
    this->style |= kStyleOutlineOnHover;
}

SButton<false>::~SButton() {
    // Retire runs before the images go, so the image devices are deleted only after it.
    Retire();
    DestroyImages();
}

void SButton<false>::SetLabelColours(int normal, int disabled) {
    // The active colour is overwritten with the normal one here, so a distinct active colour has
    // to be set with SetLabelColourActive after this call.
    SLabel<false>::SetLabelColours(normal, disabled);
    labelColourActive = normal;
}

int SButton<false>::GetLabelColour() {
    // A disabled button always uses the disabled colour; the active colour is used only for a
    // value of exactly 1, so a value of 2 or -1 shows the normal colour.
    if (!Enabled()) return labelColourDisabled;
    return value == 1 ? labelColourActive : labelColour;
}

void SButton<false>::SetLabelAlternative(const char* text, bool use) {
    // The text may be our own alternative label's buffer.
    Text fresh;
    if (text) fresh.Append(text);
    labelAlternative = fresh;
    useAlternative = use;
}

bool SButton<false>::SetValue(int v, bool notify) {
    // An unchanged value neither redraws nor sends anything. Any non-zero value, negative
    // included, switches the drawing mode on, and the command carries the new value itself.
    if (v == value) return false;
    value = v;
    SetDrawingMode(v != 0);
    Refresh();
    if (notify) SendCommand(this, v);
    return true;
}

void SButton<false>::Toggle() {
    // Turning off sends an event only when one of the two notify-off bits is set. A menu button
    // that is off first either closes an open or missing menu, clearing the guard, or opens the
    // menu and goes on with an event.
    if (value != 0) {
        if (type & kButtonMenu) CloseMenu();
        SetValue(0, (type & (kButtonNotifyOff | kButtonNotifyOff2)) != 0);
        return;
    }
    if (!(type & kButtonMenu)) {
        SetValue(1, true);
        return;
    }
    if (!menu || menuOpen) {
        reopenGuard = false;
        if (menu) menu->Hide();
        CloseMenu();
        return;
    }
    // The menu opens under the lower-left corner: with a client 20 pixels high, the point (0, 20)
    // is converted to screen coordinates.
    Point below(0, client.Height());
    GetClient2Screen(below);
    ShowMenu(below);
    SetValue(1, true);
}

void SButton<false>::Reset() {
    SetValue(0, true);
    // The guard is set after the button is off, so PressMenu treats the next left press only as
    // the one that closed the menu.
    reopenGuard = true;
}

void SButton<false>::TrackPointer(bool* state) {
    bool inside = false;
    if (Display* display = CurrentDisplay()) {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned mask = 0;
        // When there is no display or the query fails, the pointer counts as outside. The root
        // coordinates become client coordinates in place, and the edges count: with a client 50
        // wide, x from 0 to 50 is inside.
        if (XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y,
                          &mask)) {
            GetScreen2Client(&rootX, &rootY);
            inside = rootX >= 0 && rootY >= 0 && rootX <= client.Width() && rootY <= client.Height();
        }
    }
    hovering = inside;
    if (state) state[context::kInside] = inside;
}

void SButton<false>::Flash(int value2, bool* state) {
    SetDrawingMode(true);
    Refresh();
    SendCommand(this, value2);
    // The value is cleared directly rather than through SetValue, so no off event follows the
    // command.
    value = 0;
    SetDrawingMode(false);
    Refresh();
    TrackPointer(state);
    RefreshOutlines();
}

void SButton<false>::PressMenu() {
    if (value != 0 || reopenGuard)
        reopenGuard = false;
    else
        Toggle();
}

// Codes follow the SMouseEntry indices: 0 entered, 1 moving, 2 left, 3 to 5 left, right and middle
// presses, 6 released, 7 to 9 the double clicks.
void SButton<false>::MouseStateChanged(bool* state, int code) {
    // The control's own handling, not the label's: a button sends its
    // events itself.
    SWindow::MouseStateChanged(state, code);
    if (!mouseHandling) return;
    const bool menuButton = (type & kButtonMenu) != 0;
    const bool push = (type & kButtonPush) != 0;
    switch (code) {
    case 0:
        hovering = true;
        RefreshOutlines();
        break;
    case 1:
        if (!hovering) {
            hovering = true;
            RefreshOutlines();
        }
        reopenGuard = false;
        break;
    case 2:
        // A momentary button that is on goes off when the pointer leaves or the button is
        // released.
        if ((type & kButtonMomentary) && value == 1) Toggle();
        hovering = false;
        RefreshOutlines();
        reopenGuard = false;
        break;
    case 3:
    case 7:
        hovering = true;
        if (push) {
            // A push button is always off here, so Toggle sends 1; it is then put back to 0
            // without an event.
            Toggle();
            value = 0;
            SetDrawingMode(false);
            TrackPointer(state);
            Refresh();
        } else if (menuButton) {
            PressMenu();
        } else if (!(type & kButtonNoLeftToggle)) {
            Toggle();
        }
        break;
    case 4:
    case 8:
        if (menuButton) PressMenu();
        hovering = true;
        if (push) Flash(kPressRight, state);
        break;
    case 5:
    case 9:
        // A middle press on a menu button closes the menu and turns it off with an event, leaving
        // the hover state unchanged.
        if (menuButton) {
            CloseMenu();
            SetValue(0, true);
            break;
        }
        hovering = true;
        if (push) Flash(kPressMiddle, state);
        break;
    case 6:
        if ((type & kButtonMomentary) && value == 1) Toggle();
        TrackPointer(state);
        RefreshOutlines();
        // Once a menu button is off, a release drops the guard so the next press opens the menu
        // again.
        if (menuButton && value == 0) reopenGuard = false;
        break;
    default:
        break;
    }
}

void SButton<false>::ClearState() {
    CloseTip();
    if (style & kStyleGrab) MouseReleaseCapture();
    if (input) input->Reset();
    MouseTracker(false);
    hovering = false;
    // A momentary value is cleared directly, so no off event is sent; the whole box is then
    // redrawn.
    if (type & kButtonMomentary) value = 0;
    Draw(Box());
}

void SButton<false>::Draw(const Rectangle&) {
    if (!drawing) return;
    const Rectangle box = Box();
    if (type & kButtonImage) {
        // An image button with no device for its state draws only its outlines. The on image is
        // used for any non-zero value.
        if (context::SDrawMemoryDevice* device = value != 0 ? deviceOn : deviceOff)
            drawing->DrawMemory(device, Point(0, 0), box);
    } else {
        SetBackgroundColour(value > 0);
        if (style & kStyleRounded) {
            drawing->DrawBackground(box, true);
            FillRounded(box);
        } else {
            drawing->DrawBackground(box, false);
        }
        DrawLabel();
    }
    // Outlines come last so they lie over the background and the label.
    DrawOutlines(box);
}

void SButton<false>::DrawLabel() {
    if (lines.empty() || !font || !drawing) return;
    drawing->SetFont(font);
    drawing->SetTextColour(GetLabelColour(), value > 0);
    // The alternative text fills the whole box instead of the wrapped lines.
    if (value == 1 && useAlternative)
        DrawLine(labelAlternative, Box());
    else
        DrawLines();
}

void SButton<false>::DrawOutlines(const Rectangle& box) {
    if (!drawing) return;
    int colour;
    // Highlight outranks hover, and hover outranks the outline style. Without any of them, the
    // parent's background colour paints over the outline.
    if (highlighted)
        colour = highlightColour;
    else if (hovering)
        colour = value < 1 ? hoverColourOff : hoverColourOn;
    else if (style & kStyleOutline)
        colour = drawing->GetFrameColour(Enabled(), value > 0);
    else
        colour = drawing->GetParentBackgroundColour();
    ApplyPen(colour);
    Outline(box);
}

void SButton<false>::DestroyImages() {
    // Devices first: they draw on the images' pixmaps.
    delete deviceOff;
    delete deviceOn;
    deviceOff = deviceOn = nullptr;
    // When both states share one bitmap, it is deleted only once.
    if (imageOn != imageOff) delete imageOn;
    delete imageOff;
    imageOff = imageOn = nullptr;
}

void SButton<false>::SetBitmaps(void* offXpm, void* onXpm, int width, int height) {
    DestroyImages();
    if (offXpm && onXpm) {
        imageOff = new context::SDrawBitmap(offXpm, width, height, false);
        imageOn = new context::SDrawBitmap(onXpm, width, height, false);
    }
    // If either XPM pointer is null, both images stay null, and the call below clears the image
    // bit.
    SetBitmaps(imageOff, imageOn);
}

void SButton<false>::SetBitmaps(context::SDrawBitmap* off, context::SDrawBitmap* on) {
    // Images handed back in are ours already and must survive the swap.
    delete deviceOff;
    delete deviceOn;
    deviceOff = deviceOn = nullptr;
    // An old image is kept when it is handed in again, and the image shared by both states is
    // deleted once.
    if (imageOff != off && imageOff != on) delete imageOff;
    if (imageOn != off && imageOn != on && imageOn != imageOff) delete imageOn;
    imageOff = off;
    imageOn = on;
    if (off && on && off->GetPixmap() && on->GetPixmap()) {
        type |= kButtonImage;
        context::SDrawDevice* parentDevice = drawing ? drawing->GetDevice() : nullptr;
        deviceOff = new context::SDrawMemoryDevice(parentDevice, off);
        deviceOn = new context::SDrawMemoryDevice(parentDevice, on);
        return;
    }
    // Even when this fails, the images passed in now belong to the button and are deleted here.
    type &= ~kButtonImage;
    DestroyImages();
}

}  // namespace gui
}  // namespace vexa
