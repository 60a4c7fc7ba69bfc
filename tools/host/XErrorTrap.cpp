/*
 * Swaps in one Xlib error handler that flags errors on the trapped connection and prints the
 * others; every step syncs first so pending replies arrive before the flag is read or handlers
 * change.
 */
#include "tools/host/XErrorTrap.h"

#include <atomic>
#include <cstdio>

namespace vsthost {

namespace {

std::atomic<Display*> trapped{nullptr};
std::atomic<bool> errorSeen{false};

int onError(Display* display, XErrorEvent* error) {
    if (display == trapped.load()) {
        errorSeen.store(true);
        return 0;
    }
    char text[256];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "morvane-host: X error on another connection: %s (request %d)\n", text,
                 error->request_code);
    return 0;
}

}  // namespace

XErrorTrap::XErrorTrap(Display* display) : display_(display) {
    // Errors of earlier requests thus reach the previous handler rather than setting this trap's
    // flag.
    XSync(display_, False);
    errorSeen.store(false);
    trapped.store(display_);
    previous_ = XSetErrorHandler(&onError);
}

XErrorTrap::~XErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
    trapped.store(nullptr);
}

bool XErrorTrap::failed() {
    XSync(display_, False);
    return errorSeen.load();
}

}  // namespace vsthost
