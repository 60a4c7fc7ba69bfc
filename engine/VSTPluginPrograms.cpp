// SPDX-License-Identifier: MIT
// Program selection and naming, and the chunks through which hosts save and
// restore the bank or the current program. All of it on the host's threads'
// copy of the settings; selections and loads travel on to the audio thread.
#include "engine/VSTPlugin.h"

#include <cstring>

using vexa::threading::SLockGuard;

void VSTPlugin::setProgram(VstInt32 index) {
    // No record exists beyond the 128 programs the host is told of.
    if (index < 0 || index >= kNumPrograms) return;
    {
        SLockGuard guard(control.Mutex());
        Send(EngineCommand::Make(EngineCommand::kSelectProgram, index));
    }
    RefreshMarks marks;
    marks.full = true;
    PostMarks(marks);
}

VstInt32 VSTPlugin::getProgram() {
    SLockGuard guard(control.Mutex());
    return control.View().ProgramIndex();
}

void VSTPlugin::setProgramName(char* text) {
    if (!text) return;
    {
        // Names matter only to the host's threads: nothing to send.
        SLockGuard guard(control.Mutex());
        const int current = control.View().ProgramIndex();
        control.Bank().programs[current].SetName(text);
    }
    RefreshMarks marks;
    marks.full = true;
    PostMarks(marks);
}

void VSTPlugin::getProgramName(char* text) {
    if (!text) return;
    SLockGuard guard(control.Mutex());
    control.View().Current().CopyName(text);
}

bool VSTPlugin::getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) {
    if (!text || index < 0 || index >= kNumPrograms) return false;
    SLockGuard guard(control.Mutex());
    control.View().bank.programs[index].CopyName(text);
    return true;
}

VstInt32 VSTPlugin::getChunk(void** data, bool isPreset) {
    if (!data) return 0;
    SLockGuard guard(control.Mutex());
    const PluginState& view = control.View();
    // A copy that stays as it is until the next getChunk, however the
    // settings change meanwhile: hosts copy it at once.
    ProgramBank& buffer = control.ChunkBuffer();
    if (isPreset) {
        buffer.programs[0] = view.Current();
        *data = &buffer.programs[0];
        return kProgramChunkSize;
    }
    buffer = view.bank;
    *data = &buffer;
    return kBankChunkSize;
}

VstInt32 VSTPlugin::setChunk(void* data, VstInt32 size, bool isPreset) {
    if (!data || size <= 0) return 0;
    int accepted = 0;
    bool newer = false;
    {
        SLockGuard guard(control.Mutex());
        const int current = control.View().ProgramIndex();
        ProgramBank& bank = control.Bank();
        // The readers copy into the host's threads' records (memmove: data
        // may be what getChunk gave); the message for a newer version waits
        // until the mutex is released.
        accepted = isPreset ? bank.programs[0].readProgram(data, size, current, &newer)
                            : bank.programs[0].readBank(data, size, &newer);
        if (accepted == 1) {
            if (isPreset) {
                EngineCommand load = EngineCommand::Make(EngineCommand::kLoadProgram, current);
                load.record = bank.programs[current];
                Send(load);
            } else {
                Send(EngineCommand::Make(EngineCommand::kLoadBank), &bank);
            }
            // Re-applies the current program, now from the loaded record: may
            // arm the release of held notes; it cuts nothing, as the old and
            // the new limit are read from the same record.
            Send(EngineCommand::Make(EngineCommand::kSelectProgram, current));
        }
    }
    if (newer) VSTPluginProgramBank::ShowNewerVersionMessage(!isPreset);
    if (accepted != 1) return 0;
    RefreshMarks marks;
    marks.full = true;
    PostMarks(marks);
    return 1;
}
