// SPDX-License-Identifier: MIT
// Handing X events to a plug-in that shares the host's display: each of its
// windows names, in its "_XEventProc" property, the function that takes the
// window's events, and the host calls it with every event it reads for that
// window, on its GUI thread.
//
// A property item in format 32 is 32 bits on the wire, so a 32-bit build
// reads one item as the address. A 64-bit address needs two items, low half
// first; a property with a single item there is ignored rather than called
// as a cut address.
#pragma once

#include <X11/Xlib.h>

namespace vsthost {

using XEventProc = void (*)(XEvent*);

// Null when the window carries no usable address, or is gone.
XEventProc findEventProc(Display* display, Window window);

// Calls the window's event function with `event`; false when there is none.
bool forwardEvent(Display* display, XEvent& event);

}  // namespace vsthost
