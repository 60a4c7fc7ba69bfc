// SPDX-License-Identifier: MIT
// A private Xvfb for tests that need a screen layout of their own: started
// on a display number the server picks itself (so runs can overlap), ended
// with the object.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace testsupport {

class XServer {
public:
    // `arguments` are Xvfb options such as {"+xinerama", "-screen", "0",
    // "1280x1024x24"}.
    explicit XServer(const std::vector<std::string>& arguments);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& Name() const { return name; }
    // A connection of our own, closed with the server; null on failure.
    Display* Open();

private:
    int pid = -1;
    std::string name;
    std::vector<Display*> connections;
};

// Makes the toolkit use `display` as its own connection for one scope.
class UseDisplay {
public:
    explicit UseDisplay(Display* display);
    ~UseDisplay();
    UseDisplay(const UseDisplay&) = delete;
    UseDisplay& operator=(const UseDisplay&) = delete;

private:
    Display* saved;
};

}  // namespace testsupport
