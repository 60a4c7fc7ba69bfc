// SPDX-License-Identifier: MIT
// Process-wide state shared by every instance in one loaded copy of the
// toolkit: our own X connection, the host's display, the system record and
// the shared GUI data. Built when the shared object loads, released when it
// unloads, in the order the definitions in globals.cpp give.
#pragma once

#include <cstdint>

#include <X11/Xlib.h>

class SStaticData;
namespace vexa {
namespace system {
class SSystemData;
}
}  // namespace vexa

// Our own connection to the X server; null when it could not be opened.
extern Display* dps;
// The display a host handed over when it first opened an editor, if any.
extern Display* dp;
extern vexa::system::SSystemData sd;
extern SStaticData statdata;

// The display every X call uses: the host's when we took it, else our own.
inline Display* CurrentDisplay() {
    return dp ? dp : dps;
}

// Called with the value a host passes to effEditOpen. A 32-bit host passes
// its Display* there, and the first one becomes `dp`. In the 64-bit build the
// host's connection is never adopted: every window lives on our own
// connection, which our own event delivery serves.
void AdoptHostDisplay(intptr_t value);
