// SPDX-License-Identifier: MIT
// The base effect's work: filling in the AEffect record, the static trampolines the host calls
// through, the dispatcher for opcodes 0 to 24, the basic host calls and the value-to-text helpers.
#include "host/AudioEffect.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/AEffEditor.h"
#include "host/value_text.h"

// Until the host sends effSetSampleRate and effSetBlockSize, the effect assumes 44100 Hz and 1024
// frames. The record's program and parameter counts come from the same arguments as the members,
// so cEffect.numPrograms and numPrograms start out equal.
AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : sampleRate(44100.0f),
      editor(nullptr),
      audioMaster(audioMaster),
      numPrograms(numPrograms),
      numParams(numParams),
      curProgram(0),
      blockSize(1024) {
    // Zeroing first leaves every record field not assigned below, such as realQualities,
    // offQualities and initialDelay, at zero until its setter runs.
    std::memset(&cEffect, 0, sizeof(cEffect));
    cEffect.magic = kEffectMagic;
    // The record holds only static functions, and each of them finds this object again through
    // cEffect.object, which is assigned a few lines below.
    cEffect.dispatcher = dispatchEffectClass;
    cEffect.process = processClass;
    cEffect.setParameter = setParameterClass;
    cEffect.getParameter = getParameterClass;
    cEffect.numPrograms = numPrograms;
    cEffect.numParams = numParams;
    // The record reports one input and two outputs until setNumInputs or setNumOutputs changes it.
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.flags = 0;
    cEffect.ioRatio = 1.0f;
    cEffect.object = this;
    cEffect.user = nullptr;
    // This four-character default ID stays in place until setUniqueID replaces it.
    cEffect.uniqueID = VstFourCC('N', 'o', 'E', 'f');
    cEffect.version = 1;
    cEffect.processReplacing = processClassReplacing;
}

// The effect owns its editor and deletes whatever is stored in editor; a null editor is fine,
// because deleting null does nothing.
AudioEffect::~AudioEffect() {
    delete editor;
}

// ---------------------------------------------------------------------------
// Trampolines. A host that hands us a record we did not make (or a closed one)
// is outside what we can defend against; a null record is not.

static AudioEffect* objectOf(AEffect* e) {
    // A null record yields a null effect, and each trampoline below turns that into doing nothing
    // or returning 0.
    return e ? static_cast<AudioEffect*>(e->object) : nullptr;
}

VstIntPtr AudioEffect::dispatchEffectClass(AEffect* e, VstInt32 opcode, VstInt32 index,
                                           VstIntPtr value, void* ptr, float opt) {
    AudioEffect* effect = objectOf(e);
    if (!effect) return 0;
    // The virtual dispatcher, and so close(), runs first, then the object is deleted. Because
    // cEffect is a member, the record e points to is gone as well once this returns 1.
    if (opcode == effClose) {
        effect->dispatcher(opcode, index, value, ptr, opt);
        delete effect;
        return 1;
    }
    return effect->dispatcher(opcode, index, value, ptr, opt);
}

void AudioEffect::processClass(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames) {
    if (AudioEffect* effect = objectOf(e)) effect->process(inputs, outputs, sampleFrames);
}

void AudioEffect::processClassReplacing(AEffect* e, float** inputs, float** outputs,
                                        VstInt32 sampleFrames) {
    if (AudioEffect* effect = objectOf(e)) effect->processReplacing(inputs, outputs, sampleFrames);
}

void AudioEffect::setParameterClass(AEffect* e, VstInt32 index, float value) {
    if (AudioEffect* effect = objectOf(e)) effect->setParameter(index, value);
}

float AudioEffect::getParameterClass(AEffect* e, VstInt32 index) {
    AudioEffect* effect = objectOf(e);
    return effect ? effect->getParameter(index) : 0.0f;
}

// ---------------------------------------------------------------------------

// Opcodes whose pointer argument the operation writes to or reads from: a
// null pointer there gets the neutral answer instead of a crash.
static bool needsPointer(VstInt32 opcode) {
    // Editor opcodes also pass ptr but are left out here: they hand it on to the editor, whose
    // default getRect checks it itself.
    switch (opcode) {
        case effSetProgramName:
        case effGetProgramName:
        case effGetParamLabel:
        case effGetParamDisplay:
        case effGetParamName:
        case effGetChunk:
        case effSetChunk:
            return true;
        default:
            return false;
    }
}

// Each opcode maps to its virtual call and returns that call's result, or 0; any opcode not listed
// returns 0.
VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt) {
    // The check runs before the switch, so no getter below ever receives a null buffer; the answer
    // is 0, the same as for an unknown opcode.
    if (!ptr && needsPointer(opcode)) return 0;

    switch (opcode) {
        case effOpen:
            open();
            return 0;
        case effClose:
            close();
            return 0;
        case effSetProgram:
            // Out-of-range program numbers are dropped silently: with numPrograms 4, a value of 4
            // or -1 leaves curProgram as it was.
            if (value >= 0 && value < numPrograms) setProgram(static_cast<VstInt32>(value));
            return 0;
        case effGetProgram:
            return getProgram();
        case effSetProgramName:
            setProgramName(static_cast<char*>(ptr));
            return 0;
        case effGetProgramName:
            getProgramName(static_cast<char*>(ptr));
            return 0;
        case effGetParamLabel:
            getParameterLabel(index, static_cast<char*>(ptr));
            return 0;
        case effGetParamDisplay:
            getParameterDisplay(index, static_cast<char*>(ptr));
            return 0;
        case effGetParamName:
            getParameterName(index, static_cast<char*>(ptr));
            return 0;
        case effGetVu:
            // The meter level is scaled to an integer: a getVu of 0.5 returns 16383, which is 0.5
            // × 32767 truncated.
            return static_cast<VstIntPtr>(getVu() * 32767.0f);
        case effSetSampleRate:
            setSampleRate(opt);
            return 0;
        case effSetBlockSize:
            setBlockSize(static_cast<VstInt32>(value));
            return 0;
        case effMainsChanged:
            // Any nonzero value calls resume, and zero calls suspend.
            if (value)
                resume();
            else
                suspend();
            return 0;
        case effEditGetRect:
            // Without an editor, the rect and open requests return 0, and close and idle do
            // nothing.
            return editor ? editor->getRect(static_cast<ERect**>(ptr)) : 0;
        case effEditOpen:
            return editor ? editor->open(ptr) : 0;
        case effEditClose:
            if (editor) editor->close();
            return 0;
        case effEditIdle:
            if (editor) editor->idle();
            return 0;
        case effIdentify:
            // This answer ignores index and ptr, and its four-character code differs from the
            // default unique ID set in the constructor.
            return VstFourCC('N', 'v', 'E', 'f');
        case effGetChunk:
            // Any nonzero index becomes isPreset true, and getChunk's return value goes back to
            // the host unchanged; for effSetChunk, value carries the byte size.
            return getChunk(static_cast<void**>(ptr), index != 0);
        case effSetChunk:
            return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
        default:
            return 0;
    }
}

// Only the given bits of cEffect.flags are set or cleared, and the others are kept.
void AudioEffect::setFlag(VstInt32 flag, bool state) {
    if (state)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt) {
    // Without a host callback, every host call answers 0, which the callers below turn into their
    // own defaults.
    return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
    // The value is applied first, so the effect already holds it by the time the host is told.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

VstInt32 AudioEffect::getMasterVersion() {
    // A host that answers 0, or no host at all, is treated as version 1.
    VstInt32 version = static_cast<VstInt32>(callHost(audioMasterVersion));
    return version ? version : 1;
}

VstInt32 AudioEffect::getCurrentUniqueId() {
    return static_cast<VstInt32>(callHost(audioMasterCurrentId));
}

void AudioEffect::masterIdle() {
    callHost(audioMasterIdle);
}

// The host answers 0 for "connected"; without a host everything counts as connected.
bool AudioEffect::isInputConnected(VstInt32 input) {
    // Inputs and outputs share one host opcode: value 0 asks about an input pin, value 1 about an
    // output pin.
    return callHost(audioMasterPinConnected, input, 0) == 0;
}

bool AudioEffect::isOutputConnected(VstInt32 output) {
    return callHost(audioMasterPinConnected, output, 1) == 0;
}

// ---------------------------------------------------------------------------
// Value-to-text helpers.

void AudioEffect::dB2string(float value, char* text) {
    // Zero and negative gains have no logarithm and print as minus infinity. Otherwise 20·log10
    // gives decibels, so 0.5 prints as about -6.02.
    if (!text) return;
    if (value <= 0)
        std::strcpy(text, "-oo");
    else
        float2string(static_cast<float>(20.0 * std::log10(value)), text);
}

void AudioEffect::Hz2string(float samples, char* text) {
    if (!text) return;
    // A period in samples becomes a frequency: 100 samples at 44100 Hz gives 441 Hz. Zero samples
    // prints 0 instead of dividing by zero.
    float2string(samples == 0 ? 0.0f : getSampleRate() / samples, text);
}

void AudioEffect::ms2string(float samples, char* text) {
    if (!text) return;
    // Samples become milliseconds: 441 samples at 44100 Hz gives 10 ms. The arithmetic runs in
    // double and is narrowed to float afterwards.
    float2string(static_cast<float>(samples * 1000.0 / getSampleRate()), text);
}

void AudioEffect::float2string(float value, char* text) {
    // A null text pointer is ignored here and in each helper above.
    if (text) vst_text::FormatFloat(value, text);
}

void AudioEffect::long2string(VstInt32 value, char* text) {
    if (text) vst_text::FormatLong(value, text);
}
