// SPDX-License-Identifier: MIT
// Program selection and naming, and the chunks through which hosts save and
// restore the bank or the current program.
#include "engine/VSTPlugin.h"

using vexa::threading::SLockGuard;

void VSTPlugin::setProgram(VstInt32 index) {
    // No record exists beyond the 128 programs the host is told of.
    if (index < 0 || index >= kNumPrograms) return;
    RefreshMarks marks;
    {
        SLockGuard guard(noteLock);
        ApplyProgram(index, marks);
    }
    PostMarks(marks);
}

void VSTPlugin::ApplyProgram(VstInt32 index, RefreshMarks& marks, int32_t offset) {
    if (index < 0 || index >= kNumPrograms) return;
    const int previousLimit = CurrentProgram().VoiceLimit();
    curProgram = index;
    // The new program's settings: its own choices decide.
    vexa::midi::SustainSettings settings = CoreSettings();
    vexa::midi::SustainChanges changes;
    core.SwitchProgram(previousLimit, settings, offset, changes);
    midiLearnArmed = false;
    AdoptChanges(settings, changes, marks);
}

void VSTPlugin::setProgramName(char* text) {
    if (!text) return;
    RefreshMarks marks;
    {
        SLockGuard guard(noteLock);
        CurrentProgram().SetName(text);
    }
    marks.full = true;
    PostMarks(marks);
}

void VSTPlugin::getProgramName(char* text) {
    if (!text) return;
    SLockGuard guard(noteLock);
    CurrentProgram().CopyName(text);
}

bool VSTPlugin::getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) {
    if (!text || index < 0 || index >= kNumPrograms) return false;
    SLockGuard guard(noteLock);
    programs[index].CopyName(text);
    return true;
}

VstInt32 VSTPlugin::getChunk(void** data, bool isPreset) {
    if (!data) return 0;
    // The live records: hosts copy them at once.
    if (isPreset) {
        *data = &CurrentProgram();
        return kProgramChunkSize;
    }
    *data = programs;
    return kBankChunkSize;
}

VstInt32 VSTPlugin::setChunk(void* data, VstInt32 size, bool isPreset) {
    if (!data || size <= 0) return 0;
    // Hosts load chunks from their own threads while audio runs: the copy
    // is made under the note lock (the reader takes it), the message for a
    // newer version is shown after it is released.
    const int accepted = isPreset ? programs[0].readProgram(data, size, getProgram(), &noteLock)
                                  : programs[0].readBank(data, size, &noteLock);
    if (accepted != 1) return 0;
    // Re-applies the current program, now from the loaded record: refreshes
    // the editor and may arm the release of held notes; it cuts nothing, as
    // the old and the new limit are read from the same record.
    setProgram(getProgram());
    return 1;
}
