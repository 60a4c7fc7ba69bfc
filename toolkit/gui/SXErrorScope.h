// SPDX-License-Identifier: MIT
// SXErrorScope: the toolkit's X error handler, installed for one block under
// the dispatch lock, and whether a request made inside that block failed.
//
// Xlib has one error handler per process. A host may destroy its window, and
// ours inside it, at any time; the errors of requests on those windows reach
// whichever thread reads the connection next, and Xlib's default handler
// would end the process. So every request of ours that may fail is made
// inside a scope, and this is the only place that swaps the handler. Scopes
// are opened only under the dispatch lock (delivery::DispatchLock, which
// they take themselves), so they belong to one thread at a time and end in
// the reverse order of their opening.
//
// Scopes nest. Each one installs the handler and puts back what it found, so
// a nested scope leaves the handler installed for the scope around it. An
// error counts for every open scope that covers the failed request: a scope
// with a display covers the requests sent on that display after it opened,
// one without a display covers every error that arrives while it is open.
// The innermost scope covering the request decides whether the error is
// printed (kReport) or only recorded (kQuiet, for a question whose answer may
// well be "gone").
#pragma once

#include <X11/Xlib.h>

#include <mutex>

namespace vexa {
namespace gui {

class SXErrorScope {
public:
    enum Reporting { kReport, kQuiet };

    explicit SXErrorScope(Display* display = nullptr, Reporting reporting = kReport);
    ~SXErrorScope();
    SXErrorScope(const SXErrorScope&) = delete;
    SXErrorScope& operator=(const SXErrorScope&) = delete;

    // Whether a request this scope covers has failed, as far as the server's
    // answers have been read. A request without a reply is answered only by a
    // later round trip: XSync first when that matters.
    bool Failed() const;

    // The open scopes and the handler that reports to them (SXErrorScope.cpp).
    struct Chain;

private:
    bool Covers(Display* errorDisplay, unsigned long serial) const;

    std::lock_guard<std::recursive_mutex> dispatching;
    Display* const display;
    const Reporting reporting;
    // The serial of the first request this scope covers.
    unsigned long firstRequest = 0;
    SXErrorScope* outer = nullptr;
    XErrorHandler previous = nullptr;
    // Under the chain's lock: the handler may run on another thread.
    bool failed = false;
};

}  // namespace gui
}  // namespace vexa
