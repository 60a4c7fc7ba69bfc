// SPDX-License-Identifier: MIT
// The fifteen parameters: where each value lives, the host's 0..1 mapping, the
// texts, and what a change sets off.
#include <cstdio>
#include <cstring>

#include "engine/ParameterScale.h"
#include "engine/VSTPlugin.h"
#include "host/value_text.h"

namespace {

// Host names. "OP: " marks an option, "AC: " an action.
const char* const kParameterNames[VSTPlugin::kNumParameters] = {
    "OP: CC Number",    "OP: Sustain",       "OP: Disable",
    "OP: Invert Pedal", "AC: Midi Panic",    "OP: Kill Notes on Limit",
    "OP: Midi Through", "OP: Presets",       "OP: Sustain Off on Pres.Ch.",
    "OP: Voice Buffer",
    // The pedal options, appended so that automation stored against the
    // first ten keeps its meaning.
    "OP: Keys Down Survive Up", "OP: Sostenuto CC 66", "OP: Pedal per Channel",
    "OP: Keep Release Velocity", "OP: All Notes Off Flush",
};

// Display texts of the flag parameters, on and off; null for the numbers.
struct FlagTexts {
    const char* on;
    const char* off;
};
const FlagTexts kFlagTexts[VSTPlugin::kNumParameters] = {
    {nullptr, nullptr}, {"On", "Off"}, {"Disabled", "Enabled"}, {"Inverted", "Normal"},
    {"On", "Off"},      {"On", "Off"}, {"On", "Off"},           {"On", "Off"},
    {"On", "Off"},      {nullptr, nullptr},
    {"On", "Off"},      {"On", "Off"}, {"On", "Off"},           {"On", "Off"},
    {"On", "Off"},
};

bool inRange(VstInt32 index) {
    return index >= 0 && index < VSTPlugin::kNumParameters;
}

float flagValue(uint8_t flag) {
    return VSTPluginProgramBank::IsOn(flag) ? 1.0f : 0.0f;
}

// The per-program flag of a flag parameter, or null for the others.
uint8_t* flagOf(VSTPluginProgramBank& program, VstInt32 index) {
    switch (index) {
        case VSTPlugin::kDisable: return &program.disable;
        case VSTPlugin::kInvertPedal: return &program.invertPedal;
        case VSTPlugin::kMidiPanic: return &program.midiPanic;
        case VSTPlugin::kKillOnLimit: return &program.killOnLimit;
        case VSTPlugin::kMidiThru: return &program.midiThru;
        case VSTPlugin::kPresets: return &program.presets;
        case VSTPlugin::kSustainOffOnProgramChange: return &program.sustainOffOnProgramChange;
        case VSTPlugin::kKeysSurviveUp: return &program.keysSurviveUp;
        case VSTPlugin::kSostenuto: return &program.sostenuto;
        case VSTPlugin::kPedalPerChannel: return &program.pedalPerChannel;
        case VSTPlugin::kKeepReleaseVelocity: return &program.keepReleaseVelocity;
        case VSTPlugin::kAllNotesOffFlush: return &program.allNotesOffFlush;
        default: return nullptr;
    }
}

}  // namespace

void VSTPlugin::setParameter(VstInt32 index, float value) {
    RefreshMarks marks;
    {
        vexa::threading::SLockGuard guard(noteLock);
        ApplyParameter(index, value, marks);
    }
    PostMarks(marks);
}

void VSTPlugin::ApplyParameter(VstInt32 index, float value, RefreshMarks& marks) {
    // NaN fails this test too: it would otherwise pass as "in range" and
    // reach the float-to-integer conversions.
    if (!(value >= 0.0f && value <= 1.0f)) return;
    const bool on = value > 0.5f;
    VSTPluginProgramBank& program = CurrentProgram();

    switch (index) {
        case kCcNumber:
            // Stored and notified even when unchanged: MIDI learn relies on
            // the refresh to end the panel's learn mode.
            program.ccNumber = parameter_scale::ToSteps(value, parameter_scale::kControllerSteps);
            break;
        case kSustain:
            // Turning the sustain off here releases nothing; the processing
            // paths decide when held notes end. With a pedal per channel it
            // presses or lifts every channel's pedal, even when some channel
            // already kept the sustain on.
            core.SetAllPedals(on);
            if (sustainOn == on) return;
            sustainOn = on;
            break;
        case kDisable:
        case kInvertPedal:
        case kKillOnLimit:
        case kKeysSurviveUp:
        case kPedalPerChannel:
        case kKeepReleaseVelocity:
        case kAllNotesOffFlush: {
            uint8_t* flag = flagOf(program, index);
            if (VSTPluginProgramBank::IsOn(*flag) == on) return;
            *flag = on ? 1 : 0;
            break;
        }
        case kSostenuto: {
            if (VSTPluginProgramBank::IsOn(program.sostenuto) == on) return;
            program.sostenuto = on ? 1 : 0;
            // Switched off while the middle pedal is down: what only it
            // held ends now, as it would when the pedal came up.
            vexa::midi::SustainChanges changes;
            core.DropSostenuto(CoreSettings(), 0, changes);
            AdoptChanges(CoreSettings(), changes, marks);
            break;
        }
        case kMidiPanic:
            // Fires on the transition to on only; the panel sends on and off.
            if (VSTPluginProgramBank::IsOn(program.midiPanic) == on) return;
            program.midiPanic = on ? 1 : 0;
            if (on) Panic(marks);
            break;
        case kMidiThru:
        case kPresets:
        case kSustainOffOnProgramChange:
            // Carried by every program but meant as global settings.
            if (VSTPluginProgramBank::IsOn(*flagOf(program, index)) == on) return;
            for (VSTPluginProgramBank& each : programs) *flagOf(each, index) = on ? 1 : 0;
            break;
        case kVoiceBuffer: {
            const int limit = parameter_scale::ToSteps(value, parameter_scale::kVoiceSteps);
            const int old = program.VoiceLimit();
            program.voiceBuffer = limit;
            vexa::midi::SustainChanges changes;
            core.ChangeVoiceLimit(old, limit, 0, changes);
            AdoptChanges(CoreSettings(), changes, marks);
            break;
        }
        default:
            return;
    }
    marks.Add(index);
}

float VSTPlugin::getParameter(VstInt32 index) {
    VSTPluginProgramBank& program = CurrentProgram();
    switch (index) {
        case kCcNumber:
            return static_cast<float>(program.Controller()) * parameter_scale::kControllerStep;
        case kSustain:
            return sustainOn ? 1.0f : 0.0f;
        case kVoiceBuffer:
            return static_cast<float>(program.VoiceLimit()) * parameter_scale::kVoiceStep;
        default: {
            const uint8_t* flag = flagOf(program, index);
            return flag ? flagValue(*flag) : 0.0f;
        }
    }
}

void VSTPlugin::getParameterName(VstInt32 index, char* text) {
    if (!text) return;
    vst_text::CopyText(text, inRange(index) ? kParameterNames[index] : "empty");
}

void VSTPlugin::getParameterDisplay(VstInt32 index, char* text) {
    if (!text) return;
    if (!inRange(index)) {
        text[0] = 0;
        return;
    }
    // Derived from the float, as the host sees the value, not from storage.
    const float value = getParameter(index);
    if (index == kCcNumber || index == kVoiceBuffer) {
        const int steps = index == kCcNumber ? parameter_scale::kControllerSteps
                                             : parameter_scale::kVoiceSteps;
        std::snprintf(text, 16, "%i", parameter_scale::ToSteps(value, steps));
        return;
    }
    vst_text::CopyText(text, value > 0.5f ? kFlagTexts[index].on : kFlagTexts[index].off);
}

void VSTPlugin::getParameterLabel(VstInt32 index, char* text) {
    if (text) text[0] = 0;
}
