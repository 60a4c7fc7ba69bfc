// SPDX-License-Identifier: MIT
// The shell's identity and capability answers, its routing of the editor opcodes (including pumping
// our own window events on the host's idle call), and the name and directory texts read on resume.
#include "host/SPlugin.h"

#include <cstring>

#include "host/AEffEditor.h"
#include "host/identity.h"
#include "host/value_text.h"
#include "toolkit/data/path.h"
#include "toolkit/globals.h"
#include "toolkit/gui/SEventDelivery.h"
#include "toolkit/gui/SGlobals.h"

namespace {

const char* const kHostNames[] = {
    "(unknown)", "Sonar",           "Energy XT",  "Project 5", "FL Studio",
    "Cantabile", "SaviHost",        "Melodyne",   "Cubase/Nuendo", "Cubase4/Nuendo4",
    "Samplitude", "Tracktion",      "Lumarek",    "Usine",
};
constexpr int kHostNameCount = sizeof(kHostNames) / sizeof(kHostNames[0]);

// What Morvane can do with MIDI and time, as hosts ask for it by name.
const char* const kCapabilities[] = {
    "sendVstMidiEvent", "sendVstEvents", "receiveVstEvents", "receiveVstMidiEvent",
    "receiveVstTimeInfo",
};

}  // namespace

const char* HostTypeName(int hostType) {
    return hostType >= 0 && hostType < kHostNameCount ? kHostNames[hostType] : kHostNames[0];
}

SPlugin::SPlugin(audioMasterCallback audioMaster, int& loadError, EditorFactory makeEditor)
    : AudioEffectX(audioMaster, 128, 15),
      editorClosed(true),
      suspended(true),
      hostType(kHostUnknown),
      editorRect{0, 0, 170, 290},
      globals(nullptr),
      effectNameString(nullptr),
      directoryString(nullptr) {
    globals = new SGlobals();

    // The editor identifies the host, and may refuse it through loadError.
    if (makeEditor) {
        const MadeEditor made = makeEditor(this, globals, loadError);
        editor = made.editor;
        hostType = made.hostType;
    }
    setFlag(effFlagsHasEditor, editor != nullptr);

    isSynth(true);
    setUniqueID(VstFourCC('M', 'r', 'v', 'n'));
    setNumInputs(2);
    setNumOutputs(2);
    canProcessReplacing(true);
    hasVu(false);
    hasClip(false);
    programsAreChunks(true);
    canMono(true);
    suspended = true;
}

SPlugin::~SPlugin() {
    // The editor's own close uses the shared resources and the lock, so it
    // goes first, while both are still alive.
    delete editor;
    editor = nullptr;
    delete effectNameString;
    delete directoryString;
    delete globals;
}

VstIntPtr SPlugin::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                              float opt) {
    switch (opcode) {
        case effEditGetRect:
            if (!ptr) return 0;
            *static_cast<ERect**>(ptr) = &editorRect;
            return reinterpret_cast<VstIntPtr>(&editorRect);
        case effEditOpen:
            if (!ptr) return 0;
            AdoptHostDisplay(value);
            if (editor) editor->open(ptr);
            return 1;
        case effEditClose:
            if (editor) editor->close();
            return 1;
        case effClose:
            // A host that closes the effect with the editor still open: the
            // editor stops refreshing now, while the whole object is intact,
            // rather than in the middle of its destruction.
            if (editor) editor->close();
            return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
        case effEditIdle:
            // The editor refreshes itself from the toolkit's idle thread; here
            // the events of windows on our own connection are dispatched on
            // the host's thread, where hosts expect parameter changes.
            vexa::gui::delivery::PumpFromHostIdle();
            return 0;
        default:
            return AudioEffectX::dispatcher(opcode, index, value, ptr, opt);
    }
}

bool SPlugin::getEffectName(char* name) {
    if (!name) return false;
    vst_text::CopyText(name, identity::kProductName);
    return true;
}

bool SPlugin::getProductString(char* text) {
    if (!text) return false;
    vst_text::CopyText(text, identity::kProductName);
    return true;
}

bool SPlugin::getVendorString(char* text) {
    if (!text) return false;
    vst_text::CopyText(text, identity::kVendorName);
    return true;
}

VstInt32 SPlugin::getVendorVersion() {
    return identity::kVendorVersion;
}

VstInt32 SPlugin::canDo(char* text) {
    if (!text) return -1;
    for (const char* capability : kCapabilities)
        if (std::strcmp(text, capability) == 0) return 1;
    return -1;
}

bool SPlugin::getInputProperties(VstInt32 index, VstPinProperties* properties) {
    return false;
}

bool SPlugin::getOutputProperties(VstInt32 index, VstPinProperties* properties) {
    return false;
}

void SPlugin::setSampleRate(float rate) {
    sampleRate = rate;
}

void SPlugin::setBlockSize(VstInt32 size) {
    blockSize = size;
}

void SPlugin::suspend() {
    suspended = true;
}

void SPlugin::resume() {
    // Both texts are asked for once per instance; the editor hands them to
    // the shared resources when it opens.
    if (!effectNameString) {
        effectNameString = new vexa::data::datastring<32, char>();
        char name[128] = {};
        getEffectName(name);
        effectNameString->Append(name);
    }
    if (!directoryString) {
        directoryString = new vexa::data::datastring<32, char>();
        if (const char* path = static_cast<const char*>(getDirectory())) {
            char directory[512] = {};
            vexa::data::path::ExtractDirectory(path, directory, sizeof directory);
            directoryString->Append(directory);
        }
    }
    wantEvents(1);
    suspended = false;
}

const char* SPlugin::PluginHostName() const {
    // Only the editor knows the host; with no editor there is no name.
    return editor ? HostTypeName(hostType) : "";
}

void SPlugin::SetEditorClosed(bool closed) {
    vexa::threading::SLockGuard guard(lock);
    editorClosed.store(closed, std::memory_order_release);
}
