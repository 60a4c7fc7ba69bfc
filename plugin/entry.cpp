// SPDX-License-Identifier: MIT
// The exported entry point: hosts call it once per instance they want. The
// one place that puts the floors together: the engine's plug-in with the
// editor's factory, behind the refusal check. The process-wide state it
// relies on (our X connection, the system record, the shared GUI data) is
// built when the shared object loads, in the order toolkit/globals.cpp gives.
#include <new>

#include "editor/SPluginEditor.h"
#include "engine/VSTPlugin.h"
#include "plugin/instantiate.h"
#include "toolkit/globals.h"
#include "toolkit/system/SSystemData.h"

#define MORVANE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

SPlugin* createPlugin(audioMasterCallback audioMaster, int& loadError) {
    return new (std::nothrow) VSTPlugin(audioMaster, loadError, CreatePluginEditor);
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
