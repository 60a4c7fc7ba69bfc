// SPDX-License-Identifier: MIT
// Construction, editor refreshes and the state the control panel reads.
#include "engine/VSTPlugin.h"

#include <cstddef>
#include <cstring>

#include "host/AEffEditor.h"

VSTPlugin::VSTPlugin(audioMasterCallback audioMaster, int& loadError, EditorFactory makeEditor)
    : SPlugin(audioMaster, loadError, makeEditor) {
    for (int i = 0; i < kNumPrograms; ++i) programs[i].SetDefaults(i);
    std::memset(static_cast<void*>(&outgoing), 0, sizeof outgoing);
    std::memset(static_cast<void*>(outgoingStorage), 0, sizeof outgoingStorage);
}

void VSTPlugin::RefreshMarks::Add(long code) {
    for (int i = 0; i < count; ++i)
        if (codes[i] == code) return;
    if (count < static_cast<int>(sizeof codes / sizeof codes[0])) codes[count++] = code;
}

void VSTPlugin::PostMarks(const RefreshMarks& marks) {
    if (!editor || (marks.count == 0 && !marks.full)) return;
    if (IsEditorClosed()) return;
    for (int i = 0; i < marks.count; ++i) editor->postUpdateIndexed(marks.codes[i]);
    if (marks.full) editor->postUpdate();
}

bool VSTPlugin::IsParameterOn(VstInt32 index) {
    return getParameter(index) >= 1e-10f;
}

VSTPluginProgramBank& VSTPlugin::CurrentProgram() {
    // curProgram only ever takes values 0 to 127 (setProgram checks), but the
    // records must not be indexed by anything else whatever happens.
    return programs[curProgram >= 0 && curProgram < kNumPrograms ? curProgram : 0];
}

void VSTPlugin::GetNoteCounters(int& active, int& held) {
    vexa::threading::SLockGuard guard(noteLock);
    active = activeCount;
    held = heldCount;
}

bool VSTPlugin::NoteCountersMatchTables() {
    vexa::threading::SLockGuard guard(noteLock);
    int active = 0;
    int held = 0;
    for (int i = 0; i < kNoteSlots; ++i) {
        active += !activeNotes[i].IsFree();
        held += !heldNotes[i].IsFree();
    }
    return active == activeCount && held == heldCount && activeNotes.IndexMatchesSlots() &&
           heldNotes.IndexMatchesSlots();
}

vexa::midi::noteinfo VSTPlugin::ActiveSlot(int slot) const {
    return slot >= 0 && slot < kNoteSlots ? activeNotes[slot] : vexa::midi::noteinfo{};
}

vexa::midi::noteinfo VSTPlugin::HeldSlot(int slot) const {
    return slot >= 0 && slot < kNoteSlots ? heldNotes[slot] : vexa::midi::noteinfo{};
}
