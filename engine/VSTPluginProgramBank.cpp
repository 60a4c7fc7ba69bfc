// SPDX-License-Identifier: MIT
// A program's defaults, its name and its range-checked settings, and loading bank and program
// chunks from the host, with a message to the user when a chunk was saved by a newer version.
#include "engine/VSTPluginProgramBank.h"

#include <cstdio>
#include <cstring>

#include "host/identity.h"
#include "toolkit/gui/widgets/SInfo.h"

VSTPluginProgramBank::MessageFunction VSTPluginProgramBank::showMessage = vexa::gui::SInfo;

void VSTPluginProgramBank::SetDefaults(int index) {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    version = kFormatVersion;
    std::snprintf(name, sizeof name, "%03d - empty preset", index + 1);
    ccNumber = 64;
    voiceBuffer = kMaxVoices;
    sustainOffOnProgramChange = 1;
}

int VSTPluginProgramBank::NameLength() const {
    int length = 0;
    while (length < kMaxNameLength && name[length] != 0) ++length;
    return length;
}

void VSTPluginProgramBank::CopyName(char* text) const {
    if (!text) return;
    const int length = NameLength();
    std::memcpy(text, name, static_cast<size_t>(length));
    text[length] = 0;
}

void VSTPluginProgramBank::SetName(const char* text) {
    if (!text) return;
    int length = 0;
    while (length < kMaxNameLength && text[length] != 0) ++length;
    // The host's text may be this very field (a name read and written back).
    std::memmove(name, text, static_cast<size_t>(length));
    std::memset(name + length, 0, sizeof name - static_cast<size_t>(length));
}

int VSTPluginProgramBank::Controller() const {
    return ccNumber < 0 ? 0 : ccNumber > kMaxController ? kMaxController : ccNumber;
}

int VSTPluginProgramBank::VoiceLimit() const {
    return voiceBuffer < 0 ? 0 : voiceBuffer > kMaxVoices ? kMaxVoices : voiceBuffer;
}

void VSTPluginProgramBank::ShowNewerVersionMessage(bool bank) {
    if (showMessage) showMessage(ComposeNewerVersionMessage(bank).Data(), identity::kProductName);
}

int VSTPluginProgramBank::readBank(const void* data, VstInt32 size, bool* newer) {
    if (!data || size < kBankChunkSize) return 0;
    // memmove: the chunk may be the records themselves.
    std::memmove(static_cast<void*>(this), data, static_cast<size_t>(kBankChunkSize));
    if (newer) *newer = size > kBankChunkSize;
    return 1;
}

int VSTPluginProgramBank::readProgram(const void* data, VstInt32 size, int index, bool* newer) {
    if (!data || size < kProgramChunkSize || index < 0 || index >= kCount) return 0;
    std::memmove(static_cast<void*>(this + index), data, static_cast<size_t>(kProgramChunkSize));
    if (newer) *newer = size > kProgramChunkSize;
    return 1;
}

vexa::data::datastring<32, char> ComposeNewerVersionMessage(bool bank) {
    vexa::data::datastring<32, char> text;
    text.Append(bank ? "Failed to load bank" : "Failed to load program");
    text.Append("\n(Reason: ");
    text.Append("Saved with newer version");
    text.Append("\nThis version = ");
    const float shown = static_cast<float>(VSTPluginProgramBank::kFormatVersion) * 0.01f;
    text.Append(32, "%.2f", static_cast<double>(shown));
    text.Append("\nSome settings will be lost !)");
    return text;
}
