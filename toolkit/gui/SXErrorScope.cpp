// SPDX-License-Identifier: MIT
// The toolkit's X error handler, the chain of open scopes it records
// failures in, and the unload check that leaves the handler installed
// nowhere once the plug-in's code is gone.
#include "toolkit/gui/SXErrorScope.h"

#include <cstdio>

#include "toolkit/gui/SEventDelivery.h"

namespace vexa {
namespace gui {

struct SXErrorScope::Chain {
    // The chain changes only on the thread holding the dispatch lock, but
    // the handler reads it on whichever thread reads an error off a
    // connection, so it has a lock of its own. No Xlib call is made while
    // this lock is held: Xlib calls the handler with the connection locked.
    static std::mutex lock;
    static SXErrorScope* innermost;

    // Prints an error the way the toolkit always has.
    static void Report(Display* display, XErrorEvent* error) {
        char text[1024];
        XGetErrorText(display, error->error_code, text, sizeof text);
        std::fprintf(stderr, "XError Message: %s\n", text);
        if (error->request_code < 128) {
            char number[32];
            std::snprintf(number, sizeof number, "%d", error->request_code);
            char request[1024];
            XGetErrorDatabaseText(display, "XRequest", number, "", request, sizeof request);
            std::fprintf(stderr, "XError Message: (%s)\n", request);
            std::fprintf(stderr, "XError Message: Request=%i\n", error->request_code);
            std::fprintf(stderr, "XError Message: Serial=%i\n", static_cast<int>(error->serial));
            std::fprintf(stderr, "XError Message: Minor=%i\n", error->minor_code);
            std::fprintf(stderr, "XError Message: XID=%i\n", static_cast<int>(error->resourceid));
        }
    }

    // The handler. Every error is survived; an error no open scope covers (a
    // request made before the scopes opened, or an error arriving just as the
    // last one closes) is printed.
    static int OnError(Display* display, XErrorEvent* error) {
        bool report = true;
        {
            std::lock_guard<std::mutex> guard(lock);
            bool decided = false;
            for (SXErrorScope* scope = innermost; scope; scope = scope->outer) {
                if (!scope->Covers(display, error->serial)) continue;
                scope->failed = true;
                if (!decided) report = scope->reporting == kReport;
                decided = true;
            }
        }
        if (report) Report(display, error);
        return 0;
    }

    // Runs when the plug-in is unloaded. Foreign code that swaps the handler
    // on another thread while a scope is open can leave ours installed; the
    // process must not keep a pointer into code that is going away. Under
    // the dispatch lock no scope is open on another thread, so a handler of
    // ours found here is such a leftover, and Xlib's default goes back.
    __attribute__((destructor)) static void UninstallAtUnload() {
        std::lock_guard<std::recursive_mutex> dispatching(delivery::DispatchLock());
        XErrorHandler current = XSetErrorHandler(nullptr);
        if (current != &OnError) XSetErrorHandler(current);
    }
};

std::mutex SXErrorScope::Chain::lock;
SXErrorScope* SXErrorScope::Chain::innermost = nullptr;

SXErrorScope::SXErrorScope(Display* watched, Reporting how)
    : dispatching(delivery::DispatchLock()), display(watched), reporting(how) {
    if (display) {
        XLockDisplay(display);
        firstRequest = NextRequest(display);
        XUnlockDisplay(display);
    }
    {
        std::lock_guard<std::mutex> guard(Chain::lock);
        outer = Chain::innermost;
        Chain::innermost = this;
    }
    // Linked first, so that the handler finds this scope from the start.
    previous = XSetErrorHandler(&Chain::OnError);
}

SXErrorScope::~SXErrorScope() {
    // Inside another scope this puts back our own handler, which that scope
    // still needs.
    XSetErrorHandler(previous);
    std::lock_guard<std::mutex> guard(Chain::lock);
    Chain::innermost = outer;
}

bool SXErrorScope::Failed() const {
    std::lock_guard<std::mutex> guard(Chain::lock);
    return failed;
}

bool SXErrorScope::Covers(Display* errorDisplay, unsigned long serial) const {
    if (!display) return true;
    // Serials wrap around; the difference tells which request came first.
    return errorDisplay == display && static_cast<long>(serial - firstRequest) >= 0;
}

}  // namespace gui
}  // namespace vexa
