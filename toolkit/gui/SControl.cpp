// SPDX-License-Identifier: MIT
// Creation, lifetime, geometry and focus of a control's X window.
#include "toolkit/gui/SControl.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstring>

#include "toolkit/globals.h"
#include "toolkit/gui/SDisplay.h"
#include "toolkit/gui/SEventDelivery.h"
#include "toolkit/gui/SGlobals.h"
#include "toolkit/gui/SXErrorScope.h"
#include "toolkit/gui/context/SDrawing.h"
#include "toolkit/gui/context/SInput.h"
#include "toolkit/gui/widgets/SToolTip.h"
#include "toolkit/threading/STimer.h"
#include "toolkit/threading/STimerIdle.h"

namespace vexa {
namespace gui {

std::atomic<SControl*> SControl::capture{nullptr};
Atom wm_change = 0;

// Creates no window, so window stays 0 and the X operations below return early until Create is
// called.
SControl::SControl() = default;

// Create is virtual, but a call made from a constructor runs SControl::Create itself, never a
// derived override. Its bool result is dropped here; a failed creation shows only as window
// staying 0.
SControl::SControl(SGlobals* globals, SControl* parent, unsigned id, const char* name, int style,
                   int x, int y, int w, int h, int hostWindow, bool flag) {
    Create(globals, parent, id, name, style, x, y, w, h, hostWindow, flag);
}

// Runs after the derived parts are gone, so the virtual calls that Destroy makes through CleanUp
// resolve to SControl's own versions. Derived destructors call Retire first for that reason.
SControl::~SControl() {
    Destroy();
}

namespace {

// Interned with only_if_exists True: if no client has created WM_DELETE_WINDOW, deleteAtom stays
// None and no protocol is set.
void SetDeleteProtocol(Display* display, Window window, Atom& deleteAtom) {
    deleteAtom = XInternAtom(display, "WM_DELETE_WINDOW", True);
    if (deleteAtom != None) XSetWMProtocols(display, window, &deleteAtom, 1);
}

// Asks the window managers we know of for an undecorated window, each only
// if its atom exists (i.e. such a manager has been running).
void RequestNoDecorations(Display* display, Window window) {
    Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", True);
    if (motif != None) {
        long hints[4] = {2, 0, 0, 0};  // flags: decorations; decorations: none
        XChangeProperty(display, window, motif, motif, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(hints), 4);
    }
    Atom win = XInternAtom(display, "_WIN_HINTS", True);
    if (win != None) {
        long value = 0;
        XChangeProperty(display, window, win, win, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&value), 1);
    }
    Atom kwm = XInternAtom(display, "KWM_WIN_DECORATION", True);
    if (kwm != None) {
        long value = 2;
        XChangeProperty(display, window, kwm, kwm, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&value), 1);
    }
    // Two window types are listed, the KDE override type first. Both are interned with
    // only_if_exists False, so they are created on the server when missing.
    Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", True);
    if (type != None) {
        long types[2] = {
            static_cast<long>(XInternAtom(display, "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", False)),
            static_cast<long>(XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False))};
        XChangeProperty(display, window, type, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(types), 2);
    }
}

}  // namespace

// Chooses one of three window kinds by style, with Managed taking precedence over TopLevel, and a
// plain child otherwise. It then registers the window for delivery, sets the manager hints,
// publishes this control's address and builds the contexts. It returns false only when there is no
// display or XCreateWindow gives 0; the fields are set by then either way. The last argument is
// ignored.
bool SControl::Create(SGlobals* newGlobals, SControl* newParent, unsigned newId,
                      const char* newName, int newStyle, int x, int y, int w, int h,
                      int hostWindow, bool) {
    globals = newGlobals;
    parent = newParent;
    style = newStyle;
    id = newId;
    // Setting the bit lets the Hide at the end run its unmap and clear it, so every created
    // control starts hidden.
    state |= kStateVisible;
    name = data::datastring<32, char>();
    if (newName) name.Append(newName);

    // rect holds left, top, right, bottom in the parent's coordinates. For example x=10, y=20,
    // w=100, h=50 gives (10,20,110,70), and client gives (0,0,100,50).
    rect = Rectangle(x, y, x + w, y + h);
    client = Rectangle(0, 0, w, h);
    mouseHandling = true;
    closing = false;
    cleanedUp = false;
    enableOverride = false;
    previousFocus = 0;

    // Every X call goes to the host's display once AdoptHostDisplay took one, else to our own
    // connection.
    Display* display = CurrentDisplay();
    if (!display) return false;
    Window root = DefaultRootWindow(display);

    XSetWindowAttributes attributes{};
    attributes.event_mask = kControlEventMask;
    // A framed window gets a 3-pixel border and is left to the window manager. Every other window
    // is override-redirect and later asks for no decorations.
    unsigned border = (style & kStyleFramed) ? 3 : 0;
    bool decorated = (style & kStyleFramed) != 0;
    // X rejects a zero width or height, so each is clamped to at least 1. rect and client keep the
    // values as given.
    unsigned width = static_cast<unsigned>(w > 0 ? w : 1);
    unsigned height = static_cast<unsigned>(h > 0 ? h : 1);

    // A managed window always hangs off the root, whatever the parent or host window.
    if (style & kStyleManaged) {
        parentWindow = root;
        attributes.override_redirect = !decorated;
        attributes.save_under = True;
        window = XCreateWindow(display, parentWindow, x, y, width, height, border, CopyFromParent,
                               CopyFromParent, CopyFromParent,
                               CWOverrideRedirect | CWSaveUnder | CWEventMask, &attributes);
        SetDeleteProtocol(display, window, deleteAtom);
    } else if (style & kStyleTopLevel) {
        // The parent is chosen in this order: the root when OnRoot is set, then the parent
        // control's window, then the host's window, then the root.
        if (style & kStyleOnRoot)
            parentWindow = root;
        else if (parent && parent->window)
            parentWindow = parent->window;
        else
            parentWindow = hostWindow ? static_cast<Window>(hostWindow) : root;
        attributes.do_not_propagate_mask = 0x200f;
        attributes.override_redirect = !decorated;
        attributes.save_under = True;
        int screen = DefaultScreen(display);
        window = XCreateWindow(display, parentWindow, x, y, width, height, border,
                               DefaultDepth(display, screen), InputOutput,
                               DefaultVisual(display, screen),
                               CWDontPropagate | CWOverrideRedirect | CWSaveUnder | CWEventMask,
                               &attributes);
        // This replaces the event mask given at creation: only FullInput windows keep the full
        // control mask.
        XSelectInput(display, window, (style & kStyleFullInput) ? kControlEventMask : 0x228000);
        SetDeleteProtocol(display, window, deleteAtom);
    } else {
        XFlush(display);
        if (parent && parent->window)
            parentWindow = parent->window;
        else
            parentWindow = hostWindow ? static_cast<Window>(hostWindow) : root;
        // A child window is always override-redirect and gets no delete protocol, so no window
        // manager can close it.
        attributes.override_redirect = True;
        window = XCreateWindow(display, parentWindow, x, y, width, height, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask,
                               &attributes);
    }
    // On failure the control has no contexts, and no delivery entry is registered.
    if (!window) return false;
    // Registration comes before any property is set. DestroyWindow undoes it with WindowGone
    // before the window itself goes.
    delivery::WindowAdded(display, window);

    if (style & (kStyleManaged | kStyleTopLevel)) {
        SetNameProperties(name.Data());
        // Equal size, minimum and maximum ask the window manager to keep the window at exactly w
        // by h.
        if (!(style & kStyleNoSizeHints)) {
            XSizeHints hints{};
            hints.flags = PSize | PMinSize | PMaxSize | PResizeInc;  // 0x78
            hints.width = hints.min_width = hints.max_width = w;
            hints.height = hints.min_height = hints.max_height = h;
            hints.width_inc = hints.height_inc = 0;
            XSetWMNormalHints(display, window, &hints);
        }
    }
    // Also applied to child windows, which override-redirect already keeps from the manager.
    if (!decorated) RequestNoDecorations(display, window);
    PublishAddress();

    CreateContexts();
    // Callers must call Show to map the window.
    Hide();
    return true;
}

// Sets both the legacy name and icon name and the WM_NAME and WM_ICON_NAME text properties. A null
// text gives empty names.
void SControl::SetNameProperties(const char* text) {
    Display* display = CurrentDisplay();
    if (!display || !window) return;
    const char* value = text ? text : "";
    XStoreName(display, window, value);
    XSetIconName(display, window, value);
    XTextProperty property;
    property.value = reinterpret_cast<unsigned char*>(const_cast<char*>(value));
    // Typed STRING, so that window managers and X tools can read it (atom
    // 39 would be WM_NAME itself, an encoding nobody converts).
    property.encoding = XA_STRING;
    property.format = 8;
    // Counts bytes without the terminator, as a STRING property expects.
    property.nitems = std::strlen(value);
    XSetWMName(display, window, &property);
    XSetWMIconName(display, window, &property);
}

// Hosts find the control behind a window through "_VIZADEV". A 32-bit build
// also names eventProc in "_XEventProc" for hosts that forward events. A
// 64-bit address does not fit that property's one 32-bit item, and a host
// calling a cut address would crash, so the 64-bit build leaves it out and
// stores "_VIZADEV" as two 32-bit items, low half first.
void SControl::PublishAddress() {
    Display* display = CurrentDisplay();
    Atom vizadev = XInternAtom(display, "_VIZADEV", False);
    // In the 64-bit build an address such as 0x00007f1234567890 is stored as the items
    // {0x34567890, 0x7f12}.
    std::uintptr_t address = reinterpret_cast<std::uintptr_t>(this);
#if defined(__i386__)
    long item = static_cast<long>(address);
    XChangeProperty(display, window, vizadev, vizadev, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&item), 1);
    Atom proc = XInternAtom(display, "_XEventProc", False);
    long function = static_cast<long>(reinterpret_cast<std::uintptr_t>(&SControl::eventProc));
    XChangeProperty(display, window, proc, proc, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&function), 1);
#else
    long items[2] = {static_cast<long>(address & 0xffffffffu),
                     static_cast<long>(static_cast<std::uint64_t>(address) >> 32)};
    XChangeProperty(display, window, vizadev, vizadev, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(items), 2);
#endif
}

// Replaces any contexts that already exist, so it can be called again. The drawing context is tied
// to this control and its globals.
void SControl::CreateContexts() {
    delete drawing;
    drawing = new context::SDrawing(this, globals);
    delete input;
    input = new context::SInput;
}

// Only marks the control as closing. Resources are released in CleanUp.
void SControl::CleanRessources() {
    closing = true;
}

void SControl::PrepareCleanUp() {
    if (window) Hide();
}

// The cleanedUp flag makes repeated calls harmless. input is deleted last because the grab release
// above reads its captured state.
void SControl::CleanUp() {
    if (cleanedUp) return;
    closing = true;
    PrepareCleanUp();
    delete idleTimer;
    idleTimer = nullptr;
    StopTimer(true);
    if ((style & kStyleGrab) && input) {
        if (input->state[context::kCaptured]) {
            if (Display* display = CurrentDisplay()) XUngrabPointer(display, CurrentTime);
        }
        input->Reset();
    }
    delete tooltip;
    tooltip = nullptr;
    delete drawing;
    drawing = nullptr;
    delete input;
    input = nullptr;
    cleanedUp = true;
}

// The window is taken out of delivery before the destroy request, so no later event of it is
// dispatched to this control. XSync makes any error arrive while the scope is active.
bool SControl::DestroyWindow() {
    if (!window) return false;
    if (Display* display = CurrentDisplay()) {
        delivery::WindowGone(display, window);
        // A host may destroy its window, and with it ours, just before our
        // own request reaches the server. That error must not reach the
        // process-wide handler, which by default ends the process: it is
        // waited for here, under our handler, which reports it.
        SXErrorScope scope(display);
        XDestroyWindow(display, window);
        XSync(display, False);
    }
    // Zeroed even without a display, so a second call returns false.
    window = 0;
    return true;
}

// Taking the dispatch lock makes this wait for a dispatch in progress. The window itself stays
// until Destroy destroys it.
void SControl::Retire() {
    closing = true;
    if (!window) return;
    delivery::Hold dispatching;
    delivery::WindowGone(CurrentDisplay(), window);
}

void SControl::Destroy() {
    Display* display = CurrentDisplay();
    // Kept because DestroyWindow zeroes window before WindowRemoved needs it.
    Window destroyedWindow = window;
    bool destroyed;
    {
        // No event of this control may be in dispatch while it goes.
        delivery::Hold dispatching;
        closing = true;
        CleanUp();
        SControl* self = this;
        // Clears the grab holder only when it is this control, so another control's capture
        // survives.
        capture.compare_exchange_strong(self, nullptr);
        destroyed = DestroyWindow();
    }
    // Outside the dispatch lock: this may stop and join the delivery thread,
    // which may be waiting for that lock.
    if (destroyed) delivery::WindowRemoved(display, destroyedWindow);
}

// Hides, reparents and shows again only when it was visible. A zero window means the root. rect's
// left and top become the position in the new parent.
void SControl::Reparent(int newWindow) {
    Display* display = CurrentDisplay();
    if (!display || !window) return;
    bool visible = IsVisible();
    Hide();
    Window target = newWindow ? static_cast<Window>(newWindow) : DefaultRootWindow(display);
    parentWindow = target;
    XReparentWindow(display, window, target, rect.left, rect.top);
    if (visible) Show();
}

// all_event_masks is the union of every client's selection on that window, so this control may
// receive more events than it selected before.
void SControl::Inherit(int other) {
    Display* display = CurrentDisplay();
    if (!display || !window || !other) return;
    XWindowAttributes from;
    if (!XGetWindowAttributes(display, static_cast<Window>(other), &from)) return;
    XSetWindowAttributes to{};
    to.override_redirect = from.override_redirect;
    to.save_under = from.save_under;
    to.event_mask = from.all_event_masks;
    to.do_not_propagate_mask = from.do_not_propagate_mask;
    XChangeWindowAttributes(display, window, CWOverrideRedirect | CWSaveUnder | CWEventMask | CWDontPropagate, &to);
}

void SControl::Enable(bool on) {
    if (on)
        state |= kStateEnabled;
    else
        state &= ~kStateEnabled;
    Refresh();
}

// The control's own bit comes first: enableOverride cannot enable a control whose bit is clear.
// For example, with the own bit set, a disabled parent and no override, the result is false.
bool SControl::Enabled() const {
    if (!(state.load() & kStateEnabled)) return false;
    return !parent || parent->Enabled() || enableOverride;
}

void SControl::Show() {
    Display* display = CurrentDisplay();
    if (IsVisible() || !display || !window) return;
    // Maps the window and raises it above its siblings.
    XMapRaised(display, window);
    state |= kStateVisible;
    Refresh();
}

void SControl::Hide() {
    Display* display = CurrentDisplay();
    if (IsVisible() && display && window) XUnmapWindow(display, window);
    // The bit is cleared even without a window or display.
    state &= ~kStateVisible;
}

// rect moves even when there is no window yet, so the geometry is kept.
void SControl::Move(int dx, int dy) {
    rect.Offset(dx, dy);
    if (Display* display = CurrentDisplay())
        if (window) XMoveWindow(display, window, rect.left, rect.top);
}

void SControl::SetPosition(int x, int y) {
    // For example, with rect.left at 10 and x at 40, this moves by dx=30.
    Move(x - rect.left, y - rect.top);
}

void SControl::Center() {
    Monitors().CenterOnWindow(this);
}

void SControl::Center(Point& p) {
    Monitors().CenterOnWindow(this, p);
}

void SControl::Foreground(bool) {
    if (Display* display = CurrentDisplay())
        if (window) XRaiseWindow(display, window);
}

// left and top stay where they are. rect and client take any size, but the window is resized only
// for positive sizes.
void SControl::SetSize(int w, int h) {
    rect.right = rect.left + w;
    rect.bottom = rect.top + h;
    client.right = client.left + w;
    client.bottom = client.top + h;
    if (Display* display = CurrentDisplay())
        if (window && w > 0 && h > 0)
            XResizeWindow(display, window, static_cast<unsigned>(w), static_cast<unsigned>(h));
}

void SControl::Resized(bool redraw) {
    Display* display = CurrentDisplay();
    if (!display || !window) return;
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    if (!XGetGeometry(display, window, &root, &x, &y, &w, &h, &border, &depth)) return;
    // The x and y from XGetGeometry are relative to the parent window, so rect stays in the
    // parent's coordinates.
    rect = Rectangle(x, y, x + static_cast<int>(w), y + static_cast<int>(h));
    client = Rectangle(0, 0, static_cast<int>(w), static_cast<int>(h));
    if (redraw) Refresh();
}

void SControl::GetClient2Screen(Point& p) {
    GetClient2Screen(&p.x, &p.y);
}

void SControl::GetClient2Screen(int* x, int* y) {
    Display* display = CurrentDisplay();
    if (!display || !window || !x || !y) return;
    Window child;
    // Converts in place: the outputs overwrite the inputs.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), *x, *y, x, y, &child);
}

void SControl::GetScreen2Client(Point& p) {
    GetScreen2Client(&p.x, &p.y);
}

void SControl::GetScreen2Client(int* x, int* y) {
    Display* display = CurrentDisplay();
    if (!display || !window || !x || !y) return;
    Window child;
    XTranslateCoordinates(display, DefaultRootWindow(display), window, *x, *y, x, y, &child);
}

// Walks up the tree to the ancestor whose parent is the root, usually a window manager's frame. It
// returns that ancestor's position and gives (0,0) when a query fails.
SControl::Point SControl::GetTopPosition() {
    Display* display = CurrentDisplay();
    if (!display || !window) return Point();
    Window current = window;
    for (;;) {
        Window root, up;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, current, &root, &up, &children, &count)) break;
        if (children) XFree(children);
        if (up == root || up == None) break;
        current = up;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, current, &attributes)) return Point();
    return Point(attributes.x, attributes.y);
}

SControl::Point SControl::GetScreenPosition() {
    Display* display = CurrentDisplay();
    XWindowAttributes attributes;
    if (!display || !window || !XGetWindowAttributes(display, window, &attributes)) return Point();
    // XGetWindowAttributes reports x and y relative to the parent window.
    return Point(attributes.x, attributes.y);
}

context::SDrawDevice* SControl::GetDevice() {
    return drawing ? drawing->GetDevice() : nullptr;
}

// Only the state bit changes; the X input focus is left as it is.
void SControl::Focussing(bool on) {
    if (on)
        state |= kStateFocussed;
    else
        state &= ~kStateFocussed;
}

void SControl::Focus(bool on) {
    Display* display = CurrentDisplay();
    // Focusing an unviewable window is an X error, so hidden or closing controls are skipped.
    if (closing || !IsVisible() || !display || !window) return;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (on) {
        if (focus != window) {
            // Remembered so that Focus(false) can give the focus back. This happens only while
            // this window still holds it.
            previousFocus = focus;
            XSetInputFocus(display, window, RevertToNone, CurrentTime);
        }
    } else if (focus == window) {
        XSetInputFocus(display, previousFocus, RevertToNone, CurrentTime);
    }
}

// Focuses the parent of the host's window when that parent exists and is not the root, else the
// host's window itself.
void SControl::FocusTopParent() {
    Display* display = CurrentDisplay();
    if (!display || !globals || !globals->parentWindow) return;
    Window host = globals->parentWindow;
    Window root, up = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, host, &root, &up, &children, &count) && children) XFree(children);
    Window target = (up != None && up != root) ? up : host;
    XSetInputFocus(display, target, RevertToNone, CurrentTime);
}

void SControl::ActivateOwner() {
    if (parent) parent->Focus(true);
}

void SControl::SetTitleText(const char* text) {
    SetNameProperties(text);
}

void SControl::MousePointer(int x, int y) {
    if (Display* display = CurrentDisplay())
        if (window) XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
}

void SControl::MouseSetCapture() {
    capture = this;
    // The holder and the flag are set before the grab and rolled back when XGrabPointer fails.
    if (input) input->state[context::kCaptured] = true;
    Display* display = CurrentDisplay();
    if (!window || !display) return;
    int result = XGrabPointer(display, window, False,
                              ButtonPressMask | ButtonReleaseMask | EnterWindowMask |
                                  LeaveWindowMask | PointerMotionMask | ButtonMotionMask,
                              GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (result != GrabSuccess) {
        capture = nullptr;
        if (input) input->state[context::kCaptured] = false;
    }
}

void SControl::MouseReleaseCapture() {
    if (input) input->state[context::kCaptured] = false;
    capture = nullptr;
    // Ungrabs the pointer whichever control holds the grab.
    if (Display* display = CurrentDisplay()) XUngrabPointer(display, CurrentTime);
}

// Reads at most one 32-bit item. Xlib hands format-32 data back as longs, which is why it is read
// as a long.
long SControl::getProperty(Window w, Atom atom) {
    Display* display = CurrentDisplay();
    if (!w || !display) return 0;
    // The property is read in one round trip, whose failure is known when it
    // returns.
    SXErrorScope scope(display);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    int status = XGetWindowProperty(display, w, atom, 0, 1, False, AnyPropertyType, &type, &format,
                                    &items, &after, &value);
    long result = 0;
    // A missing property, another format, an error or more than one returned item all give 0. So a
    // stored 0 cannot be told apart from a failure.
    if (status == Success && !scope.Failed() && items == 1 && value && format == 32)
        result = *reinterpret_cast<long*>(value);
    if (value) XFree(value);
    return result;
}

}  // namespace gui
}  // namespace vexa
