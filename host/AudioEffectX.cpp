// SPDX-License-Identifier: MIT
// The dispatcher for the extended opcodes, the extended host calls, and the helpers that allocate,
// copy and match speaker arrangements.
#include "host/AudioEffectX.h"

#include <cstddef>
#include <cstring>
#include <new>

#include "host/AEffEditor.h"

namespace {

// Opcodes of the extended table whose pointer argument is read or written.
bool needsPointer(VstInt32 opcode) {
    // A null pointer for any opcode listed here makes the dispatcher answer 0 before a handler
    // runs. Opcodes not listed, such as effCanDo, effVendorSpecific and effSetSpeakerArrangement,
    // reach their handlers with the pointer as given.
    switch (opcode) {
        case effProcessEvents:
        case effString2Parameter:
        case effGetProgramNameIndexed:
        case effGetInputProperties:
        case effGetOutputProperties:
        case effOfflineNotify:
        case effOfflinePrepare:
        case effOfflineRun:
        case effProcessVarIo:
        case effGetEffectName:
        case effGetErrorText:
        case effGetVendorString:
        case effGetProductString:
        case effGetParameterProperties:
        case effGetMidiProgramName:
        case effGetCurrentMidiProgram:
        case effGetMidiProgramCategory:
        case effGetMidiKeyName:
        case effShellGetNextPlugin:
        case effBeginLoadBank:
        case effBeginLoadProgram:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Handles only the extended opcode range and hands everything else to the base class. A handler's
// bool result is folded to 1 or 0. Handlers that return counts, pointers or codes pass their value
// through unchanged.
VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                   float opt) {
    // The range test relies on the extended opcodes being numbered contiguously from
    // effProcessEvents to effBeginLoadProgram. An opcode below or above that range goes to
    // AudioEffect::dispatcher untouched.
    if (opcode < effProcessEvents || opcode > effBeginLoadProgram)
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    // Checked once here so that no case below tests ptr again; for every listed opcode, 0 reads as
    // failure.
    if (!ptr && needsPointer(opcode)) return 0;

    // Cast once for the opcodes whose pointer is a character buffer; it is null whenever ptr is.
    char* text = static_cast<char*>(ptr);
    switch (opcode) {
        case effProcessEvents:
            return processEvents(static_cast<VstEvents*>(ptr));
        case effCanBeAutomated:
            return canParameterBeAutomated(index) ? 1 : 0;
        case effString2Parameter:
            return string2parameter(index, text) ? 1 : 0;
        case effGetNumProgramCategories:
            return getNumCategories();
        case effGetProgramNameIndexed:
            // The host puts the category in value and the program index in index, so the two are
            // swapped into the handler's order.
            return getProgramNameIndexed(static_cast<VstInt32>(value), index, text) ? 1 : 0;
        case effCopyProgram:
            return copyProgram(index) ? 1 : 0;
        case effConnectInput:
            // Any nonzero value means connected, and the opcode answers 1 whatever the handler
            // does.
            inputConnected(index, value != 0);
            return 1;
        case effConnectOutput:
            outputConnected(index, value != 0);
            return 1;
        case effGetInputProperties:
            return getInputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case effGetOutputProperties:
            return getOutputProperties(index, static_cast<VstPinProperties*>(ptr)) ? 1 : 0;
        case effGetPlugCategory:
            return getPlugCategory();
        case effGetCurrentPosition:
            return reportCurrentPosition();
        case effGetDestinationBuffer:
            return reinterpret_cast<VstIntPtr>(reportDestinationBuffer());
        case effOfflineNotify:
            // index is passed on as a bool, so any nonzero index means true.
            return offlineNotify(static_cast<VstAudioFile*>(ptr), static_cast<VstInt32>(value),
                                 index != 0)
                       ? 1
                       : 0;
        case effOfflinePrepare:
            return offlinePrepare(static_cast<VstOfflineTask*>(ptr), static_cast<VstInt32>(value))
                       ? 1
                       : 0;
        case effOfflineRun:
            return offlineRun(static_cast<VstOfflineTask*>(ptr), static_cast<VstInt32>(value)) ? 1
                                                                                               : 0;
        case effProcessVarIo:
            return processVariableIo(static_cast<VstVariableIo*>(ptr)) ? 1 : 0;
        case effSetSpeakerArrangement:
            // The input arrangement arrives in value as an integer and is turned back into a
            // pointer; the output arrangement is ptr. Neither is checked for null here.
            return setSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement*>(value),
                                         static_cast<VstSpeakerArrangement*>(ptr))
                       ? 1
                       : 0;
        case effSetBlockSizeAndSampleRate:
            // value is the block size and opt the sample rate; the opcode answers 1
            // unconditionally.
            setBlockSizeAndSampleRate(static_cast<VstInt32>(value), opt);
            return 1;
        case effSetBypass:
            return setBypass(value != 0) ? 1 : 0;
        case effGetEffectName:
            return getEffectName(text) ? 1 : 0;
        case effGetErrorText:
            return getErrorText(text) ? 1 : 0;
        case effGetVendorString:
            return getVendorString(text) ? 1 : 0;
        case effGetProductString:
            return getProductString(text) ? 1 : 0;
        case effGetVendorVersion:
            return getVendorVersion();
        case effVendorSpecific:
            return vendorSpecific(index, value, ptr, opt);
        case effCanDo:
            // effCanDo is not in needsPointer, so a null text is caught here and answered -1
            // rather than 0.
            return text ? canDo(text) : -1;
        case effGetTailSize:
            return getGetTailSize();
        case effIdle:
            return fxIdle();
        case effGetIcon:
            return reinterpret_cast<VstIntPtr>(getIcon());
        case effSetViewPosition:
            return setViewPosition(index, static_cast<VstInt32>(value)) ? 1 : 0;
        case effGetParameterProperties:
            return getParameterProperties(index, static_cast<VstParameterProperties*>(ptr)) ? 1
                                                                                            : 0;
        case effKeysRequired:
            // Answered inverted, as the interface has always done it: 0 means
            // "the plug-in wants keys" for version 1 hosts.
            return keysRequired() ? 0 : 1;
        case effGetVstVersion:
            return getVstVersion();
        case effEditKeyDown:
        case effEditKeyUp: {
            // Without an editor the key is reported as not handled.
            if (!editor) return 0;
            // Value-initialized so any field not set below stays zero. For example, index 65,
            // value 0 and opt 2.0 give character 65, virt 0 and modifier 2.
            VstKeyCode key{};
            key.character = index;
            key.virt = static_cast<unsigned char>(value);
            // The modifier bits travel as a float: they are truncated to int first, then narrowed
            // to a byte.
            key.modifier = static_cast<unsigned char>(static_cast<int>(opt));
            return opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
        }
        case effSetEditKnobMode:
            return editor ? editor->setKnobMode(static_cast<VstInt32>(value)) : 0;
        case effGetMidiProgramName:
            // Returned as the handler gives it, not folded to 1 or 0.
            return getMidiProgramName(index, static_cast<MidiProgramName*>(ptr));
        case effGetCurrentMidiProgram:
            return getCurrentMidiProgram(index, static_cast<MidiProgramName*>(ptr));
        case effGetMidiProgramCategory:
            return getMidiProgramCategory(index, static_cast<MidiProgramCategory*>(ptr));
        case effHasMidiProgramsChanged:
            return hasMidiProgramsChanged(index) ? 1 : 0;
        case effGetMidiKeyName:
            return getMidiKeyName(index, static_cast<MidiKeyName*>(ptr)) ? 1 : 0;
        case effBeginSetProgram:
            return beginSetProgram() ? 1 : 0;
        case effEndSetProgram:
            return endSetProgram() ? 1 : 0;
        case effGetSpeakerArrangement:
            // Both arguments are addresses of pointers the handler fills; the input slot arrives
            // in value. The base implementation clears both and answers 0.
            return getSpeakerArrangement(reinterpret_cast<VstSpeakerArrangement**>(value),
                                         static_cast<VstSpeakerArrangement**>(ptr))
                       ? 1
                       : 0;
        case effShellGetNextPlugin:
            return getNextShellPlugin(text);
        case effStartProcess:
            return startProcess();
        case effStopProcess:
            return stopProcess();
        case effSetTotalSampleToProcess:
            setTotalSampleToProcess(static_cast<VstInt32>(value));
            // Answers 0 even though the handler ran.
            return 0;
        case effSetPanLaw:
            return setPanLaw(static_cast<VstInt32>(value), opt) ? 1 : 0;
        case effBeginLoadBank:
            return beginLoadBank(static_cast<VstPatchChunkInfo*>(ptr));
        case effBeginLoadProgram:
            return beginLoadProgram(static_cast<VstPatchChunkInfo*>(ptr));
        default:
            // Any opcode inside the range without a case answers 0 instead of reaching the base
            // dispatcher.
            return 0;
    }
}

// ---------------------------------------------------------------------------
// Extended host calls. callHost answers 0 when there is no host callback.

void AudioEffectX::wantEvents(VstInt32 filter) {
    // filter goes to the host as the value argument, with index 0.
    callHost(audioMasterWantMidi, 0, filter);
}

VstTimeInfo* AudioEffectX::getTimeInfo(VstInt32 filter) {
    // The host's answer is reinterpreted as a pointer; with no host callback it is null, so
    // callers must check it before reading.
    return reinterpret_cast<VstTimeInfo*>(callHost(audioMasterGetTime, 0, filter));
}

VstInt32 AudioEffectX::tempoAt(VstInt32 pos) {
    return static_cast<VstInt32>(callHost(audioMasterTempoAt, 0, pos));
}

// Only an answer of exactly 1 means the host took the events.
bool AudioEffectX::sendVstEventsToHost(VstEvents* events) {
    return callHost(audioMasterProcessEvents, 0, 0, events) == 1;
}

VstInt32 AudioEffectX::getNumAutomatableParameters() {
    return static_cast<VstInt32>(callHost(audioMasterGetNumAutomatableParameters));
}

VstInt32 AudioEffectX::getParameterQuantization() {
    return static_cast<VstInt32>(callHost(audioMasterGetParameterQuantization));
}

bool AudioEffectX::ioChanged() {
    return callHost(audioMasterIOChanged) != 0;
}

bool AudioEffectX::needIdle() {
    return callHost(audioMasterNeedIdle) != 0;
}

bool AudioEffectX::sizeWindow(VstInt32 width, VstInt32 height) {
    return callHost(audioMasterSizeWindow, width, height) != 0;
}

double AudioEffectX::updateSampleRate() {
    VstIntPtr rate = callHost(audioMasterGetSampleRate);
    // Only a positive answer replaces the stored rate, so a missing host or an answer of 0 keeps
    // the last rate. The answer is an integer: 44100 becomes 44100.0f, and a fractional rate
    // cannot arrive this way.
    if (rate > 0) sampleRate = static_cast<float>(rate);
    return sampleRate;
}

VstInt32 AudioEffectX::updateBlockSize() {
    VstIntPtr size = callHost(audioMasterGetBlockSize);
    // Same rule as updateSampleRate: an answer of 0 or below leaves blockSize as it was.
    if (size > 0) blockSize = static_cast<VstInt32>(size);
    return blockSize;
}

VstInt32 AudioEffectX::getInputLatency() {
    return static_cast<VstInt32>(callHost(audioMasterGetInputLatency));
}

VstInt32 AudioEffectX::getOutputLatency() {
    return static_cast<VstInt32>(callHost(audioMasterGetOutputLatency));
}

AEffect* AudioEffectX::getPreviousPlug(VstInt32 input) {
    return reinterpret_cast<AEffect*>(callHost(audioMasterGetPreviousPlug));
}

AEffect* AudioEffectX::getNextPlug(VstInt32 output) {
    return reinterpret_cast<AEffect*>(callHost(audioMasterGetNextPlug));
}

VstInt32 AudioEffectX::willProcessReplacing() {
    return static_cast<VstInt32>(callHost(audioMasterWillReplaceOrAccumulate));
}

VstInt32 AudioEffectX::getCurrentProcessLevel() {
    return static_cast<VstInt32>(callHost(audioMasterGetCurrentProcessLevel));
}

VstInt32 AudioEffectX::getAutomationState() {
    return static_cast<VstInt32>(callHost(audioMasterGetAutomationState));
}

bool AudioEffectX::offlineRead(VstOfflineTask* offline, VstOfflineOption option, bool readSource) {
    // readSource travels as the index argument (0 or 1), the option as value and the task as ptr.
    return callHost(audioMasterOfflineRead, readSource, option, offline) != 0;
}

bool AudioEffectX::offlineWrite(VstOfflineTask* offline, VstOfflineOption option) {
    return callHost(audioMasterOfflineWrite, 0, option, offline) != 0;
}

bool AudioEffectX::offlineStart(VstAudioFile* files, VstInt32 numAudioFiles,
                                VstInt32 numNewAudioFiles) {
    // The count of new files goes in index and the count of existing files in value, the reverse
    // of the parameter order.
    return callHost(audioMasterOfflineStart, numNewAudioFiles, numAudioFiles, files) != 0;
}

VstInt32 AudioEffectX::offlineGetCurrentPass() {
    return static_cast<VstInt32>(callHost(audioMasterOfflineGetCurrentPass));
}

VstInt32 AudioEffectX::offlineGetCurrentMetaPass() {
    return static_cast<VstInt32>(callHost(audioMasterOfflineGetCurrentMetaPass));
}

void AudioEffectX::setOutputSamplerate(float samplerate) {
    // The rate travels in the float argument; index, value and ptr are zero.
    callHost(audioMasterSetOutputSampleRate, 0, 0, nullptr, samplerate);
}

VstSpeakerArrangement* AudioEffectX::getInputSpeakerArrangement() {
    return reinterpret_cast<VstSpeakerArrangement*>(
        callHost(audioMasterGetInputSpeakerArrangement));
}

VstSpeakerArrangement* AudioEffectX::getOutputSpeakerArrangement() {
    return reinterpret_cast<VstSpeakerArrangement*>(
        callHost(audioMasterGetOutputSpeakerArrangement));
}

bool AudioEffectX::getSpeakerArrangement(VstSpeakerArrangement** pluginInput,
                                         VstSpeakerArrangement** pluginOutput) {
    // Clears whichever slots the caller gave, so a caller that ignores the false answer reads null
    // rather than an old pointer.
    if (pluginInput) *pluginInput = nullptr;
    if (pluginOutput) *pluginOutput = nullptr;
    return false;
}

bool AudioEffectX::getHostVendorString(char* text) {
    if (!text) return false;
    *text = 0;
    // The buffer was emptied first, so a host that writes nothing still leaves a terminated, empty
    // text. The answer is whether the host reports success.
    return callHost(audioMasterGetVendorString, 0, 0, text) != 0;
}

bool AudioEffectX::getHostProductString(char* text) {
    if (!text) return false;
    *text = 0;
    // Same emptying rule as getHostVendorString.
    return callHost(audioMasterGetProductString, 0, 0, text) != 0;
}

VstInt32 AudioEffectX::getHostVendorVersion() {
    return static_cast<VstInt32>(callHost(audioMasterGetVendorVersion));
}

VstIntPtr AudioEffectX::hostVendorSpecific(VstInt32 arg1, VstIntPtr arg2, void* ptrArg,
                                           float floatArg) {
    // All four arguments pass through unchanged and the raw answer comes back.
    return callHost(audioMasterVendorSpecific, arg1, arg2, ptrArg, floatArg);
}

// Any nonzero answer counts, so a host's -1 ("no") reads as yes too; callers
// that care compare the raw answer themselves.
bool AudioEffectX::canHostDo(char* text) {
    return callHost(audioMasterCanDo, 0, 0, text) != 0;
}

VstInt32 AudioEffectX::getHostLanguage() {
    return static_cast<VstInt32>(callHost(audioMasterGetLanguage));
}

void* AudioEffectX::openWindow(VstWindow* window) {
    return reinterpret_cast<void*>(callHost(audioMasterOpenWindow, 0, 0, window));
}

bool AudioEffectX::closeWindow(VstWindow* window) {
    return callHost(audioMasterCloseWindow, 0, 0, window) != 0;
}

void* AudioEffectX::getDirectory() {
    return reinterpret_cast<void*>(callHost(audioMasterGetDirectory));
}

bool AudioEffectX::updateDisplay() {
    return callHost(audioMasterUpdateDisplay) != 0;
}

bool AudioEffectX::beginEdit(VstInt32 index) {
    // The parameter index travels as the index argument.
    return callHost(audioMasterBeginEdit, index) != 0;
}

bool AudioEffectX::endEdit(VstInt32 index) {
    return callHost(audioMasterEndEdit, index) != 0;
}

bool AudioEffectX::openFileSelector(VstFileSelect* selector) {
    // A null selector answers false without calling the host.
    return selector && callHost(audioMasterOpenFileSelector, 0, 0, selector) != 0;
}

bool AudioEffectX::closeFileSelector(VstFileSelect* selector) {
    return selector && callHost(audioMasterCloseFileSelector, 0, 0, selector) != 0;
}

bool AudioEffectX::getChunkFile(void* nativePath) {
    return nativePath && callHost(audioMasterGetChunkFile, 0, 0, nativePath) != 0;
}

// ---------------------------------------------------------------------------
// Speaker arrangements: a header of two 32-bit fields followed by as many
// speaker records as there are channels, allocated as one byte array.

namespace {
size_t arrangementBytes(VstInt32 channels) {
    // For 0 channels this is just the header; for n channels it adds n whole speaker records after
    // the offset of the speakers field.
    return offsetof(VstSpeakerArrangement, speakers) +
           static_cast<size_t>(channels) * sizeof(VstSpeakerProperties);
}
}  // namespace

bool AudioEffectX::allocateArrangement(VstSpeakerArrangement** arrangement, VstInt32 channels) {
    // A negative count is refused before the size_t cast, where it would wrap to a huge size;
    // nothing is freed in that case.
    if (!arrangement || channels < 0) return false;
    // Whatever *arrangement held is freed first. It must be null or have come from this function,
    // since deallocation deletes it as a char array.
    deallocateArrangement(arrangement);
    const size_t size = arrangementBytes(channels);
    // nothrow turns an out-of-memory failure into a false answer; *arrangement is already null at
    // that point.
    char* bytes = new (std::nothrow) char[size];
    if (!bytes) return false;
    // Zeroing leaves type and every speaker record at 0 until the caller fills them.
    std::memset(bytes, 0, size);
    *arrangement = reinterpret_cast<VstSpeakerArrangement*>(bytes);
    (*arrangement)->numChannels = channels;
    return true;
}

bool AudioEffectX::deallocateArrangement(VstSpeakerArrangement** arrangement) {
    if (!arrangement) return false;
    // delete[] on a null pointer does nothing, so an empty slot is accepted and still answers
    // true.
    delete[] reinterpret_cast<char*>(*arrangement);
    *arrangement = nullptr;
    return true;
}

bool AudioEffectX::copySpeaker(VstSpeakerProperties* to, VstSpeakerProperties* from) {
    if (!to || !from) return false;
    std::memcpy(to, from, sizeof(VstSpeakerProperties));
    // The record is copied byte for byte, then the name's last byte is forced to NUL. The copy is
    // therefore terminated even when the source name filled its array.
    to->name[sizeof(to->name) - 1] = 0;
    return true;
}

bool AudioEffectX::matchArrangement(VstSpeakerArrangement** to, VstSpeakerArrangement* from) {
    if (!to || !from) return false;
    // Replaces whatever *to held. On failure, *to is unchanged for a negative count, or null when
    // memory ran out.
    if (!allocateArrangement(to, from->numChannels)) return false;
    (*to)->type = from->type;
    // Each speaker record is copied with copySpeaker, which terminates its name.
    for (VstInt32 i = 0; i < from->numChannels; ++i)
        if (!copySpeaker(&(*to)->speakers[i], &from->speakers[i])) return false;
    return true;
}
