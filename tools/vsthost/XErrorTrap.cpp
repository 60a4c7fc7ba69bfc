// SPDX-License-Identifier: MIT
// The host's process-wide X error handler and the traps that read it.
#include "tools/vsthost/XErrorTrap.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace vsthost {

namespace {

std::atomic<Display*> trapped{nullptr};
std::atomic<bool> errorSeen{false};
std::once_flag installed;

int onError(Display* display, XErrorEvent* error) {
    // Only errors on the connection a trap waits for are recorded; returning 0 lets Xlib carry on
    // instead of ending the process.
    if (display == trapped.load()) {
        errorSeen.store(true);
        return 0;
    }
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "morvane-host: X error outside a trap: %s (request %d)\n", text,
                 error->request_code);
    return 0;
}

}  // namespace

void installXErrorHandler() {
    // call_once installs the handler once and never puts back the previous one, so later calls do
    // nothing.
    std::call_once(installed, [] { XSetErrorHandler(&onError); });
}

XErrorTrap::XErrorTrap(Display* display) : display_(display) {
    installXErrorHandler();
    // Syncing before the flag is cleared and the display is marked delivers the errors of earlier
    // requests to the printing path, not to this trap.
    XSync(display_, False);
    errorSeen.store(false);
    trapped.store(display_);
}

XErrorTrap::~XErrorTrap() {
    // Syncs while the display is still marked, so errors from the trapped requests still count as
    // this trap's.
    XSync(display_, False);
    trapped.store(nullptr);
}

bool XErrorTrap::failed() {
    XSync(display_, False);
    return errorSeen.load();
}

}  // namespace vsthost
