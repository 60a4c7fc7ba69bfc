// SPDX-License-Identifier: MIT
// The host callback is a plain function shared by every loaded plug-in, so it
// has to find the Host that belongs to the calling effect. Before the entry
// point has returned, the effect is null or not yet known, and the call comes
// from the thread that is loading it; afterwards the AEffect* names it.
#pragma once

#include <cstddef>

#include "host/vst/aeffect.h"

namespace vsthost {

class Host;

// The audioMasterCallback handed to every plug-in.
VstIntPtr routedHostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                             void* ptr, float opt);

// While one exists, calls on this thread with a null or unattached effect go
// to `host`: the plug-in is inside its entry point.
class LoadingScope {
public:
    explicit LoadingScope(Host& host);
    ~LoadingScope();

    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    Host* previous_;
};

// Calls naming `effect` go to `host` until it is detached.
void attachEffect(AEffect* effect, Host& host);
void detachEffect(AEffect* effect);

// Calls that found no Host (answered 0) since the process started: a plug-in
// calling back with an unknown effect outside its entry point.
std::size_t unroutedCallbackCount();

}  // namespace vsthost
