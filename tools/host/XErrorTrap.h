// Catches the X errors of a few calls that may fail for reasons outside the
// host's control (a plug-in's window that is gone, a window off the screen),
// which Xlib's default handler would answer by ending the process.
//
// Xlib has one error handler per process: while a trap is set, errors of
// other connections are printed and otherwise ignored. Traps are for one
// thread at a time and do not nest.
#pragma once

#include <X11/Xlib.h>

namespace vsthost {

class XErrorTrap {
public:
    explicit XErrorTrap(Display* display);
    // Waits for the server's answers to the trapped calls, then restores the
    // previous handler.
    ~XErrorTrap();

    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Whether an error of this connection has arrived so far (syncs first).
    bool failed();

private:
    Display* display_;
    XErrorHandler previous_;
};

}  // namespace vsthost
