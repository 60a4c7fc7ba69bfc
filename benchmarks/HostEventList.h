// SPDX-License-Identifier: MIT
// The event list a host allocates for a block: VstEvents with room for a
// whole block of entries past the two it declares.
#pragma once

#include <cstddef>

#include "host/vst/aeffect.h"

template <int N>
struct HostEventList {
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[N];
};
static_assert(offsetof(HostEventList<256>, events) == offsetof(VstEvents, events),
              "handed over as a VstEvents");
