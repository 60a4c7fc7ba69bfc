// SPDX-License-Identifier: MIT
// The VST 2 plug-in interface as hosts see it: the AEffect record, the
// event lists, the small records exchanged through the dispatcher, and the
// opcode and flag numbers in both directions.
//
// Written for this project from the published binary layout. Every field has
// a fixed width, except the few that the 64-bit interface widens to the size
// of a pointer (VstIntPtr); so one source matches the interface on both i386
// and x86_64. The static_asserts at the end pin the layout for each build.
#pragma once

#include <cstddef>
#include <cstdint>

// VstInt32 is 32 bits on both builds, while VstIntPtr follows the pointer width: 4 bytes on i386
// and 8 on x86_64. Each VstIntPtr field therefore moves the AEffect and VstEvents offsets that the
// asserts at the end pin.
typedef int32_t VstInt32;
typedef intptr_t VstIntPtr;

// Declared ahead so the function-pointer types below can name AEffect before its fields are laid
// out.
struct AEffect;

// Host callback: effect, opcode, index, value, pointer, option.
typedef VstIntPtr (*audioMasterCallback)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                         VstIntPtr value, void* ptr, float opt);

// The dispatcher has exactly the host callback's shape: opcode, index, a pointer-wide value, a
// pointer and a float in, a pointer-wide result out. Only the direction and the opcode enum
// differ, AEffectOpcodes here and AudioMasterOpcodes there.
typedef VstIntPtr (*AEffectDispatcherProc)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                           VstIntPtr value, void* ptr, float opt);
// inputs and outputs are arrays of channel pointers, each channel holding sampleFrames samples;
// RunBlock in the tests passes two of each.
typedef void (*AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs,
                                   VstInt32 sampleFrames);
// Same shape as the float variant but for double buffers; it is reached through
// AEffect::processDoubleReplacing.
typedef void (*AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs,
                                         VstInt32 sampleFrames);
typedef void (*AEffectSetParameterProc)(AEffect* effect, VstInt32 index, float parameter);
typedef float (*AEffectGetParameterProc)(AEffect* effect, VstInt32 index);

// Four-character constants keep the first character in the most significant byte.
constexpr VstInt32 VstFourCC(char a, char b, char c, char d) {
    // Each char goes through unsigned char first, so a byte above 0x7f cannot sign-extend into the
    // higher bytes. It is then widened to 32 bits and shifted into place. For 'V','s','t','P'
    // (0x56, 0x73, 0x74, 0x50) the result is 0x56737450.
    return static_cast<VstInt32>((static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                 (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                 (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                 static_cast<uint32_t>(static_cast<unsigned char>(d)));
}

// The value carried in AEffect::magic, 0x56737450 by the packing above.
constexpr VstInt32 kEffectMagic = VstFourCC('V', 's', 't', 'P');

// The record the plug-in hands to the host. Field order and widths are fixed by the offset checks
// at the end: 144 bytes on i386 and 192 on x86_64.
struct AEffect {
    VstInt32 magic;
    // Every AEffectOpcodes request arrives through this one function.
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;  // accumulating process, kept for old hosts
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    // A bitwise OR of VstAEffectFlags values.
    VstInt32 flags;
    // On x86_64, flags ends at byte 60 and this pointer-wide field needs 8-byte alignment, so four
    // bytes of padding come before it. That padding is why it sits at 64 there, against 40 on
    // i386.
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    // ioRatio ends at 96 on x86_64, which is already 8-aligned, so object follows with no padding.
    float ioRatio;
    // Both are untyped pointers; this header gives them no meaning of its own.
    void* object;
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    // On x86_64 it directly follows version (116 + 4 = 120), so no padding is needed.
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    // The reserve brings the record to its published size: 88 + 56 = 144 on i386 and 136 + 56 =
    // 192 on x86_64.
    char future[56];
};

// AEffect::flags
enum VstAEffectFlags {
    // Single bits meant to be OR-ed into AEffect::flags; the enum defines no values for bits 6 and
    // 7.
    effFlagsHasEditor = 1 << 0,
    effFlagsHasClip = 1 << 1,
    effFlagsHasVu = 1 << 2,
    effFlagsCanMono = 1 << 3,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsExtIsAsync = 1 << 10,
    effFlagsExtHasBuffer = 1 << 11,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Opcodes the host sends through AEffect::dispatcher.
enum AEffectOpcodes {
    // Numbered from 0, each entry one above the last; the trailing numbers mark the check points,
    // with effProcessEvents at 25 and effBeginLoadProgram at 76. Inserting or removing an entry
    // shifts every later opcode, and a host built against the published numbers would then call
    // the wrong request.
    effOpen = 0,
    effClose,
    effSetProgram,
    effGetProgram,
    effSetProgramName,
    effGetProgramName,
    effGetParamLabel,
    effGetParamDisplay,
    effGetParamName,
    effGetVu,
    effSetSampleRate,  // 10
    effSetBlockSize,
    effMainsChanged,
    effEditGetRect,
    effEditOpen,
    effEditClose,
    effEditDraw,
    effEditMouse,
    effEditKey,
    effEditIdle,
    effEditTop,  // 20
    effEditSleep,
    effIdentify,
    effGetChunk,
    effSetChunk,
    effProcessEvents,  // 25
    effCanBeAutomated,
    effString2Parameter,
    effGetNumProgramCategories,
    effGetProgramNameIndexed,
    effCopyProgram,  // 30
    effConnectInput,
    effConnectOutput,
    effGetInputProperties,
    effGetOutputProperties,
    effGetPlugCategory,
    effGetCurrentPosition,
    effGetDestinationBuffer,
    effOfflineNotify,
    effOfflinePrepare,
    effOfflineRun,  // 40
    effProcessVarIo,
    effSetSpeakerArrangement,
    effSetBlockSizeAndSampleRate,
    effSetBypass,
    effGetEffectName,
    effGetErrorText,
    effGetVendorString,
    effGetProductString,
    effGetVendorVersion,
    effVendorSpecific,  // 50
    effCanDo,
    effGetTailSize,
    effIdle,
    effGetIcon,
    effSetViewPosition,
    effGetParameterProperties,
    effKeysRequired,
    effGetVstVersion,
    effEditKeyDown,
    effEditKeyUp,  // 60
    effSetEditKnobMode,
    effGetMidiProgramName,
    effGetCurrentMidiProgram,
    effGetMidiProgramCategory,
    effHasMidiProgramsChanged,
    effGetMidiKeyName,
    effBeginSetProgram,
    effEndSetProgram,
    effGetSpeakerArrangement,
    effShellGetNextPlugin,  // 70
    effStartProcess,
    effStopProcess,
    effSetTotalSampleToProcess,
    effSetPanLaw,
    effBeginLoadBank,
    effBeginLoadProgram,  // 76
};

// Opcodes the plug-in sends through the host callback.
enum AudioMasterOpcodes {
    // audioMasterPinConnected is 4 and audioMasterWantMidi is set to 6 explicitly, so 5 has no
    // name here. Counting resumes from 6, which puts audioMasterTempoAt at 10 and
    // audioMasterGetInputSpeakerArrangement at 49, as marked.
    audioMasterAutomate = 0,
    audioMasterVersion,
    audioMasterCurrentId,
    audioMasterIdle,
    audioMasterPinConnected,
    audioMasterWantMidi = 6,
    audioMasterGetTime,
    audioMasterProcessEvents,
    audioMasterSetTime,
    audioMasterTempoAt,  // 10
    audioMasterGetNumAutomatableParameters,
    audioMasterGetParameterQuantization,
    audioMasterIOChanged,
    audioMasterNeedIdle,
    audioMasterSizeWindow,
    audioMasterGetSampleRate,
    audioMasterGetBlockSize,
    audioMasterGetInputLatency,
    audioMasterGetOutputLatency,
    audioMasterGetPreviousPlug,  // 20
    audioMasterGetNextPlug,
    audioMasterWillReplaceOrAccumulate,
    audioMasterGetCurrentProcessLevel,
    audioMasterGetAutomationState,
    audioMasterOfflineStart,
    audioMasterOfflineRead,
    audioMasterOfflineWrite,
    audioMasterOfflineGetCurrentPass,
    audioMasterOfflineGetCurrentMetaPass,
    audioMasterSetOutputSampleRate,  // 30
    audioMasterGetOutputSpeakerArrangement,
    audioMasterGetVendorString,
    audioMasterGetProductString,
    audioMasterGetVendorVersion,
    audioMasterVendorSpecific,
    audioMasterSetIcon,
    audioMasterCanDo,
    audioMasterGetLanguage,
    audioMasterOpenWindow,
    audioMasterCloseWindow,  // 40
    audioMasterGetDirectory,
    audioMasterUpdateDisplay,
    audioMasterBeginEdit,
    audioMasterEndEdit,
    audioMasterOpenFileSelector,
    audioMasterCloseFileSelector,
    audioMasterEditFile,
    audioMasterGetChunkFile,
    audioMasterGetInputSpeakerArrangement,  // 49
};

// Counted from 0: kPlugCategShell comes out as 10 and kPlugCategGenerator as 11.
enum VstPlugCategory {
    kPlugCategUnknown = 0,
    kPlugCategEffect,
    kPlugCategSynth,
    kPlugCategAnalysis,
    kPlugCategMastering,
    kPlugCategSpacializer,
    kPlugCategRoomFx,
    kPlugSurroundFx,
    kPlugCategRestoration,
    kPlugCategOfflineProcess,
    kPlugCategShell,
    kPlugCategGenerator,
};

// Types start at 1, so a zeroed event carries no defined type; kVstSysExType is 6.
enum VstEventTypes {
    kVstMidiType = 1,
    kVstAudioType,
    kVstVideoType,
    kVstParameterType,
    kVstTriggerType,
    kVstSysExType,
};

// The common header shared with VstMidiEvent. The four int32 fields take 16 bytes and data takes
// another 16, giving the 32 bytes the size check requires.
struct VstEvent {
    VstInt32 type;
    VstInt32 byteSize;  // size of the event after these first two fields
    VstInt32 deltaFrames;
    VstInt32 flags;
    char data[16];
};

// On x86_64, reserved sits at 8 because it is pointer-wide and must be 8-aligned after the 4-byte
// count, and events sits at 16, for 32 bytes in all. On i386 the same fields fall at 4 and 8, for
// 16 bytes.
struct VstEvents {
    VstInt32 numEvents;
    VstIntPtr reserved;
    VstEvent* events[2];  // numEvents entries in practice
};

// A list carries numEvents entries in memory that continues past the two the
// record declares; indexing the declared array beyond them is undefined, so
// every reader and writer reaches the entries through these.
inline VstEvent** VstEventEntries(VstEvents* list) {
    // This yields the same address as list->events: 16 bytes past the start of the list on x86_64,
    // 8 on i386. The caller must have allocated room for numEvents pointers from there, as
    // MidiList::List does by adding one pointer per event to sizeof(VstEvents).
    return reinterpret_cast<VstEvent**>(reinterpret_cast<char*>(list) + offsetof(VstEvents, events));
}
// The read-only twin of the accessor above, for code that only walks a list it was given.
inline VstEvent* const* VstEventEntries(const VstEvents* list) {
    return reinterpret_cast<VstEvent* const*>(reinterpret_cast<const char*>(list) +
                                              offsetof(VstEvents, events));
}

// Its first four fields match VstEvent, which is why a pointer to it can be stored as a VstEvent*
// in a list, as the tests do with reinterpret_cast.
struct VstMidiEvent {
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    // The tests fill the message's status and two data bytes into [0] to [2], and the fourth byte
    // stays zero.
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// byteSize of a well-formed VstMidiEvent.
constexpr VstInt32 kVstMidiEventByteSize = 24;

// Edges are signed 16-bit, so sizes derive as right - left and bottom - top, as the tests compute
// them. Each edge is limited to -32768..32767.
struct ERect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// Single bits meant to be OR-ed into VstPinProperties::flags.
enum VstPinPropertiesFlags {
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

// 64 + 4 + 4 + 8 + 48 = 128 bytes, matching the size check, with no padding.
struct VstPinProperties {
    char label[64];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[8];
    char future[48];
};

// 4 + 1 + 1 = 6 bytes of fields; the int32's alignment pads the record to the 8 bytes the size
// check expects.
struct VstKeyCode {
    VstInt32 character;
    unsigned char virt;
    unsigned char modifier;
};

// Bits 4 and 5 have no name here; the others are single bits meant to be OR-ed into
// VstTimeInfo::flags.
enum VstTimeInfoFlags {
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

// Eight doubles (64 bytes) plus six int32 (24 bytes) make 88, a multiple of 8, so no tail padding
// is added and the size is the same on both builds.
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    VstInt32 flags;
};

// Records of the extended opcodes. Morvane answers none of them beyond the
// defaults, but their layout is part of the interface.
struct VstVariableIo {
    float** inputs;
    float** outputs;
    VstInt32 numSamplesInput;
    VstInt32 numSamplesOutput;
    VstInt32* numSamplesInputProcessed;
    VstInt32* numSamplesOutputProcessed;
};

// 12 bytes of floats + 64 label + 20 of int32 + 8 shortLabel + 8 of int16 + 24 categoryLabel + 16
// future = 152, as checked.
struct VstParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[64];
    VstInt32 flags;
    VstInt32 minInteger;
    VstInt32 maxInteger;
    VstInt32 stepInteger;
    VstInt32 largeStepInteger;
    char shortLabel[8];
    int16_t displayIndex;
    int16_t category;
    int16_t numParametersInCategory;
    int16_t reserved;
    char categoryLabel[24];
    char future[16];
};

// Every field lands on its natural alignment (4 + 64 + 4 chars + 4 + 4), so the record is 80 bytes
// on both builds; no assert pins it.
struct MidiProgramName {
    VstInt32 thisProgramIndex;
    char name[64];
    char midiProgram;
    char midiBankMsb;
    char midiBankLsb;
    char reserved;
    VstInt32 parentCategoryIndex;
    VstInt32 flags;
};

struct MidiProgramCategory {
    VstInt32 thisCategoryIndex;
    char name[64];
    VstInt32 parentCategoryIndex;
    VstInt32 flags;
};

struct MidiKeyName {
    VstInt32 thisProgramIndex;
    VstInt32 thisKeyNumber;
    char keyName[64];
    VstInt32 reserved;
    VstInt32 flags;
};

// 16 bytes of floats + 64 name + 4 type + 28 future = 112, as checked.
struct VstSpeakerProperties {
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    VstInt32 type;
    char future[28];
};

// Declared with room for eight speakers; numChannels says how many of them carry data.
struct VstSpeakerArrangement {
    VstInt32 type;
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];  // numChannels entries in practice
};

// Four int32 and a 48-byte reserve make the 64 bytes checked below.
struct VstPatchChunkInfo {
    VstInt32 version;
    VstInt32 pluginUniqueID;
    VstInt32 pluginVersion;
    VstInt32 numElements;
    char future[48];
};

// Records the plug-in only passes through as pointers.
struct VstAudioFile;
struct VstOfflineTask;
struct VstFileSelect;
struct VstWindow;

// Counted from 0, so kVstOfflineQueryFiles is 6.
enum VstOfflineOption {
    kVstOfflineAudio = 0,
    kVstOfflinePeaks,
    kVstOfflineParameter,
    kVstOfflineMarker,
    kVstOfflineCursor,
    kVstOfflineSelection,
    kVstOfflineQueryFiles,
};

// ---------------------------------------------------------------------------
// Layout checks. Hosts read these records by offset, so any drift is fatal.
#define VST_CHECK_OFFSET(type, field, i386, x86_64) \
    static_assert(offsetof(type, field) == (sizeof(void*) == 4 ? (i386) : (x86_64)), \
                  #type "::" #field " is not at its published offset")

// VST_CHECK_OFFSET's ternary chooses between only these two widths, so any other pointer size has
// to fail the build here first.
static_assert(sizeof(void*) == 4 || sizeof(void*) == 8, "only 32- and 64-bit builds are known");
static_assert(sizeof(float) == 4 && sizeof(double) == 8, "IEEE single and double floats expected");

// 144 and 192 are the sums traced at AEffect::future: the last offset plus the 56-byte reserve.
static_assert(sizeof(AEffect) == (sizeof(void*) == 4 ? 144 : 192), "AEffect size");
VST_CHECK_OFFSET(AEffect, magic, 0, 0);
// magic is 4 bytes; on x86_64 the pointer after it needs 8-byte alignment, so the dispatcher moves
// to 8.
VST_CHECK_OFFSET(AEffect, dispatcher, 4, 8);
VST_CHECK_OFFSET(AEffect, process, 8, 16);
VST_CHECK_OFFSET(AEffect, setParameter, 12, 24);
VST_CHECK_OFFSET(AEffect, getParameter, 16, 32);
// After magic and four pointers: 4 + 4 × 4 = 20 on i386, and 8 + 4 × 8 = 40 on x86_64.
VST_CHECK_OFFSET(AEffect, numPrograms, 20, 40);
VST_CHECK_OFFSET(AEffect, numParams, 24, 44);
VST_CHECK_OFFSET(AEffect, numInputs, 28, 48);
VST_CHECK_OFFSET(AEffect, numOutputs, 32, 52);
VST_CHECK_OFFSET(AEffect, flags, 36, 56);
// The x86_64 value of 64 includes the four bytes of padding after flags, traced at the field.
VST_CHECK_OFFSET(AEffect, resvd1, 40, 64);
VST_CHECK_OFFSET(AEffect, resvd2, 44, 72);
VST_CHECK_OFFSET(AEffect, initialDelay, 48, 80);
VST_CHECK_OFFSET(AEffect, realQualities, 52, 84);
VST_CHECK_OFFSET(AEffect, offQualities, 56, 88);
VST_CHECK_OFFSET(AEffect, ioRatio, 60, 92);
VST_CHECK_OFFSET(AEffect, object, 64, 96);
VST_CHECK_OFFSET(AEffect, user, 68, 104);
VST_CHECK_OFFSET(AEffect, uniqueID, 72, 112);
VST_CHECK_OFFSET(AEffect, version, 76, 116);
VST_CHECK_OFFSET(AEffect, processReplacing, 80, 120);
VST_CHECK_OFFSET(AEffect, processDoubleReplacing, 84, 128);
VST_CHECK_OFFSET(AEffect, future, 88, 136);

// VstMidiEvent holds no pointer-wide field, so a single size of 32 serves both builds.
static_assert(sizeof(VstMidiEvent) == 32, "VstMidiEvent size");
VST_CHECK_OFFSET(VstMidiEvent, type, 0, 0);
VST_CHECK_OFFSET(VstMidiEvent, byteSize, 4, 4);
VST_CHECK_OFFSET(VstMidiEvent, deltaFrames, 8, 8);
VST_CHECK_OFFSET(VstMidiEvent, flags, 12, 12);
VST_CHECK_OFFSET(VstMidiEvent, noteLength, 16, 16);
VST_CHECK_OFFSET(VstMidiEvent, noteOffset, 20, 20);
VST_CHECK_OFFSET(VstMidiEvent, midiData, 24, 24);
VST_CHECK_OFFSET(VstMidiEvent, detune, 28, 28);
VST_CHECK_OFFSET(VstMidiEvent, noteOffVelocity, 29, 29);
VST_CHECK_OFFSET(VstMidiEvent, reserved1, 30, 30);
VST_CHECK_OFFSET(VstMidiEvent, reserved2, 31, 31);
// This ties the constant to the struct: 32 - 2 × 4 = 24. Growing the struct without updating
// kVstMidiEventByteSize stops the build here.
static_assert(sizeof(VstMidiEvent) - 2 * sizeof(VstInt32) == kVstMidiEventByteSize,
              "byteSize counts what follows type and byteSize");

static_assert(sizeof(VstEvent) == 32, "VstEvent size");
// The header plus the two declared pointers: 4 + 4 + 2 × 4 = 16 on i386, and 4 + 4 padding + 8 + 2
// × 8 = 32 on x86_64.
static_assert(sizeof(VstEvents) == (sizeof(void*) == 4 ? 16 : 32), "VstEvents size");
VST_CHECK_OFFSET(VstEvents, reserved, 4, 8);
VST_CHECK_OFFSET(VstEvents, events, 8, 16);
static_assert(sizeof(ERect) == 8, "ERect size");
static_assert(sizeof(VstPinProperties) == 128, "VstPinProperties size");
static_assert(sizeof(VstKeyCode) == 8, "VstKeyCode size");
static_assert(sizeof(VstTimeInfo) == 88, "VstTimeInfo size");
static_assert(sizeof(VstSpeakerProperties) == 112, "VstSpeakerProperties size");
static_assert(sizeof(VstParameterProperties) == 152, "VstParameterProperties size");
static_assert(sizeof(VstPatchChunkInfo) == 64, "VstPatchChunkInfo size");

#undef VST_CHECK_OFFSET
