// SPDX-License-Identifier: MIT
// Construction, editor refreshes and the state the control panel reads and
// sets besides parameters.
#include "engine/VSTPlugin.h"

#include <cstddef>
#include <cstring>

#include "host/AEffEditor.h"

using vexa::threading::SLockGuard;

VSTPlugin::VSTPlugin(audioMasterCallback audioMaster, int& loadError, EditorFactory makeEditor)
    : SPlugin(audioMaster, loadError, makeEditor) {
    // Zeroes numEvents, reserved and every pointer before any block fills the outgoing list.
    std::memset(static_cast<void*>(&outgoing), 0, sizeof outgoing);
}

// A linear search keeps each code once, in the order first marked. A code arriving after all 16
// slots are taken is dropped.
void VSTPlugin::RefreshMarks::Add(long code) {
    for (int i = 0; i < count; ++i)
        if (codes[i] == code) return;
    if (count < static_cast<int>(sizeof codes / sizeof codes[0])) codes[count++] = code;
}

void VSTPlugin::PostMarks(const RefreshMarks& marks) {
    // Empty marks return before the editor's state is checked. Indexed refreshes are posted before
    // the full one.
    if (!editor || (marks.count == 0 && !marks.full)) return;
    if (IsEditorClosed()) return;
    for (int i = 0; i < marks.count; ++i) editor->postUpdateIndexed(marks.codes[i]);
    if (marks.full) editor->postUpdate();
}

void VSTPlugin::GetNoteCounters(int& active, int& held) const {
    // Both counters come from one atomic word, so the pair is always from the same publish. The
    // acquire load pairs with the release store in PublishCounters.
    HandOver::UnpackCounters(handOver.counters.load(std::memory_order_acquire), active, held);
}

void VSTPlugin::SetMidiLearnArmed(bool armed) {
    SLockGuard guard(control.Mutex());
    // The arm or disarm goes to the audio thread as a command, which applies it at the start of
    // the next block.
    Send(EngineCommand::Make(EngineCommand::kSetLearn, 0, armed ? 1 : 0));
}

bool VSTPlugin::IsMidiLearnArmed() {
    SLockGuard guard(control.Mutex());
    return control.View().learnArmed;
}

void VSTPlugin::SetReleasePending() {
    SLockGuard guard(control.Mutex());
    Send(EngineCommand::Make(EngineCommand::kRequestRelease));
}

bool VSTPlugin::IsReleasePending() {
    SLockGuard guard(control.Mutex());
    // A release still counts as pending while its command waits in the hand-over and while the
    // core still holds it.
    return control.ReleaseOutstanding() || core.IsReleasePending();
}

bool VSTPlugin::AudioSettingsMatchControl() {
    SLockGuard guard(control.Mutex());
    const PluginState& view = control.View();
    // The plug-in-wide state is checked first, then each program's settings in turn.
    if (view.program != audio.program || view.sustainOn != audio.sustainOn ||
        view.learnArmed != audio.learnArmed)
        return false;
    for (int p = 0; p < kNumPrograms; ++p)
        if (!SameSettings(view.bank.programs[p], audio.bank.programs[p])) return false;
    return true;
}
