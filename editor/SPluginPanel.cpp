// SPDX-License-Identifier: MIT
// The panel's life, its events and its refreshes.

#include "editor/SPluginPanel.h"

#include <X11/Xlib.h>

#include <cstring>

#include "editor/SPedalOptionsWindow.h"
#include "engine/ParameterScale.h"
#include "engine/VSTPlugin.h"
#include "toolkit/globals.h"
#include "toolkit/gui/SColourTable.h"
#include "toolkit/gui/SEventDelivery.h"
#include "toolkit/gui/SStaticData.h"
#include "toolkit/gui/context/SDrawBitmap.h"
#include "toolkit/gui/context/SDrawDevice.h"
#include "toolkit/gui/context/SDrawing.h"
#include "toolkit/gui/widgets/SButton.h"
#include "toolkit/gui/widgets/SDial.h"
#include "toolkit/gui/widgets/SImageLabel.h"
#include "toolkit/gui/widgets/SPress.h"
#include "toolkit/gui/widgets/SToolTip.h"
#include "toolkit/threading/STimer.h"

namespace {

using vexa::gui::kEventCommand;
using vexa::gui::kEventTimer;
using vexa::gui::kEventValue;

using vexa::gui::colour::kCyan;
using vexa::gui::colour::kRed;
using vexa::gui::colour::kSlate;
using vexa::gui::colour::kWhite;

bool IsPress(int kind) {
    return (kind >= 3 && kind <= 5) || (kind >= 7 && kind <= 9);
}

}  // namespace

SPluginPanel::SPluginPanel(SGlobals* globals, SControl* parent, unsigned id, const char* name,
                           int style, int x, int y, int width, int height, int hostWindow,
                           bool flag)
    : SWindow(globals, parent, id, name, style, x, y, width, height, hostWindow, flag) {
    std::memset(programName, 0, sizeof programName);
    FormatNoteCounters(counterText, 0, 0);
    const int grey = statdata.colours[kSlate];
    const int white = statdata.colours[kWhite];
    SetColours(grey, grey, grey, white, white, white, white);

    backBuffer = new vexa::gui::context::SDrawBitmap(nullptr, width, height, false);
    backDevice = new vexa::gui::context::SDrawMemoryDevice(drawing ? drawing->GetDevice() : nullptr,
                                                          backBuffer);
    EnableEventHandler(kEventCommand);
    EnableEventHandler(kEventValue);
    // Enables type 9 and makes the panel its own listener.
    learnTimer = AddTimer(kLearnBlinkPeriod, false);
}

SPluginPanel::~SPluginPanel() {
    // Nothing may reach the panel through its own window or its controls'
    // while it goes; the controls themselves go with the window part.
    Retire();
    for (const vexa::gui::SWindowID& child : children) child.control->Retire();
    // A window of its own, which only reaches the effect.
    delete optionsWindow;
    optionsWindow = nullptr;
    // Its ticks paint the learn button: stopped (and waited for) first.
    delete learnTimer;
    learnTimer = nullptr;
    delete backDevice;
    backDevice = nullptr;
    delete backBuffer;
    backBuffer = nullptr;
}

void SPluginPanel::SetEffect(AudioEffectX* newEffect) {
    effectX = newEffect;
    effect = dynamic_cast<VSTPlugin*>(newEffect);
}

int SPluginPanel::Rounded(long parameter, int steps) {
    return parameter_scale::ToSteps(effect->getParameter(static_cast<VstInt32>(parameter)), steps);
}

void SPluginPanel::ShowParameter(long parameter) {
    if (parameter == VSTPlugin::kCcNumber) {
        if (ccDial) ccDial->SetValue(Rounded(parameter, parameter_scale::kControllerSteps), false);
    } else if (parameter == VSTPlugin::kVoiceBuffer) {
        if (voiceDial) voiceDial->SetValue(Rounded(parameter, parameter_scale::kVoiceSteps), false);
    } else if (Button* button = ButtonOf(parameter)) {
        button->SetValue(Rounded(parameter, 1), false);
    }
}

void SPluginPanel::ShowCounters() {
    effect->GetNoteCounters(cachedActive, cachedHeld);
    FormatNoteCounters(counterText, cachedActive, cachedHeld);
}

void SPluginPanel::EndLearning() {
    // A controller number that arrived while learning is the one learned.
    if (learning.load()) MidiLearn(false, true);
}

void SPluginPanel::RefreshControls(long index) {
    if (!effect) return;
    switch (index) {
        case VSTPlugin::kCcNumber:
            ShowParameter(index);
            EndLearning();
            break;
        case VSTPlugin::kSustain:
        case VSTPlugin::kDisable:
        case VSTPlugin::kInvertPedal:
        case VSTPlugin::kKillOnLimit:
        case VSTPlugin::kMidiThru:
        case VSTPlugin::kPresets:
        case VSTPlugin::kSustainOffOnProgramChange:
        case VSTPlugin::kVoiceBuffer:
            ShowParameter(index);
            break;
        case VSTPlugin::kCountersChanged: {
            int active = 0;
            int held = 0;
            effect->GetNoteCounters(active, held);
            if (active == cachedActive && held == cachedHeld) break;
            cachedActive = active;
            cachedHeld = held;
            FormatNoteCounters(counterText, active, held);
            RefreshLabels();
            break;
        }
        case kFullRefresh: {
            char name[128] = {};
            effect->getProgramName(name);
            const std::size_t length = strnlen(name, sizeof programName - 1);
            std::memcpy(programName, name, length);
            programName[length] = 0;
            for (long parameter = 0; parameter < VSTPlugin::kNumParameters; ++parameter) {
                ShowParameter(parameter);
                if (optionsWindow) optionsWindow->ShowParameter(parameter);
            }
            ShowCounters();
            EndLearning();
            RefreshPanel();
            break;
        }
        default:
            // The pedal options show in their own window; the panic (4)
            // shows nothing, and other codes are not ours.
            if (optionsWindow) optionsWindow->ShowParameter(index);
            break;
    }
}

void SPluginPanel::ParseEvent(vexa::gui::SEvent* e) {
    if (!e || e->type < 0 || !EventHandled(static_cast<unsigned>(e->type))) return;
    switch (e->type) {
        case kEventCommand: {
            if (e->source == title) {
                if (e->value2 == vexa::gui::kPressRight) {
                    OpenOptions();
                    return;
                }
                // Uncovers the about lines drawn beneath it.
                title->Hide();
                return;
            }
            if (!effectX) return;
            auto* button = dynamic_cast<Button*>(e->source);
            if (!button) return;
            const int value = button->GetValue();
            if (button == panicButton) {
                // Off, on, off: one panic per press, whatever was stored.
                effectX->setParameterAutomated(VSTPlugin::kMidiPanic, 0.0f);
                effectX->setParameterAutomated(VSTPlugin::kMidiPanic, 1.0f);
                effectX->setParameterAutomated(VSTPlugin::kMidiPanic, 0.0f);
            } else if (button == learnButton) {
                MidiLearn(value > 0, true);
            } else if (button == sustainButton) {
                // The flag first: setting the parameter off alone releases
                // nothing, the next block does.
                if (value != 1 && effect) effect->SetReleasePending();
                effectX->setParameterAutomated(VSTPlugin::kSustain, value == 1 ? 1.0f : 0.0f);
            } else {
                const int parameter = ParameterOf(button);
                if (parameter >= 0)
                    effectX->setParameterAutomated(parameter, value > 0 ? 1.0f : 0.0f);
            }
            return;
        }
        case kEventValue:
            if (!effectX) return;
            if (ccDial && e->source == ccDial) {
                effectX->setParameterAutomated(
                    VSTPlugin::kCcNumber,
                    static_cast<float>(ccDial->GetValue()) * parameter_scale::kControllerStep);
            } else if (voiceDial && e->source == voiceDial) {
                effectX->setParameterAutomated(
                    VSTPlugin::kVoiceBuffer,
                    static_cast<float>(voiceDial->GetValue()) * parameter_scale::kVoiceStep);
            }
            return;
        case kEventTimer: {
            if (!learnTimer || e->value2 != static_cast<int>(learnTimer->Id())) return;
            // The button is painted by the dispatching thread, so its colour
            // changes under the dispatch lock. Whoever holds that lock may be
            // stopping this very timer and waiting for this tick: then the
            // tick gives way, and the next one paints.
            std::unique_lock<std::recursive_mutex> dispatching(vexa::gui::delivery::DispatchLock(),
                                                                std::try_to_lock);
            if (!dispatching.owns_lock()) return;
            // Red and cyan by turns.
            SetLearnColour(blinkPhase.load());
            blinkPhase.store(!blinkPhase.load());
            return;
        }
        default:
            return;
    }
}

void SPluginPanel::OpenOptions() {
    if (!effectX) return;
    if (!optionsWindow) optionsWindow = new SPedalOptionsWindow(effectX);
    // Centred over the panel, level with its top.
    int x = 0, y = 0;
    GetClient2Screen(&x, &y);
    optionsWindow->Open(x + (rect.Width() - optionsWindow->rect.Width()) / 2, y);
}

void SPluginPanel::CloseOptions() {
    if (optionsWindow && optionsWindow->IsShown()) optionsWindow->CloseDialog();
}

void SPluginPanel::SetLearnColour(bool red) {
    if (!learnButton) return;
    // The button shows its alternative background while it is on.
    learnButton->SetBackground(statdata.colours[red ? kRed : kCyan], true);
    learnButton->Refresh();
}

void SPluginPanel::MidiLearn(bool on, bool resetButton) {
    std::lock_guard<std::mutex> guard(learnLock);
    if (on) {
        if (learning.load()) learnTimer->Stop();
        learning.store(true);
        blinkPhase.store(true);
        if (effect) effect->SetMidiLearnArmed(true);
        learnTimer->Start(kLearnBlinkPeriod);
        return;
    }
    if (learning.load()) {
        // Waits for a tick in progress, so the colours below are the last.
        learnTimer->Stop();
        if (effect) effect->SetMidiLearnArmed(false);
        learning.store(false);
        blinkPhase.store(false);
    }
    if (resetButton && learnButton) {
        SetLearnColour(false);
        learnButton->SetValue(0, false);
        learnButton->Refresh();
    }
}

void SPluginPanel::MouseStateChanged(bool* state, int kind) {
    SWindow::MouseStateChanged(state, kind);
    if (!IsPress(kind)) return;
    Display* display = CurrentDisplay();
    if (!display) return;
    Window root, child;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &windowX,
                       &windowY, &mask))
        return;
    Point p(rootX, rootY);
    GetScreen2Client(p);
    if (tooltip && tooltip->indicatorRect.Contains(p)) {
        tooltip->ToggleTooltips();
        if (drawing) {
            vexa::threading::SLockGuard guard(drawing->Lock());
            tooltip->DrawTiprect(drawing);
        }
        XFlush(display);
    }
    if (title && titleArea.Contains(p)) title->Show();
}
