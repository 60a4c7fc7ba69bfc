// SPDX-License-Identifier: MIT
// A small but well-behaved VST 2 plug-in written on the AEffect record alone,
// for testing the host against. Built twice: with the entry point
// VSTPluginMain, and with FAKE_LEGACY as an old-style plug-in that exports
// only "main", does not answer effGetProgramNameIndexed and has only the
// accumulating process.
//
// Calls it makes back to the host, so tests can watch routing:
// - in the entry point: audioMasterVersion with a null effect (it refuses to
//   load on an answer of 0), then audioMasterGetProductString with its new,
//   not yet returned effect;
// - effMainsChanged(1): audioMasterWantMidi;
// - effVendorSpecific: audioMasterAutomate (see fake::VendorRequest, which
//   also has the queries about the event lists received);
// - processing a block: audioMasterProcessEvents with the MIDI events received
//   by effProcessEvents since the last block, as FakeEcho.h says;
// - effClose: audioMasterUpdateDisplay, just before it deletes itself.
#include <cstring>
#include <thread>
#include <vector>

#include "host/vst/aeffect.h"
#include "tests/tools/vsthost/fakes/FakeEcho.h"
#include "tests/tools/vsthost/fakes/FakeIdentity.h"

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

#ifdef FAKE_LEGACY
constexpr bool kLegacy = true;
constexpr VstInt32 kId = fake::kLegacyUniqueId;
constexpr VstInt32 kFlags = fake::kLegacyFlags;
#else
constexpr bool kLegacy = false;
constexpr VstInt32 kId = fake::kUniqueId;
constexpr VstInt32 kFlags = fake::kFlags;
#endif

struct FakeEffect {
    AEffect effect{};
    audioMasterCallback master = nullptr;
    float parameters[fake::kNumParameters] = {};
    VstInt32 program = 0;
    std::vector<VstMidiEvent> pending;
    VstIntPtr eventLists = 0;
    VstIntPtr longestEventList = 0;
};

FakeEffect* self(AEffect* effect) { return static_cast<FakeEffect*>(effect->object); }

VstIntPtr callHost(FakeEffect* fx, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                   void* ptr = nullptr, float opt = 0.0f) {
    return fx->master(&fx->effect, opcode, index, value, ptr, opt);
}

void copyText(void* ptr, const char* text) { std::strcpy(static_cast<char*>(ptr), text); }

bool validParameter(VstInt32 index) { return index >= 0 && index < fake::kNumParameters; }

bool validProgram(VstIntPtr index) { return index >= 0 && index < fake::kNumPrograms; }

VstIntPtr canDo(const char* capability) {
    for (const fake::CanDo& row : fake::kCanDo) {
        if (std::strcmp(row.capability, capability) == 0) return row.answer;
    }
    return 0;
}

VstIntPtr dispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                     float opt) {
    FakeEffect* fx = self(effect);
    switch (opcode) {
        case effClose:
            callHost(fx, audioMasterUpdateDisplay);
            delete fx;
            return 1;
        case effSetProgram:
            if (validProgram(value)) fx->program = static_cast<VstInt32>(value);
            return 0;
        case effGetProgram:
            return fx->program;
        case effGetProgramName:
            copyText(ptr, fake::kPrograms[fx->program]);
            return 0;
        case effGetProgramNameIndexed:
            if (kLegacy || !validProgram(index)) return 0;
            copyText(ptr, fake::kPrograms[index]);
            return 1;
        case effGetParamName:
            if (validParameter(index)) copyText(ptr, fake::kParameters[index].name);
            return 0;
        case effGetParamLabel:
            if (validParameter(index)) copyText(ptr, fake::kParameters[index].label);
            return 0;
        case effGetParamDisplay:
            if (validParameter(index)) copyText(ptr, fake::display(fx->parameters[index]).c_str());
            return 0;
        case effMainsChanged:
            if (value != 0) callHost(fx, audioMasterWantMidi, 0, 1);
            return 0;
        case effProcessEvents: {
            const VstEvents* events = static_cast<const VstEvents*>(ptr);
            ++fx->eventLists;
            if (events->numEvents > fx->longestEventList) fx->longestEventList = events->numEvents;
            fake_echo::receive(*events, fx->pending);
            return 1;
        }
        case effGetPlugCategory:
            return fake::kCategory;
        case effGetEffectName:
            copyText(ptr, fake::kEffectName);
            return 1;
        case effGetVendorString:
            copyText(ptr, fake::kVendor);
            return 1;
        case effGetProductString:
            copyText(ptr, fake::kProduct);
            return 1;
        case effGetVendorVersion:
            return fake::kVendorVersion;
        case effVendorSpecific: {
            auto automate = [fx, value, opt] {
                callHost(fx, audioMasterAutomate, static_cast<VstInt32>(value), 0, nullptr, opt);
            };
            if (index == fake::kAutomateHere) automate();
            if (index == fake::kAutomateFromThread) std::thread(automate).join();
            if (index == fake::kEventListCount) return fx->eventLists;
            if (index == fake::kLongestEventList) return fx->longestEventList;
            return 1;
        }
        case effCanDo:
            return canDo(static_cast<const char*>(ptr));
        case effGetVstVersion:
            return fake::kVstVersion;
        default:
            return 0;
    }
}

void setParameter(AEffect* effect, VstInt32 index, float value) {
    if (validParameter(index)) self(effect)->parameters[index] = value;
}

float getParameter(AEffect* effect, VstInt32 index) {
    return validParameter(index) ? self(effect)->parameters[index] : 0.0f;
}

// Hands the MIDI received since the last block back to the host.
void echoPendingEvents(FakeEffect* fx, VstInt32 frames) {
    fake_echo::echo(fx->pending, frames, [fx](VstEvents* events) {
        callHost(fx, audioMasterProcessEvents, 0, 0, events);
    });
}

// Both pass the audio through: one writes the outputs, one adds to them.
void processReplacing(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
    for (VstInt32 channel = 0; channel < fake::kOutputs; ++channel) {
        for (VstInt32 i = 0; i < frames; ++i) outputs[channel][i] = inputs[channel][i];
    }
    echoPendingEvents(self(effect), frames);
}

void processAccumulating(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
    for (VstInt32 channel = 0; channel < fake::kOutputs; ++channel) {
        for (VstInt32 i = 0; i < frames; ++i) outputs[channel][i] += inputs[channel][i];
    }
    echoPendingEvents(self(effect), frames);
}

AEffect* createEffect(audioMasterCallback master) {
    if (master(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    FakeEffect* fx = new FakeEffect;
    fx->master = master;
    for (VstInt32 i = 0; i < fake::kNumParameters; ++i)
        fx->parameters[i] = fake::kParameters[i].initial;
    AEffect& e = fx->effect;
    e.magic = kEffectMagic;
    e.dispatcher = &dispatcher;
    e.setParameter = &setParameter;
    e.getParameter = &getParameter;
    e.process = &processAccumulating;
    if (!kLegacy) e.processReplacing = &processReplacing;
    e.numPrograms = fake::kNumPrograms;
    e.numParams = fake::kNumParameters;
    e.numInputs = fake::kInputs;
    e.numOutputs = fake::kOutputs;
    e.flags = kFlags;
    e.initialDelay = fake::kInitialDelay;
    e.ioRatio = 1.0f;
    e.object = fx;
    e.uniqueID = kId;
    e.version = fake::kVersion;
    char product[256] = {};
    callHost(fx, audioMasterGetProductString, 0, 0, product);
    return &e;
}

}  // namespace

#ifdef FAKE_LEGACY
// A C++ function cannot be called main with this signature; the symbol can.
FAKE_EXPORT AEffect* fakeLegacyMain(audioMasterCallback master) __asm__("main");
FAKE_EXPORT AEffect* fakeLegacyMain(audioMasterCallback master) { return createEffect(master); }
#else
FAKE_EXPORT AEffect* VSTPluginMain(audioMasterCallback master) { return createEffect(master); }
#endif
