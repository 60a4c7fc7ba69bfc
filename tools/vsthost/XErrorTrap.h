// SPDX-License-Identifier: MIT
// Catches the X errors of a few calls that may fail for reasons outside the
// host's control (a plug-in's window that is gone, a window off the screen),
// which Xlib's default handler would answer by ending the process.
//
// Xlib has one error handler per process, and a plug-in sharing our display
// swaps it too (installing its own, then putting back what it found). So the
// host installs its handler once, before any plug-in is loaded, and never
// swaps it back: whatever a plug-in puts back is then ours, never Xlib's
// default. A trap only marks which connection's errors it is waiting for;
// errors of other connections, or of calls outside a trap, are printed and
// otherwise ignored, as hosts do. An error that arrives while a plug-in's own
// handler is installed goes to that handler instead, so callers also check
// what the trapped call returned. Traps are for one thread at a time and do
// not nest.
#pragma once

#include <X11/Xlib.h>

namespace vsthost {

// Installs the host's handler for the rest of the process; later calls do
// nothing. Call it before a plug-in can touch the handler.
void installXErrorHandler();

class XErrorTrap {
public:
    explicit XErrorTrap(Display* display);
    // Waits for the server's answers to the trapped calls.
    ~XErrorTrap();

    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Whether an error of this connection has arrived so far (syncs first).
    bool failed();

private:
    Display* display_;
};

}  // namespace vsthost
