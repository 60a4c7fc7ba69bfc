// SPDX-License-Identifier: MIT
// What the editor-mode tests do to a host's window from outside: find it,
// click into it with real input (XTest), and ask it to close as a window
// manager does.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace testing_support {

// A connection of the test's own, closed with the object.
class TestDisplay {
public:
    TestDisplay() : display(XOpenDisplay(nullptr)) {}
    ~TestDisplay() {
        if (display != nullptr) XCloseDisplay(display);
    }
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    // A top-level window whose name begins with `prefix`; 0 if none.
    Window findTopLevel(const std::string& prefix) const {
        Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (!XQueryTree(display, root, &root, &parent, &children, &count)) return 0;
        for (unsigned i = 0; i < count && found == 0; ++i) {
            char* name = nullptr;
            if (XFetchName(display, children[i], &name) && name != nullptr) {
                if (std::strncmp(name, prefix.c_str(), prefix.size()) == 0) found = children[i];
                XFree(name);
            }
        }
        if (children != nullptr) XFree(children);
        return found;
    }

    // Waits (at most 10 s) for such a window to be mapped.
    Window waitForTopLevel(const std::string& prefix) const {
        for (int i = 0; i < 1000; ++i) {
            const Window window = findTopLevel(prefix);
            XWindowAttributes attributes;
            if (window != 0 && XGetWindowAttributes(display, window, &attributes) &&
                attributes.map_state == IsViewable) {
                return window;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }

    // A left click at (x, y) inside `window`, raised first so that no other
    // test's window on the same server takes the click.
    void clickIn(Window window, int x, int y) const {
        XRaiseWindow(display, window);
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY,
                              &child);
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
        XSync(display, False);
    }

    // WM_DELETE_WINDOW, as a window manager sends it when the user closes
    // the window.
    void askToClose(Window window) const {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XSync(display, False);
    }

    Display* display;
};

}  // namespace testing_support
