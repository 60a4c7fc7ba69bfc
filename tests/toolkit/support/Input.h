// SPDX-License-Identifier: MIT
// Real input through the XTest extension, from a connection of its own, as a
// user's pointer and keyboard would produce it.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testsupport {

class Input {
public:
    Input() : display(XOpenDisplay(nullptr)) {}
    ~Input() {
        if (display) XCloseDisplay(display);
    }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    void MoveTo(int x, int y) {
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XSync(display, False);
    }
    void Button(unsigned button, bool press) {
        XTestFakeButtonEvent(display, button, press ? True : False, CurrentTime);
        XSync(display, False);
    }
    void Click(unsigned button) {
        Button(button, true);
        Button(button, false);
    }
    void Key(KeySym keysym, bool press) {
        KeyCode code = XKeysymToKeycode(display, keysym);
        XTestFakeKeyEvent(display, code, press ? True : False, CurrentTime);
        XSync(display, False);
    }

    Display* display;
};

}  // namespace testsupport
