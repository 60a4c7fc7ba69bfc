// SPDX-License-Identifier: MIT
// The host's top-level window that a plug-in's editor is opened in, on the
// host's own X connection: named, closable through the window manager
// (WM_DELETE_WINDOW), and resized when the plug-in asks.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace vsthost {

class EditorFrame {
public:
    // Creates and maps the window and waits until it is mapped, so that what
    // the editor draws into it can be seen and read back at once.
    EditorFrame(Display* display, int width, int height, const std::string& title);
    ~EditorFrame();

    EditorFrame(const EditorFrame&) = delete;
    EditorFrame& operator=(const EditorFrame&) = delete;

    Window window() const { return window_; }
    int width() const { return width_; }
    int height() const { return height_; }

    void resize(int width, int height);

    // Takes the events meant for the frame itself; false for all others.
    // Sets closeRequested on WM_DELETE_WINDOW or when the window is destroyed.
    bool handle(const XEvent& event);
    bool closeRequested() const { return closeRequested_; }

    // The background the frame shows where the editor draws nothing.
    static constexpr unsigned long kBackground = 0x303030;

private:
    void setFixedSize(int width, int height);

    Display* display_;
    Window window_ = 0;
    int width_;
    int height_;
    Atom protocols_;
    Atom deleteWindow_;
    bool closeRequested_ = false;
};

}  // namespace vsthost
