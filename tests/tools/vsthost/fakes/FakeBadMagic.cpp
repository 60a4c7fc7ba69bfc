// SPDX-License-Identifier: MIT
// A plug-in whose entry point returns a record that is not an AEffect.
#include "host/vst/aeffect.h"

namespace {
AEffect notAnEffect{};
}

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback) {
    notAnEffect.magic = VstFourCC('N', 'o', 'p', 'e');
    return &notAnEffect;
}
