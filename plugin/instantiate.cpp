// SPDX-License-Identifier: MIT
// The per-instance check that creates the plug-in or shows the user why it will not, keeping the
// shared object loaded afterwards so that the message stays on screen.
#include "plugin/instantiate.h"

#include <dlfcn.h>

#include "host/SPlugin.h"
#include "host/identity.h"
#include "toolkit/gui/widgets/SInfo.h"
#include "toolkit/system/SSystemData.h"

namespace {

// Hosts unload a plug-in that gave them no instance at once, which would
// take the message window away before anyone could read it. A plug-in that
// showed its refusal therefore stays loaded until the process ends.
void StayLoaded() {
    Dl_info self;
    if (dladdr(reinterpret_cast<void*>(&StayLoaded), &self) == 0 || !self.dli_fname) return;
    // Only marks the loaded object; the handle adds nothing to release.
    dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace

AEffect* InstantiateOrRefuse(audioMasterCallback audioMaster,
                             const vexa::system::SSystemData& system, PluginFactory create) {
    if (!audioMaster || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;

    int loadError = kLoadOk;
    SPlugin* plugin = nullptr;
    if (!system.Qualifies(false, false)) {
        // Composed for the record only: the user sees the short refusal.
        system.ErrorMessage(false, false);
        loadError = kLoadSystemNotSupported;
    } else {
        system.FeatureMessage();
        plugin = create ? create(audioMaster, loadError) : nullptr;
        if (plugin && loadError == kLoadOk) return plugin->getAeffect();
        if (!plugin && loadError == kLoadOk) loadError = -1;
    }

    if (loadError == kLoadRefuseSilently) {
        delete plugin;
        return nullptr;
    }

    const char* hostName = plugin ? plugin->PluginHostName() : "";
    vexa::gui::SInfo(ComposeRefusal(loadError, hostName).Data(), identity::kProductName);
    StayLoaded();
    delete plugin;
    return nullptr;
}
