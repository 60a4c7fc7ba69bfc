// SPDX-License-Identifier: MIT
// Creating the editor's frame window with its name, class and close protocol, keeping it at
// the editor's size, and noticing when it is closed or destroyed.
#include "tools/vsthost/EditorFrame.h"

#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>

namespace vsthost {

namespace {

// A window manager may take its time; a server that never maps the window
// must not hang the host.
constexpr std::chrono::seconds kMapTimeout(5);

bool waitForMap(Display* display, Window window) {
    const auto end = std::chrono::steady_clock::now() + kMapTimeout;
    while (std::chrono::steady_clock::now() < end) {
        XEvent event;
        if (XCheckTypedWindowEvent(display, window, MapNotify, &event)) return true;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 10);
    }
    return false;
}

}  // namespace

EditorFrame::EditorFrame(Display* display, int width, int height, const std::string& title)
    : display_(display), width_(width), height_(height) {
    const int screen = DefaultScreen(display);
    window_ = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                  BlackPixel(display, screen), kBackground);
    XStoreName(display, window_, title.c_str());
    XClassHint hint;
    hint.res_name = const_cast<char*>("morvane-host");
    hint.res_class = const_cast<char*>("MorvaneHost");
    XSetClassHint(display, window_, &hint);
    protocols_ = XInternAtom(display, "WM_PROTOCOLS", False);
    deleteWindow_ = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window_, &deleteWindow_, 1);
    setFixedSize(width, height);
    XSelectInput(display, window_, StructureNotifyMask);
    XMapWindow(display, window_);
    XFlush(display);
    waitForMap(display, window_);
}

EditorFrame::~EditorFrame() {
    if (window_ != 0) XDestroyWindow(display_, window_);
    XSync(display_, False);
}

void EditorFrame::setFixedSize(int width, int height) {
    // An editor has the size it asks for; the user does not drag it larger.
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) return;
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(display_, window_, hints);
    XFree(hints);
}

void EditorFrame::resize(int width, int height) {
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    setFixedSize(width, height);
    XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display_);
}

bool EditorFrame::handle(const XEvent& event) {
    if (event.xany.window != window_) return false;
    if (event.type == ClientMessage && event.xclient.message_type == protocols_ &&
        static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_) {
        closeRequested_ = true;
    } else if (event.type == DestroyNotify && event.xdestroywindow.window == window_) {
        // Someone else destroyed it; there is nothing left to destroy.
        closeRequested_ = true;
        window_ = 0;
    }
    return true;
}

}  // namespace vsthost
