// SPDX-License-Identifier: MIT
// Controls on a real X server: the windows they make as a child, top-level or managed window (with
// their attributes, properties and hints), enabling, showing, focus, round shapes, property reads,
// and destruction that releases a pointer capture.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <cstdint>
#include <string>

#include "tests/toolkit/support/Recorder.h"
#include "tests/toolkit/support/Wait.h"
#include "toolkit/globals.h"
#include "toolkit/gui/SControl.h"
#include "toolkit/gui/context/SInput.h"

namespace vexa {
namespace gui {
namespace {

using testsupport::HostWindow;

// Holds one window property as Read fetches it: type None and format 0 when the property is
// absent, and items filled only when the data has format 32.
struct Property {
    Atom type = None;
    int format = 0;
    std::vector<long> items;
};

// Interns the name, so a name never used before yields type None and empty items rather than an
// error, and reads at most 16 32-bit units. Xlib returns format-32 data as an array of long, one
// per item, which is why the buffer is reinterpreted as long.
Property Read(Window w, const char* name) {
    Property p;
    Atom atom = XInternAtom(dps, name, False);
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    // Delete is False, so the property stays on the window for later reads.
    XGetWindowProperty(dps, w, atom, 0, 16, False, AnyPropertyType, &p.type, &p.format, &count,
                       &after, &value);
    // Value stays null when nothing was returned; otherwise Xlib's buffer is released with XFree
    // once the items are copied.
    if (value) {
        const long* words = reinterpret_cast<const long*>(value);
        if (p.format == 32) p.items.assign(words, words + count);
        XFree(value);
    }
    return p;
}

// Returns the X parent of w; the children list that XQueryTree allocates is freed because only the
// parent is needed.
Window ParentOf(Window w) {
    Window root, parent;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(dps, w, &root, &parent, &children, &count);
    if (children) XFree(children);
    return parent;
}

TEST(SControlCreate, ChildInAHostWindow) {
    HostWindow host;
    // No parent control and a host window id, so the X window is made as a child of the host
    // window.
    SControl control(nullptr, nullptr, 7, "probe", 0, 10, 20, 100, 50, host.Id(), false);
    ASSERT_NE(control.window, 0u);
    EXPECT_EQ(ParentOf(control.window), host.window);
    EXPECT_EQ(control.parentWindow, host.window);

    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(dps, control.window, &a));
    // Creation does not map the window; Show does that.
    EXPECT_EQ(a.map_state, IsUnmapped);
    EXPECT_TRUE(a.override_redirect);
    EXPECT_EQ(a.your_event_mask, 0x163a07fL);
    EXPECT_EQ(a.x, 10);
    EXPECT_EQ(a.y, 20);
    EXPECT_EQ(a.width, 100);
    EXPECT_EQ(a.height, 50);
    EXPECT_EQ(a.border_width, 0);

    // The rect holds both corners: 10 + 100 = 110 and 20 + 50 = 70. The client area starts at the
    // origin and has the same size.
    EXPECT_EQ(control.rect, Rectangle(10, 20, 110, 70));
    EXPECT_EQ(control.client, Rectangle(0, 0, 100, 50));
    EXPECT_EQ(control.state.load(), kStateEnabled | kStateCreated);  // hidden
    EXPECT_STREQ(control.name.Data(), "probe");
    EXPECT_TRUE(control.mouseHandling);
    ASSERT_NE(control.drawing, nullptr);
    ASSERT_NE(control.input, nullptr);

    // The control's own address is expected in the _VIZADEV property of its window.
    Property vizadev = Read(control.window, "_VIZADEV");
    Property proc = Read(control.window, "_XEventProc");
    EXPECT_EQ(vizadev.type, XInternAtom(dps, "_VIZADEV", False));
    EXPECT_EQ(vizadev.format, 32);
    std::uintptr_t address = reinterpret_cast<std::uintptr_t>(&control);
#if defined(__i386__)
    // On 32-bit x86 a pointer fits one format-32 item, and _XEventProc carries the address of
    // SControl::eventProc.
    ASSERT_EQ(vizadev.items.size(), 1u);
    EXPECT_EQ(static_cast<std::uintptr_t>(vizadev.items[0]), address);
    ASSERT_EQ(proc.items.size(), 1u);
    EXPECT_EQ(static_cast<std::uintptr_t>(proc.items[0]),
              reinterpret_cast<std::uintptr_t>(&SControl::eventProc));
#else
    // Two 32-bit items, low half first; no event function a host could call.
    ASSERT_EQ(vizadev.items.size(), 2u);
    // Xlib hands format-32 items back sign-extended in a long.
    EXPECT_EQ(static_cast<std::uint64_t>(vizadev.items[0]) & 0xffffffffu, address & 0xffffffffu);
    // Upper half: for the address 0x00007f1234567890, this item is 0x7f12 and the low item is
    // 0x34567890.
    EXPECT_EQ(static_cast<std::uint64_t>(vizadev.items[1]), static_cast<std::uint64_t>(address) >> 32);
    EXPECT_EQ(proc.type, static_cast<Atom>(None));
#endif
}

TEST(SControlCreate, TopLevelVariantInAHostWindow) {
    HostWindow host;
    // With kStyleTopLevel the window gets other event masks and save_under, yet a given host
    // window id still makes it that window's child.
    SControl control(nullptr, nullptr, 1, "dialog", kStyleTopLevel, 5, 6, 290, 170, host.Id(), false);
    EXPECT_EQ(ParentOf(control.window), host.window);
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(dps, control.window, &a));
    EXPECT_EQ(a.your_event_mask, 0x228000L);
    EXPECT_EQ(a.do_not_propagate_mask, 0x200fL);
    EXPECT_TRUE(a.override_redirect);
    EXPECT_TRUE(a.save_under);
    // The name and icon name as STRING text properties, which window
    // managers and tools convert into text as they read them.
    for (Status (*read)(Display*, Window, XTextProperty*) : {XGetWMName, XGetWMIconName}) {
        XTextProperty property{};
        ASSERT_TRUE(read(dps, control.window, &property));
        EXPECT_EQ(property.encoding, XA_STRING);
        EXPECT_EQ(property.format, 8);
        char** list = nullptr;
        int count = 0;
        // Success means the whole property converted. The string list and the property's value are
        // separate Xlib allocations, so each is freed.
        ASSERT_EQ(XmbTextPropertyToTextList(dps, &property, &list, &count), Success);
        ASSERT_EQ(count, 1);
        EXPECT_STREQ(list[0], "dialog");
        XFreeStringList(list);
        XFree(property.value);
    }
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(dps, control.window, &hints, &supplied));
    // Only these flag bits are checked; others may be set too. Minimum and maximum both equal the
    // requested 290 by 170.
    EXPECT_EQ(hints.flags & 0x78, 0x78);
    EXPECT_EQ(hints.min_width, 290);
    EXPECT_EQ(hints.max_width, 290);
    EXPECT_EQ(hints.min_height, 170);
    EXPECT_EQ(hints.max_height, 170);
}

TEST(SControlCreate, ManagedVariantOnTheRootAsksForDeletion) {
    // The protocol is only set when a window manager has made the atom.
    XInternAtom(dps, "WM_DELETE_WINDOW", False);
    // Window id 0 puts the window under the root instead of a host window.
    SControl control(nullptr, nullptr, 1, "main", kStyleManaged | kStyleFramed, 0, 0, 50, 40, 0,
                     false);
    EXPECT_EQ(ParentOf(control.window), DefaultRootWindow(dps));
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(dps, control.window, &a));
    EXPECT_FALSE(a.override_redirect);  // framed: the window manager decorates it
    // kStyleFramed gives a border width of 3.
    EXPECT_EQ(a.border_width, 3);
    Atom* protocols = nullptr;
    int count = 0;
    // XGetWMProtocols allocates the list, which is freed after the check.
    ASSERT_TRUE(XGetWMProtocols(dps, control.window, &protocols, &count));
    ASSERT_EQ(count, 1);
    EXPECT_EQ(protocols[0], XInternAtom(dps, "WM_DELETE_WINDOW", False));
    XFree(protocols);
}

TEST(SControlCreate, ChildOfAParentControl) {
    HostWindow host;
    SControl parent(nullptr, nullptr, 1, "parent", 0, 0, 0, 200, 100, host.Id(), false);
    // With a parent control, the child's window goes under the parent's window, not under the host
    // id also passed.
    SControl child(nullptr, &parent, 2, "child", 0, 5, 5, 20, 20, host.Id(), false);
    EXPECT_EQ(ParentOf(child.window), parent.window);
}

TEST(SControl, EnablingFollowsTheParentUnlessOverridden) {
    // Default-constructed controls; the chain is built by assigning parent fields. Disabling grand
    // disables parent and child through their parents, but free ignores its parent because
    // enableOverride is set.
    SControl grand, parent, child, free;
    parent.parent = &grand;
    child.parent = &parent;
    free.parent = &parent;
    free.enableOverride = true;
    EXPECT_TRUE(child.Enabled());
    grand.Enable(false);
    EXPECT_FALSE(parent.Enabled());
    EXPECT_FALSE(child.Enabled());
    EXPECT_TRUE(free.Enabled());
    grand.Enable(true);
    // Disabling a child leaves its parent enabled.
    child.Enable(false);
    EXPECT_FALSE(child.Enabled());
    EXPECT_TRUE(parent.Enabled());
}

TEST(SControl, ShowAndHideMapAndKeepTheVisibleBit) {
    HostWindow host;
    SControl control(nullptr, nullptr, 1, "shown", 0, 0, 0, 30, 30, host.Id(), false);
    control.Show();
    // The round trip makes the map request reach the server before the attributes are queried.
    XSync(dps, False);
    XWindowAttributes a;
    XGetWindowAttributes(dps, control.window, &a);
    EXPECT_EQ(a.map_state, IsViewable);
    EXPECT_TRUE(control.IsVisible());
    control.Hide();
    XSync(dps, False);
    XGetWindowAttributes(dps, control.window, &a);
    EXPECT_EQ(a.map_state, IsUnmapped);
    // The bit follows the server's notifications too: once the map and unmap
    // notifications have been dispatched it says hidden.
    EXPECT_TRUE(testsupport::WaitFor([&] { return !control.IsVisible(); }));
}

TEST(SControl, FocusOffWhenAnotherWindowHasItChangesNothing) {
    HostWindow host;
    SControl control(nullptr, nullptr, 1, "focus", 0, 0, 0, 30, 30, host.Id(), false);
    control.Show();
    // The host holds focus first, so the control's Focus(false) has another holder to leave alone.
    XSetInputFocus(dps, host.window, RevertToNone, CurrentTime);
    XSync(dps, False);
    // The control does not hold focus here, so this call changes nothing.
    control.Focus(false);
    Window focus;
    int revert;
    XGetInputFocus(dps, &focus, &revert);
    EXPECT_EQ(focus, host.window);
    // Focus(true) records the previous holder in previousFocus, and the later Focus(false) gives
    // focus back to it.
    control.Focus(true);
    XGetInputFocus(dps, &focus, &revert);
    EXPECT_EQ(focus, control.window);
    EXPECT_EQ(control.previousFocus, host.window);
    control.Focus(false);
    XGetInputFocus(dps, &focus, &revert);
    EXPECT_EQ(focus, host.window);
}

// The first and last column of the shaped window on row y.
std::pair<int, int> Row(Window w, int y) {
    int count = 0, ordering = 0;
    XRectangle* r = XShapeGetRectangles(dps, w, ShapeBounding, &count, &ordering);
    // Sentinels: if no rectangle covers row y, the pair stays (100000, -1).
    int first = 100000, last = -1;
    for (int i = 0; i < count; ++i)
        if (y >= r[i].y && y < r[i].y + r[i].height) {
            first = std::min(first, static_cast<int>(r[i].x));
            // Subtracting 1 makes last inclusive: a rectangle at x 5 with width 280 ends at column
            // 284.
            last = std::max(last, r[i].x + r[i].width - 1);
        }
    if (r) XFree(r);
    return {first, last};
}

TEST(SControl, RoundShapeCutsTheCorners) {
    HostWindow host;
    SControl control(nullptr, nullptr, 1, "round", 0, 0, 0, 290, 170, host.Id(), false);
    control.SetRoundShape(true);
    // Cut per row from the top and bottom edges. Row 0 loses 5 pixels on each side and spans
    // columns 5 to 284 of 290. Row 5 spans the full width, 0 to 289.
    const int cuts[6] = {5, 3, 2, 1, 1, 0};
    for (int y = 0; y < 6; ++y) {
        EXPECT_EQ(Row(control.window, y), std::make_pair(cuts[y], 289 - cuts[y])) << "row " << y;
        // Bottom rows mirror the top ones: row 169 - y has the same cut as row y.
        EXPECT_EQ(Row(control.window, 169 - y), std::make_pair(cuts[y], 289 - cuts[y]))
            << "row " << 169 - y;
    }
    // Turning the shape off gives back the full rectangle, so row 0 again spans 0 to 289.
    control.SetRoundShape(false);
    EXPECT_EQ(Row(control.window, 0), std::make_pair(0, 289));
}

TEST(SControl, GetPropertyReportsErrorsAndMissingValues) {
    HostWindow host;
    SControl control(nullptr, nullptr, 1, "prop", 0, 0, 0, 10, 10, host.Id(), false);
    Atom wanted = XInternAtom(dps, "_VEXA_ABSENT", False);
    // Capturing stderr shows that an absent property reads as 0 without printing anything.
    testing::internal::CaptureStderr();
    EXPECT_EQ(SControl::getProperty(control.window, wanted), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    long value = 1234;
    // For format 32, Xlib takes the data as an array of long, so one long is passed as one
    // CARDINAL item.
    XChangeProperty(dps, control.window, wanted, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&value), 1);
    EXPECT_EQ(SControl::getProperty(control.window, wanted), 1234);

    // The window is created and then destroyed, so the server no longer knows its id. The read
    // fails with BadWindow, and the toolkit's handler prints the lines checked below.
    Window gone = XCreateSimpleWindow(dps, DefaultRootWindow(dps), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(dps, gone);
    testing::internal::CaptureStderr();
    EXPECT_EQ(SControl::getProperty(gone, wanted), 0);
    std::string printed = testing::internal::GetCapturedStderr();
    // rfind starting at position 0 checks that the output begins with the BadWindow line.
    EXPECT_EQ(printed.rfind("XError Message: BadWindow", 0), 0u) << printed;
    EXPECT_NE(printed.find("XError Message: (X_GetProperty)\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("XError Message: Request=20\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("XError Message: Minor=0\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("XError Message: XID=" + std::to_string(static_cast<int>(gone)) + "\n"),
              std::string::npos)
        << printed;
    // Window 0 also reads as 0.
    EXPECT_EQ(SControl::getProperty(0, wanted), 0);
}

TEST(SControl, DestroyRemovesTheWindowAndReleasesCapture) {
    HostWindow host;
    SControl control(nullptr, nullptr, 1, "gone", 0, 0, 0, 10, 10, host.Id(), false);
    Window w = control.window;
    // capture is shared by all controls; pointing it at this one lets the test see Destroy clear
    // it.
    SControl::capture = &control;
    control.Destroy();
    EXPECT_EQ(control.window, 0u);
    EXPECT_EQ(SControl::capture.load(), nullptr);
    EXPECT_TRUE(control.cleanedUp);
    EXPECT_EQ(control.drawing, nullptr);
    XWindowAttributes a;
    // A temporary handler ignores the BadWindow error from querying the destroyed id, so the
    // failure shows only as a zero status. The previous handler is restored afterwards.
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    EXPECT_FALSE(XGetWindowAttributes(dps, w, &a));
    XSetErrorHandler(previous);
}

}  // namespace
}  // namespace gui
}  // namespace vexa
