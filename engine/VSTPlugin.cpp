#include "engine/VSTPlugin.h"

#include <cstring>

VSTPlugin::VSTPlugin(audioMasterCallback audioMaster, int& loadError)
    : SPlugin(audioMaster, loadError) {}

namespace {
constexpr int kChannels = 2;

bool usable(float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (!inputs || !outputs || sampleFrames <= 0) return false;
    for (int c = 0; c < kChannels; ++c)
        if (!inputs[c] || !outputs[c]) return false;
    return true;
}
}  // namespace

// The accumulating variant adds the input to what the output holds.
void VSTPlugin::process(float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (!usable(inputs, outputs, sampleFrames)) return;
    for (int c = 0; c < kChannels; ++c)
        for (VstInt32 i = 0; i < sampleFrames; ++i) outputs[c][i] += inputs[c][i];
}

void VSTPlugin::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (!usable(inputs, outputs, sampleFrames)) return;
    for (int c = 0; c < kChannels; ++c)
        if (outputs[c] != inputs[c])
            std::memmove(outputs[c], inputs[c], sizeof(float) * static_cast<size_t>(sampleFrames));
}
