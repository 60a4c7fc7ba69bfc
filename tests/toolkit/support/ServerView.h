// SPDX-License-Identifier: MIT
// How the X server sees a window, read through a connection of the test's
// own: mapped or not, geometry, title, middle on the screen; and the window
// manager's close request, sent as a window manager would.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "toolkit/math/geom/Rectangle.h"

namespace testsupport {

using Rect = vexa::math::geom::Rectangle<int, 2>;

inline bool Viewable(Display* x, Window w) {
    XWindowAttributes a{};
    return w && XGetWindowAttributes(x, w, &a) && a.map_state == IsViewable;
}

// Position in the parent and size, as the server has them.
inline Rect ServerGeometry(Display* x, Window w) {
    Window root;
    int left = 0, top = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(x, w, &root, &left, &top, &width, &height, &border, &depth)) return Rect();
    return Rect(left, top, left + static_cast<int>(width), top + static_cast<int>(height));
}

// The window's name as the toolkit stores it (whatever type it gives the
// property).
inline std::string WindowTitle(Display* x, Window w) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    std::string title;
    if (XGetWindowProperty(x, w, XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type, &format,
                           &items, &after, &value) == Success &&
        value && format == 8)
        title.assign(reinterpret_cast<const char*>(value), items);
    if (value) XFree(value);
    return title;
}

// The middle of a window in root coordinates.
inline void ScreenCentre(Display* x, Window w, int& rootX, int& rootY) {
    const Rect g = ServerGeometry(x, w);
    Window child;
    XTranslateCoordinates(x, w, DefaultRootWindow(x), g.Width() / 2, g.Height() / 2, &rootX,
                          &rootY, &child);
}

// The children of a window, bottom first.
inline std::vector<Window> ChildWindows(Display* x, Window w) {
    Window root, parent;
    Window* list = nullptr;
    unsigned count = 0;
    std::vector<Window> out;
    if (XQueryTree(x, w, &root, &parent, &list, &count) && list)
        out.assign(list, list + count);
    if (list) XFree(list);
    return out;
}

// Sends the window manager's close request for `w`, as a window manager
// would.
inline void SendDeleteRequest(Display* x, Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, w, False, NoEventMask, &e);
    XSync(x, False);
}

}  // namespace testsupport
