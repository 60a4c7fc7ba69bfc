// SPDX-License-Identifier: MIT
// What the fake plug-ins report, shared by the fakes and the tests so that the
// tests compare against the plug-in's own constants.
#pragma once

#include <cstdio>
#include <string>

#include "host/vst/aeffect.h"

namespace fake {

constexpr const char* kEffectName = "Fake Effect";
constexpr const char* kVendor = "Morvane Test Vendor";
constexpr const char* kProduct = "Fake Product";
constexpr VstIntPtr kVendorVersion = 4321;
constexpr VstIntPtr kVstVersion = 2400;
constexpr VstIntPtr kCategory = kPlugCategEffect;

// The entry point VSTPluginMain, with indexed program names.
constexpr VstInt32 kUniqueId = VstFourCC('F', 'k', 'P', 'l');
// The entry point "main", without indexed program names and without
// processReplacing.
constexpr VstInt32 kLegacyUniqueId = VstFourCC('F', 'k', 'L', 'g');

constexpr VstInt32 kVersion = 7;
constexpr VstInt32 kInputs = 2;
constexpr VstInt32 kOutputs = 2;
constexpr VstInt32 kInitialDelay = 64;
constexpr VstInt32 kFlags = effFlagsCanReplacing | effFlagsNoSoundInStop;
// The old-style one has only the accumulating process.
constexpr VstInt32 kLegacyFlags = effFlagsNoSoundInStop;

struct Parameter {
    const char* name;
    const char* label;
    float initial;
};
constexpr Parameter kParameters[] = {{"Gain", "dB", 0.5f}, {"Mode", "", 0.25f}};
constexpr VstInt32 kNumParameters = sizeof kParameters / sizeof kParameters[0];

constexpr const char* kPrograms[] = {"Init", "Bright Pad", "Deep Bass"};
constexpr VstInt32 kNumPrograms = sizeof kPrograms / sizeof kPrograms[0];

struct CanDo {
    const char* capability;
    VstIntPtr answer;
};
// Every other capability answers 0.
constexpr CanDo kCanDo[] = {{"receiveVstMidiEvent", 1}, {"sendVstMidiEvent", 1}, {"offline", -1}};

// effVendorSpecific indexes that make the fake call the host back with
// audioMasterAutomate(index = value, opt = opt): from the calling thread, or
// from a thread of its own (joined before the dispatcher returns); and two
// that answer how many effProcessEvents lists it has received and how many
// events the longest of them carried.
enum VendorRequest {
    kAutomateHere = 1,
    kAutomateFromThread = 2,
    kEventListCount = 3,
    kLongestEventList = 4,
};

// The parameter display text.
inline std::string display(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

}  // namespace fake
