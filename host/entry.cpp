// SPDX-License-Identifier: MIT
// The exported entry point: hosts call it once per instance they want.
#include <new>

#include "engine/VSTPlugin.h"
#include "host/globals.h"
#include "host/refusal.h"
#include "toolkit/system/SSystemData.h"

#define MORVANE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

SPlugin* createPlugin(audioMasterCallback audioMaster, int& loadError) {
    return new (std::nothrow) VSTPlugin(audioMaster, loadError);
}

}  // namespace

MORVANE_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
    try {
        return InstantiateOrRefuse(audioMaster, sd, createPlugin);
    } catch (...) {
        // Nothing may unwind into the host.
        return nullptr;
    }
}

// Older hosts look the entry point up as "main"; it is the same function.
MORVANE_EXPORT AEffect* legacyMain(audioMasterCallback audioMaster) __asm__("main")
    __attribute__((alias("VSTPluginMain")));
