// The exported entry point: hosts call it once per instance they want.
#include <new>

#include "engine/VSTPlugin.h"
#include "host/globals.h"
#include "host/identity.h"
#include "host/refusal.h"
#include "toolkit/gui/widgets/SInfo.h"
#include "toolkit/system/SSystemData.h"

#define MORVANE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

AEffect* createInstance(audioMasterCallback audioMaster) {
    // A host that cannot even tell its interface version gets nothing.
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;

    int loadError = kLoadOk;
    VSTPlugin* plugin = nullptr;
    if (!sd.Qualifies(false, false)) {
        sd.ErrorMessage(false, false);
        loadError = kLoadSystemNotSupported;
    } else {
        sd.FeatureMessage();
        plugin = new (std::nothrow) VSTPlugin(audioMaster, loadError);
        if (plugin && loadError == kLoadOk) return plugin->getAeffect();
        if (!plugin) loadError = -1;
    }

    if (loadError == kLoadRefuseSilently) {
        delete plugin;
        return nullptr;
    }

    const char* hostName = plugin ? plugin->PluginHostName() : "";
    vexa::gui::SInfo(ComposeRefusal(loadError, hostName).Data(), identity::kProductName);
    delete plugin;
    return nullptr;
}

}  // namespace

MORVANE_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster) {
    try {
        return createInstance(audioMaster);
    } catch (...) {
        // Nothing may unwind into the host.
        return nullptr;
    }
}

// Older hosts look the entry point up as "main"; it is the same function.
MORVANE_EXPORT AEffect* legacyMain(audioMasterCallback audioMaster) __asm__("main")
    __attribute__((alias("VSTPluginMain")));
