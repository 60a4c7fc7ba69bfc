// SPDX-License-Identifier: MIT
// What the entry point does for each instance a host asks for: it checks the
// host and the machine, creates the plug-in, and when it will not hand an
// instance over, tells the user why in a message window.
#pragma once

#include "host/refusal.h"
#include "host/vst/aeffect.h"

class SPlugin;
namespace vexa {
namespace system {
class SSystemData;
}
}  // namespace vexa

// Makes the plug-in object; null when there is no memory for it. A
// construction that refuses the instance says so through loadError.
using PluginFactory = SPlugin* (*)(audioMasterCallback audioMaster, int& loadError);

// A host that cannot tell its interface version gets null and nothing else.
// On a machine that `system` says cannot run the plug-in nothing is created.
// Otherwise `create` makes the plug-in, whose record is returned when it
// reports no error; an instance refused with kLoadRefuseSilently is deleted
// quietly. Every other refusal shows its text (ComposeRefusal) in the
// message window, titled with the product name, without waiting for the
// user, deletes what was created and returns null.
AEffect* InstantiateOrRefuse(audioMasterCallback audioMaster,
                             const vexa::system::SSystemData& system, PluginFactory create);
