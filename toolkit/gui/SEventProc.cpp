// SPDX-License-Identifier: MIT
// eventProc: one X event of a toolkit window becomes calls on its control.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstring>

#include "toolkit/globals.h"
#include "toolkit/gui/SControl.h"
#include "toolkit/gui/SCursor.h"
#include "toolkit/gui/SDisplay.h"
#include "toolkit/gui/SEventDelivery.h"
#include "toolkit/gui/SGlobals.h"
#include "toolkit/gui/SKeyTable.h"
#include "toolkit/gui/SToolTipPlacement.h"
#include "toolkit/gui/SXErrorScope.h"
#include "toolkit/gui/context/SInput.h"
#include "toolkit/gui/widgets/SToolTip.h"

namespace vexa {
namespace gui {

using namespace context;

namespace {

// Shared buffer that XLookupString in KeyEvent fills with the key's text; only the keysym it
// returns is used afterwards.
char keystring[20];

// Finds the control whose address the window carries in "_VIZADEV": one
// 32-bit item in the 32-bit build, two (low half first) in the 64-bit one.
SControl* ControlOf(Display* display, Window window) {
    // The property holds the control's address as 32-bit items. The 64-bit build splits it in two:
    // an address of 0x00007f123456789a is stored as 0x3456789a, then 0x7f12. Any failed read,
    // wrong format or wrong item count leaves the address at 0, so the caller gets null.
    Atom vizadev = XInternAtom(display, "_VIZADEV", False);
#if defined(__i386__)
    const long wanted = 1;
#else
    const long wanted = 2;
#endif
    // The window may already be destroyed on the server. The scope catches the resulting error, so
    // the read fails quietly instead of reaching the default handler.
    SXErrorScope scope(display);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    int status = XGetWindowProperty(display, window, vizadev, 0, wanted, False, AnyPropertyType,
                                    &type, &format, &items, &after, &value);
    std::uintptr_t address = 0;
    if (status == Success && !scope.Failed() && value && format == 32 &&
        items == static_cast<unsigned long>(wanted) && after == 0) {
        // Xlib hands format-32 data back as an array of long. The mask drops sign extension of the
        // low word on 64-bit.
        const long* words = reinterpret_cast<const long*>(value);
#if defined(__i386__)
        address = static_cast<std::uintptr_t>(words[0]);
#else
        address = (static_cast<std::uint64_t>(words[0]) & 0xffffffffu) |
                  (static_cast<std::uint64_t>(words[1]) << 32);
#endif
    }
    // XGetWindowProperty may allocate a value even when the checks above reject it, so it is freed
    // whatever the outcome.
    if (value) XFree(value);
    return reinterpret_cast<SControl*>(address);
}

// Both cursor helpers do nothing for a control without globals or a cursor.
void SetCursor(SControl* c) {
    if (c->globals && c->globals->cursor) c->globals->cursor->Set();
}

void FreeCursor(SControl* c) {
    if (c->globals && c->globals->cursor) c->globals->cursor->Free();
}

// Whether the pointer lies within the control's client rectangle, edges
// included.
bool PointerWithin(Display* display, SControl* c) {
    if (!c->window) return false;
    // Reads the pointer in root coordinates, then translates them into the control's own window,
    // so they can be tested against its client rectangle, whose origin is 0,0.
    Window root = DefaultRootWindow(display), rootReturn, child;
    int rootX, rootY, winX, winY;
    unsigned mask;
    if (!XQueryPointer(display, root, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask))
        return false;
    int x, y;
    XTranslateCoordinates(display, root, c->window, rootX, rootY, &x, &y, &child);
    return c->client.Contains(Point(x, y));
}

// While a control holds the mouse capture, key, release and motion events go to it rather than to
// the window they arrived on.
SControl* Target(SControl* control) {
    SControl* grabbing = SControl::capture.load();
    return grabbing ? grabbing : control;
}

// Returns 1 in every case, including when disabled or without input state.
int KeyEvent(Display*, SControl* control, XKeyEvent& e) {
    if (!control->Enabled()) return 1;
    SControl* target = Target(control);
    if (!target->input) return 1;
    bool pressed = e.type == KeyPress;
    KeySym keysym = NoSymbol;
    XLookupString(&e, keystring, sizeof keystring, &keysym, nullptr);
    int keyClass = 0;
    int key = KeyCodeFor(keysym, keyClass);
    bool* st = target->input->state;
    // Modifier keys only update the sticky state. Other keys read it: Shift is 1, Control 2, Alt
    // 4, so Shift+Alt gives 5.
    if (key == kKeyShift && keyClass == kKeyClassModifier) st[kShift] = pressed;
    if (key == kKeyControl && keyClass == kKeyClassModifier) st[kControl] = pressed;
    if (key == kKeyAlt && keyClass == kKeyClassModifier) st[kAlt] = pressed;
    int modifiers = (st[kShift] ? 1 : 0) | (st[kControl] ? 2 : 0) | (st[kAlt] ? 4 : 0);
    // Bindings fire on press only, and only the first binding with this key is sent. Its modifiers
    // are passed along, not matched.
    if (pressed) {
        for (const SKeyBinding& binding : target->keyBindings) {
            if (binding.key != key) continue;
            int words[3] = {0, key, modifiers};
            target->SendEvent(kEventKeyBinding, 4, 0, 0.0f, words, target, nullptr);
            break;
        }
    }
    target->KeyStateChanged(key, pressed, modifiers, keyClass);
    return 1;
}

int ButtonPressEvent(SControl* control, XButtonEvent& e) {
    SetCursor(control);
    if (!control->Enabled() || !control->input) return 1;
    bool* st = control->input->state;
    int change = -1;
    bool was = false;
    // A new press clears the other button flags, except that a middle press leaves left down. A
    // change is reported only when the button was not already down.
    switch (e.button) {
        case 1:
            was = st[kLeftDown];
            st[kMiddleDown] = false;
            st[kLeftDown] = true;
            st[kRightDown] = false;
            if (!was) change = kLeftDown;
            break;
        case 2:
            was = st[kMiddleDown];
            st[kRightDown] = false;
            st[kMiddleDown] = true;
            if (!was) change = kMiddleDown;
            break;
        case 3:
            was = st[kRightDown];
            st[kMiddleDown] = false;
            st[kRightDown] = true;
            if (!was) change = kRightDown;
            break;
        case 4:
        // Wheel buttons go to the parent only when both wheel-to-parent style bits are set. A
        // missing or disabled parent drops the event. Wheel events return 1 and skip double-click
        // tracking and capture.
        case 5: {
            SControl* wheel = control;
            const int both = kStyleWheelToParent1 | kStyleWheelToParent2;
            if ((control->style & both) == both) {
                if (!control->parent || !control->parent->Enabled()) return 1;
                wheel = control->parent;
            }
            if (!wheel->input) return 1;
            bool* ws = wheel->input->state;
            ws[kWheel] = true;
            ws[kLeftDown] = ws[kRightDown] = ws[kMiddleDown] = false;
            ws[kWheelUp] = e.button == 4;
            ws[kWheelDown] = e.button == 5;
            wheel->Modifiers(static_cast<int>(e.state));
            wheel->MouseStateChanged(ws, kWheel);
            wheel->MousePosition(e.x, e.y);
            return 1;
        }
        default:
            break;
    }

    SInput& in = *control->input;
    int doubleChange = -1;
    // X times are milliseconds, and the unsigned difference survives wrap-around. A press at 1300
    // after one at 1000 with the same button gives 300, which is at most 359, so it counts as a
    // double. A lastPressTime of 0 means no earlier press.
    bool isDouble = in.lastPressTime != 0 &&
                    static_cast<std::uint32_t>(e.time - static_cast<std::uint32_t>(in.lastPressTime)) <= 359 &&
                    static_cast<int>(e.button) == in.lastButton;
    if (isDouble) {
        switch (e.button) {
            case 1:
                was = st[kLeftDouble];
                st[kLeftDouble] = true;
                st[kRightDouble] = st[kMiddleDouble] = false;
                if (!was) doubleChange = kLeftDouble;
                break;
            case 2:
                was = st[kMiddleDouble];
                st[kMiddleDouble] = true;
                st[kLeftDouble] = st[kRightDouble] = false;
                if (!was) doubleChange = kMiddleDouble;
                break;
            case 3:
                was = st[kRightDouble];
                st[kRightDouble] = true;
                st[kLeftDouble] = st[kMiddleDouble] = false;
                if (!was) doubleChange = kRightDouble;
                break;
            default:
                break;
        }
    }
    in.lastPressTime = static_cast<int>(e.time);
    in.lastButton = static_cast<int>(e.button);

    st[kInside] = true;
    st[kEntered] = st[kLeft] = st[kReleased] = st[kWheel] = false;
    control->Modifiers(static_cast<int>(e.state));
    // A double click is reported instead of the single press, never both.
    if (doubleChange >= 0)
        control->MouseStateChanged(st, doubleChange);
    else if (change >= 0)
        control->MouseStateChanged(st, change);
    // Grab-style controls take the capture on the first press and report it as a separate state
    // change.
    if ((control->style & kStyleGrab) && !st[kCaptured]) {
        control->MouseSetCapture();
        control->MouseStateChanged(st, kCaptured);
    }
    control->MousePosition(e.x, e.y);
    return 0;
}

int ButtonReleaseEvent(SControl* control, XButtonEvent& e) {
    if (!control->Enabled()) return 1;
    SControl* target = Target(control);
    if (!target->input) return 1;
    bool* st = target->input->state;
    // The release is reported once until a later press clears kReleased. Whether it counts as
    // inside or left depends on kInside as set by the last crossing.
    bool was = st[kReleased];
    st[kReleased] = true;
    for (int entry : {kMoving, kLeftDown, kRightDown, kMiddleDown, kLeftDouble, kRightDouble,
                      kMiddleDouble, kWheel, kEntered})
        st[entry] = false;
    if (st[kInside]) {
        st[kLeft] = false;
        SetCursor(target);
    } else {
        st[kLeft] = true;
        FreeCursor(target);
    }
    target->Modifiers(static_cast<int>(e.state));
    if (!was) target->MouseStateChanged(st, kReleased);
    target->MousePosition(e.x, e.y);
    // Capture is released only after the release and position have been delivered to the capturing
    // control.
    if ((target->style & kStyleGrab) && st[kCaptured]) {
        target->MouseReleaseCapture();
        target->MouseStateChanged(st, kCaptured);
    }
    return 0;
}

int MotionEvent(SControl* control, XMotionEvent& e) {
    SetCursor(control);
    if (!control->Enabled()) return 1;
    SControl* target = Target(control);
    if (!target->input) return 1;
    bool* st = target->input->state;
    // Inside the control, only the first motion after entering, or after the movement flag was
    // cleared, is reported as a state change. Later motion reaches the control only through
    // MousePosition.
    if (st[kInside]) {
        bool report = st[kEntered] || !st[kMoving];
        st[kEntered] = false;
        st[kMoving] = true;
        st[kWheel] = false;
        target->Modifiers(static_cast<int>(e.state));
        if (report) target->MouseStateChanged(st, kMoving);
    } else {
        st[kEntered] = st[kMoving] = st[kWheel] = false;
        target->Modifiers(static_cast<int>(e.state));
    }
    target->MousePosition(e.x, e.y);
    return 0;
}

// Expects control->tooltip to be set; CrossingEvent checks it before calling.
void PlaceAndShowTooltip(Display* display, SControl* control) {
    SToolTipData* record = control->tooltip;
    SToolTip* tip = record->tooltip;
    // Cleared first so the tooltip never keeps a flip from its previous placement.
    if (tip) tip->flipped = false;
    Point origin;
    Window child;
    // The control's top-left corner in root coordinates, which PlaceTooltip uses with the monitor
    // bounds to pick the side.
    XTranslateCoordinates(display, control->window, DefaultRootWindow(display), 0, 0, &origin.x,
                          &origin.y, &child);
    bool flipped = false;
    Point at = PlaceTooltip(record->direction, control->rect.Width(), control->rect.Height(),
                            record->TextWidth(), record->TextHeight(), origin, Monitors().bounds,
                            record->offset, record->flippedOffset, flipped);
    if (tip) tip->flipped = flipped;
    control->ShowTooltip(at);
}

int CrossingEvent(Display* display, SControl* control, XCrossingEvent& e) {
    bool enter = e.type == EnterNotify;
    if (enter)
        SetCursor(control);
    else
        FreeCursor(control);
    // The cursor is still switched above, but crossings are otherwise ignored while any control
    // holds the capture.
    if (!control->Enabled() || SControl::capture.load() || !control->input) return 1;
    bool* st = control->input->state;
    int change = -1;
    bool tooltipOn = control->tooltip && (control->state.load() & kStateTooltip);
    if (enter) {
        bool was = st[kEntered];
        st[kInside] = st[kEntered] = true;
        st[kLeft] = false;
        if (!was) change = kEntered;
        if (tooltipOn) PlaceAndShowTooltip(display, control);
    } else {
        bool was = st[kLeft];
        st[kEntered] = st[kInside] = false;
        st[kLeft] = true;
        if (!was) change = kLeft;
        if (tooltipOn) control->HideTooltip();
    }
    // Leaving or entering without capture forgets buttons held down, so no drag continues past the
    // edge.
    if (!st[kCaptured])
        for (int entry : {kLeftDown, kRightDown, kMiddleDown, kLeftDouble, kRightDouble, kMiddleDouble})
            st[entry] = false;
    st[kWheel] = false;
    control->Modifiers(static_cast<int>(e.state));
    if (change >= 0) control->MouseStateChanged(st, change);
    control->MousePosition(e.x, e.y);
    // Outlines depend on hover state, so they are redrawn on every crossing.
    if (control->style & kStyleOutlineOnHover) control->RefreshOutlines();
    return 0;
}

int ClientMessageEvent(Display* display, SControl* control, XClientMessageEvent& e) {
    char* name = XGetAtomName(display, e.message_type);
    if (!name) return 0;
    int result = 0;
    // Each paint request runs with the display locked and is flushed before unlocking, so its
    // drawing requests go out together. Handled requests return 1.
    auto painting = [&](auto paint) {
        XLockDisplay(display);
        paint();
        XFlush(display);
        XUnlockDisplay(display);
        result = 1;
    };
    if (!std::strcmp(name, "WM_PAINT_REGION")) {
        // The second data item carries the address of a region record.
        painting([&] { control->DrawRegion(reinterpret_cast<SDrawRegion*>(e.data.l[1])); });
    } else if (!std::strcmp(name, "WM_PAINT_AREA")) {
        painting([&] { control->DrawArea(static_cast<unsigned>(e.data.l[1])); });
    } else if (!std::strcmp(name, "WM_PAINT_OUTLINES")) {
        painting([&] {
            control->DrawOutlines(Rectangle(0, 0, control->rect.Width(), control->rect.Height()));
        });
    } else if (!std::strcmp(name, "WM_MENU_ENTERED") || !std::strcmp(name, "WM_MENU_LEFT")) {
        result = 1;
    } else if (!std::strcmp(name, "WM_PROTOCOLS")) {
        // The window manager's protocol message closes a top-level dialog not placed on the root.
        // Otherwise it stops a managed control. Neither case returns 0.
        if ((control->style & kStyleTopLevel) && !(control->style & kStyleOnRoot)) {
            control->CloseDialog();
            result = 1;
        } else if (control->style & kStyleManaged) {
            control->Stop();
            result = 1;
        }
    }
    // XGetAtomName's string is always freed, whichever branch matched.
    XFree(name);
    return result;
}

}  // namespace

// Returns 0 for events it ignores or passes on, and 1 for those it fully handles, as the helpers
// return.
int SControl::eventProc(XEvent* e) {
    Display* display = CurrentDisplay();
    if (!e || !display) return 0;
    XInternAtom(display, "_VIZADEV", False);
    if (!e->xany.window) return 0;
    // One event at a time, and no control destroyed while its event is
    // being dispatched.
    delivery::Hold dispatching;
    // Checked under the hold, so a window cannot be unlisted, and its control destroyed, between
    // this check and the dispatch.
    if (!delivery::IsLive(display, e->xany.window)) return 0;
    SControl* control = ControlOf(display, e->xany.window);
    if (!control) return 0;

    switch (e->type) {
        case KeyPress:
        case KeyRelease:
            return KeyEvent(display, control, e->xkey);
        case ButtonPress:
            return ButtonPressEvent(control, e->xbutton);
        case ButtonRelease:
            return ButtonReleaseEvent(control, e->xbutton);
        case MotionNotify:
            return MotionEvent(control, e->xmotion);
        case EnterNotify:
        case LeaveNotify:
            return CrossingEvent(display, control, e->xcrossing);
        case FocusIn:
            control->Focussing(true);
            if (PointerWithin(display, control)) SetCursor(control);
            return 0;
        case FocusOut:
            // A top-level window losing focus gives up any capture and, by style, closes its menu
            // before the focus change is reported.
            if (control->style & kStyleTopLevel) {
                if (control->input && control->input->state[kCaptured]) {
                    control->MouseReleaseCapture();
                    control->MouseStateChanged(control->input->state, kCaptured);
                }
                if (control->style & kStyleFocusClosesMenu) control->CloseMenu();
            }
            control->Focussing(false);
            return 0;
        case Expose:
            if (control->IsVisible()) {
                XLockDisplay(display);
                XEvent later;
                // Drops the further Expose events already queued for this window, since one full
                // redraw of the client area covers them all.
                while (XCheckTypedWindowEvent(display, control->window, Expose, &later)) {
                }
                control->Draw(control->client);
                XFlush(display);
                XUnlockDisplay(display);
            }
            return 0;
        case UnmapNotify:
            if (control->globals && control->parent && PointerWithin(display, control->parent))
                SetCursor(control);
            control->state &= ~kStateVisible;
            return 0;
        case MapNotify:
            if (control->globals && PointerWithin(display, control)) SetCursor(control);
            control->state |= kStateVisible;
            return 0;
        case ConfigureNotify: {
            // Collapses queued ConfigureNotify events for the window into the latest one, written
            // over *e. A window at x 10 with width 200 gets a rect from 10 to 210 and a client
            // rect from 0 to 200.
            while (XCheckTypedWindowEvent(display, e->xconfigure.window, ConfigureNotify, e)) {
            }
            const XConfigureEvent& c = e->xconfigure;
            control->rect = Rectangle(c.x, c.y, c.x + c.width, c.y + c.height);
            control->client = Rectangle(0, 0, c.width, c.height);
            return 0;
        }
        case ClientMessage:
            return ClientMessageEvent(display, control, e->xclient);
        case MappingNotify:
            // Keyboard and modifier remaps refresh Xlib's tables so that XLookupString in KeyEvent
            // sees the new mapping.
            if (e->xmapping.request == MappingModifier || e->xmapping.request == MappingKeyboard) {
                XRefreshKeyboardMapping(&e->xmapping);
                return 1;
            }
            return 0;
        case NoExpose:
            return 1;
        default:
            return 0;
    }
}

}  // namespace gui
}  // namespace vexa
