// SPDX-License-Identifier: MIT
// A plug-in whose entry point refuses every instance, as a plug-in does when
// it does not like the host or the machine.
#include "host/vst/aeffect.h"

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback) {
    return nullptr;
}
