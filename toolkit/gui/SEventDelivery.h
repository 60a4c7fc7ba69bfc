// SPDX-License-Identifier: MIT
// How X events reach eventProc when our windows live on our own connection
// (always in the 64-bit build; in the 32-bit build whenever the host handed
// over no display).
//
// Two readers take turns on that connection, never both at once:
// - the host's thread, from effEditIdle (PumpFromHostIdle), while the host
//   keeps calling it, so that parameter changes from clicks reach the host on
//   its own GUI thread;
// - otherwise one process-wide delivery thread, asleep in poll on the
//   connection until the server sends something. It starts with the first
//   window on our connection and is stopped and joined when the last one
//   goes, and when the plug-in is unloaded.
// A modal loop that reads the connection itself brackets its loop with
// BeginModal/EndModal so that the delivery thread stands aside.
//
// eventProc itself holds DispatchLock for each event, so events are
// dispatched one at a time whoever delivers them (a 32-bit host calling
// "_XEventProc" included), and a control is never destroyed while one of
// its events is being dispatched.
#pragma once

#include <X11/Xlib.h>

#include <mutex>

#include "toolkit/gui/SXErrorScope.h"

namespace vexa {
namespace gui {
namespace delivery {

std::recursive_mutex& DispatchLock();

// Held by code that changes controls with live windows from a thread other
// than the one that dispatches their events (building or rearranging an
// editor while the delivery thread serves it), and by every reader of our
// connection around each event it reads and dispatches.
//
// It is an X error scope without a display (SXErrorScope.h): the toolkit's
// X error handler is installed for as long as it is held, since the errors of
// requests on windows a host has destroyed reach whichever thread reads the
// connection next. The handler is process-wide, so it is only ever swapped
// under this lock.
class Hold {
public:
    Hold() = default;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

private:
    SXErrorScope scope;
};

// Keeps the list of live toolkit windows. eventProc dispatches nothing to a
// window that is no longer listed: its control is being destroyed, or gone
// (the unmap and destroy notifications that follow a window's destruction
// would only fail to find it). The first window on our own connection
// starts the delivery thread; the last one stops it.
void WindowAdded(Display* display, Window window);
void WindowRemoved(Display* display, Window window);
// Takes a window off the list only; for use under the dispatch lock, where
// WindowRemoved (which may join the delivery thread) must not be called.
void WindowGone(Display* display, Window window);
bool IsLive(Display* display, Window window);

// Dispatches the events queued on our own connection, on the calling
// (host's) thread. Returns how many were dispatched; 0 while the delivery
// thread is still handing over, or when our windows live on the host's
// display.
int PumpFromHostIdle();

// For code that has just used our own connection from a thread other than
// the delivery thread (opening or closing an editor, an idle pass, showing a
// message): a round trip there may have pulled events off the socket into
// Xlib's queue, where the delivery thread's wait on the socket cannot see
// them. This wakes the delivery thread when any are queued.
void Nudge();

void BeginModal();
void EndModal();
// Dispatches one event read from our own connection, unless its window is
// no longer a toolkit window; for loops that read the connection themselves.
// Events of other displays go to eventProc as they are.
void Dispatch(XEvent& e);

// For a loop reading `display` itself: the next event, waiting in poll on
// the connection rather than inside Xlib (see SEventDelivery.cpp). Returns
// false when `keepWaiting` turned false while waiting.
bool NextEvent(Display* display, XEvent& e, const bool& keepWaiting);

// Whether the delivery thread runs; whether it is currently reading.
bool ThreadRunning();
bool ThreadReading();

// The hand-over at one moment, read in one piece; for tests and diagnostics,
// changing nothing.
struct Snapshot {
    // Delivery threads that own the connection (poll or dispatch).
    int readers;
    // The delivery thread stands aside: until a modal loop or a host pump
    // ends (parkedUntilEnd), or else until the host's idle calls have
    // stopped for the hand-over delay.
    bool parked;
    bool parkedUntilEnd;
    // The host's thread is dispatching in PumpFromHostIdle.
    bool hostPumping;
    // Modal loops begun and not ended, and how many of their BeginModal
    // calls still wait for the delivery thread or a pump to let go.
    int modal;
    int modalWaiting;
    // Wake-ups sent to whoever waits on the connection, so far.
    unsigned long wakes;
};
Snapshot Observe();

}  // namespace delivery
}  // namespace gui
}  // namespace vexa
