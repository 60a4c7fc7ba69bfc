// SPDX-License-Identifier: MIT
// The base effect: owns the AEffect record the host sees, turns the basic
// host opcodes (0 to 24) into virtual calls, and wraps the basic host calls.
#pragma once

#include "host/vst/aeffect.h"

class AEffEditor;

// The object behind one AEffect record: the host calls the static functions stored in cEffect, and
// they forward to the virtual members here, which subclasses override.
class AudioEffect {
public:
    // The counts are copied into both the members and the record; audioMaster may be null, in
    // which case every host call returns its default.
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    // This deletes the editor; dispatchEffectClass deletes the whole effect on effClose.
    virtual ~AudioEffect();

    // Copies are forbidden because cEffect.object points back at this object and the editor is
    // owned.
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    // The base stores nothing and reads back 0, so a subclass keeps its own parameter values.
    virtual void setParameter(VstInt32 index, float value) {}
    virtual float getParameter(VstInt32 index) { return 0; }
    // Stores the value, then tells the host so that it can record the change.
    virtual void setParameterAutomated(VstInt32 index, float value);

    // This is the one pure virtual member, so every concrete effect must provide it.
    virtual void process(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
    // This does nothing in the base; canProcessReplacing sets the flag that reports it to the
    // host.
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {}

    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                 float opt);

    virtual void open() {}
    virtual void close() {}

    virtual VstInt32 getProgram() { return curProgram; }
    // setProgram itself stores any value; only the dispatcher's path range-checks it against
    // numPrograms.
    virtual void setProgram(VstInt32 program) { curProgram = program; }
    virtual void setProgramName(char* name) {}
    // These getters write an empty string into a buffer the dispatcher has already checked for
    // null.
    virtual void getProgramName(char* name) { *name = 0; }

    virtual void getParameterLabel(VstInt32 index, char* label) { *label = 0; }
    virtual void getParameterDisplay(VstInt32 index, char* text) { *text = 0; }
    virtual void getParameterName(VstInt32 index, char* text) { *text = 0; }
    virtual float getVu() { return 0; }

    // By default there is no chunk and its size is 0; the dispatcher's index arrives as isPreset.
    virtual VstInt32 getChunk(void** data, bool isPreset) { return 0; }
    virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) { return 0; }

    // The stored rate is what getSampleRate returns, and the Hz and ms helpers divide by it.
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(VstInt32 size) { blockSize = size; }
    virtual void suspend() {}
    virtual void resume() {}

    // These setters write straight into cEffect, the record the host reads.
    virtual void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    virtual void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
    virtual void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
    // The flag setters go through setFlag, so each one changes only its own bit.
    virtual void hasVu(bool state = true) { setFlag(effFlagsHasVu, state); }
    virtual void hasClip(bool state = true) { setFlag(effFlagsHasClip, state); }
    virtual void canMono(bool state = true) { setFlag(effFlagsCanMono, state); }
    virtual void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    virtual void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
    virtual void setRealtimeQualities(VstInt32 qualities) { cEffect.realQualities = qualities; }
    virtual void setOfflineQualities(VstInt32 qualities) { cEffect.offQualities = qualities; }
    virtual void setInitialDelay(VstInt32 delay) { cEffect.initialDelay = delay; }

    virtual float getSampleRate() { return sampleRate; }
    virtual VstInt32 getBlockSize() { return blockSize; }

    // Host calls. Each tolerates a missing host callback.
    virtual VstInt32 getMasterVersion();
    virtual VstInt32 getCurrentUniqueId();
    virtual void masterIdle();
    virtual bool isInputConnected(VstInt32 input);
    virtual bool isOutputConnected(VstInt32 output);

    // Value-to-text helpers; text must hold at least 9 characters.
    virtual void dB2string(float value, char* text);
    virtual void Hz2string(float samples, char* text);
    virtual void ms2string(float samples, char* text);
    virtual void float2string(float value, char* text);
    virtual void long2string(VstInt32 value, char* text);

    // This is the record to hand to the host; its object field leads back to this effect.
    AEffect* getAeffect() { return &cEffect; }
    // The editor stays owned by the effect and is deleted with it.
    AEffEditor* getEditorPointer() const { return editor; }

    // Entry points stored in the AEffect record; each finds the object
    // through AEffect::object.
    static VstIntPtr dispatchEffectClass(AEffect* e, VstInt32 opcode, VstInt32 index,
                                         VstIntPtr value, void* ptr, float opt);
    static void processClass(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames);
    static void processClassReplacing(AEffect* e, float** inputs, float** outputs,
                                      VstInt32 sampleFrames);
    static void setParameterClass(AEffect* e, VstInt32 index, float value);
    static float getParameterClass(AEffect* e, VstInt32 index);

protected:
    void setFlag(VstInt32 flag, bool state);
    // The defaults let a host call pass only its opcode, as masterIdle does.
    VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0);

    // numPrograms and numParams match the counts in cEffect as the constructor set them;
    // curProgram changes through setProgram.
    float sampleRate;
    AEffEditor* editor;
    audioMasterCallback audioMaster;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 curProgram;
    VstInt32 blockSize;
    // The record is a member, so it lives exactly as long as the effect.
    AEffect cEffect;
};
