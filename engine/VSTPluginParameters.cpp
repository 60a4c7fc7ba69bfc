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

}  // namespace

void VSTPlugin::setParameter(VstInt32 index, float value) {
    // NaN fails this test too: it would otherwise pass as "in range" and
    // reach the float-to-integer conversions.
    if (!(value >= 0.0f && value <= 1.0f)) return;
    const bool on = value > 0.5f;
    RefreshMarks marks;
    {
        vexa::threading::SLockGuard guard(control.Mutex());
        const PluginState& view = control.View();
        const VSTPluginProgramBank& program = view.Current();
        const int32_t current = view.ProgramIndex();

        switch (index) {
            case kCcNumber:
                // Stored and notified even when unchanged: MIDI learn relies
                // on the refresh to end the panel's learn mode.
                Send(EngineCommand::SetValue(
                    current, index,
                    parameter_scale::ToSteps(value, parameter_scale::kControllerSteps)));
                break;
            case kSustain: {
                // Sent even when unchanged: with a pedal per channel it
                // presses or lifts every channel's pedal, even when some
                // channel already kept the sustain on. Turning the sustain
                // off here releases nothing.
                const bool changed = view.sustainOn != on;
                Send(EngineCommand::Make(EngineCommand::kSetSustain, 0, on ? 1 : 0));
                if (!changed) return;
                break;
            }
            case kVoiceBuffer:
                // Stored without comparison; a lower one cuts in the next block.
                Send(EngineCommand::SetValue(
                    current, index, parameter_scale::ToSteps(value, parameter_scale::kVoiceSteps)));
                break;
            default: {
                const uint8_t* flag = FlagOf(program, index);
                if (!flag) return;
                // Unchanged flags are not sent and not notified. The panic
                // fires on the transition to on only; the panel sends on and
                // off.
                if (VSTPluginProgramBank::IsOn(*flag) == on) return;
                EngineCommand command = EngineCommand::SetValue(current, index, on ? 1 : 0);
                if (index == kMidiPanic && on) {
                    command.fires = true;
                    if (view.sustainOn) marks.Add(kSustain);
                }
                Send(command);
                break;
            }
        }
        marks.Add(index);
    }
    PostMarks(marks);
}

float VSTPlugin::getParameter(VstInt32 index) {
    vexa::threading::SLockGuard guard(control.Mutex());
    const PluginState& view = control.View();
    const VSTPluginProgramBank& program = view.Current();
    switch (index) {
        case kCcNumber:
            return static_cast<float>(program.Controller()) * parameter_scale::kControllerStep;
        case kSustain:
            return view.sustainOn ? 1.0f : 0.0f;
        case kVoiceBuffer:
            return static_cast<float>(program.VoiceLimit()) * parameter_scale::kVoiceStep;
        default: {
            const uint8_t* flag = FlagOf(program, index);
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
