// Morvane's MIDI sustain processor on top of the plug-in shell.
//
// For now it passes audio through; the parameters, the MIDI processing and
// the programs join it with the engine.
#pragma once

#include "host/SPlugin.h"

class VSTPlugin : public SPlugin {
public:
    VSTPlugin(audioMasterCallback audioMaster, int& loadError);

    void process(float** inputs, float** outputs, VstInt32 sampleFrames) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
};
