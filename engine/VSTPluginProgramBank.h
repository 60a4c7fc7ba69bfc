// SPDX-License-Identifier: MIT
// One program of Morvane as hosts store it: a 76-byte record whose memory
// image is the program chunk, 128 of them back to back being the bank chunk.
//
// Chunks written by any version must load unchanged in every other, so the
// layout is pinned byte for byte below. Boolean options are kept as single
// bytes rather than bool: a stored chunk may hold any byte there, and reading
// a bool that is neither 0 nor 1 is undefined behaviour. Any non-zero byte
// counts as on, and a loaded byte is kept as it was so that saving again
// returns the same chunk; only parameter changes write 0 or 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "host/vst/aeffect.h"
#include "toolkit/data/datastring.h"

struct VSTPluginProgramBank {
    static constexpr int kCount = 128;             // programs in the bank
    static constexpr int32_t kFormatVersion = 100;  // shown to users as 1.00
    static constexpr int kNameSize = 48;
    static constexpr int kMaxNameLength = kNameSize - 1;
    static constexpr int kMaxController = 127;
    static constexpr int kMaxVoices = 128;

    int32_t version;
    char name[kNameSize];  // NUL-terminated; a loaded name without NUL ends at 47
    int32_t ccNumber;      // sustaining controller, 0 to 127
    int32_t voiceBuffer;   // polyphony limit, 0 to 128
    uint8_t reserved;
    uint8_t disable;
    uint8_t invertPedal;
    uint8_t midiPanic;
    uint8_t killOnLimit;
    uint8_t midiThru;
    uint8_t presets;
    uint8_t sustainOffOnProgramChange;
    // The pedal options (parameters 10 to 14), in bytes that versions before
    // them wrote as 0 and read back without looking: old chunks load with
    // every option off, and chunks with options on load in old versions.
    uint8_t keysSurviveUp;
    uint8_t sostenuto;
    uint8_t pedalPerChannel;
    uint8_t keepReleaseVelocity;
    uint8_t allNotesOffFlush;
    uint8_t reservedTail[3];

    // Program `index` (0 to 127) in its initial state, named "001 - empty
    // preset" for index 0 up to "128 - empty preset" for index 127.
    void SetDefaults(int index);

    // The name's length, never beyond 47 even when the stored field has no NUL.
    int NameLength() const;
    // Writes the name and its NUL: at most 48 bytes.
    void CopyName(char* text) const;
    // Stores at most the first 47 characters of text; the rest of the field
    // is zeroed so that saved chunks do not carry stale bytes.
    void SetName(const char* text);

    static bool IsOn(uint8_t flag) { return flag != 0; }
    // The stored numbers as the engine uses them: a chunk may carry any
    // value, and out-of-range ones must not index or compare outside the
    // ranges the parameters can express.
    int Controller() const;
    int VoiceLimit() const;

    // The chunk readers. They are called on the first record of an array of
    // kCount records and write into that array. A chunk shorter than this
    // version's is refused (0) and changes nothing; an exact one is copied
    // (1); a longer one is taken as written by a newer version whose records
    // begin with these fields: its first bytes are copied, *newer is set (the
    // caller shows ShowNewerVersionMessage once it may), and it is accepted
    // (1). data may point into the array itself.
    int readBank(const void* data, VstInt32 size, bool* newer);
    int readProgram(const void* data, VstInt32 size, int index, bool* newer);

    // Shows the newer-version message for a bank or a program.
    static void ShowNewerVersionMessage(bool bank);

    // Where the newer-version message goes: the toolkit's message window.
    // Tests point it elsewhere to read what would be shown.
    using MessageFunction = void (*)(const char* text, const char* title);
    static MessageFunction showMessage;
};

constexpr VstInt32 kProgramChunkSize = 76;
constexpr VstInt32 kBankChunkSize = kProgramChunkSize * VSTPluginProgramBank::kCount;

// The text shown when a chunk from a newer version is loaded, for a bank or
// for a single program.
vexa::data::datastring<32, char> ComposeNewerVersionMessage(bool bank);

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "chunks are little-endian record images");
static_assert(std::is_standard_layout<VSTPluginProgramBank>::value, "offsets must be predictable");
static_assert(std::is_trivially_copyable<VSTPluginProgramBank>::value,
              "records are copied as bytes");
static_assert(sizeof(VSTPluginProgramBank) == kProgramChunkSize, "a program chunk is 76 bytes");
static_assert(kBankChunkSize == 9728, "a bank chunk is 128 records");
static_assert(offsetof(VSTPluginProgramBank, version) == 0, "version");
static_assert(offsetof(VSTPluginProgramBank, name) == 4, "name");
static_assert(offsetof(VSTPluginProgramBank, ccNumber) == 52, "ccNumber");
static_assert(offsetof(VSTPluginProgramBank, voiceBuffer) == 56, "voiceBuffer");
static_assert(offsetof(VSTPluginProgramBank, reserved) == 60, "reserved");
static_assert(offsetof(VSTPluginProgramBank, disable) == 61, "disable");
static_assert(offsetof(VSTPluginProgramBank, invertPedal) == 62, "invertPedal");
static_assert(offsetof(VSTPluginProgramBank, midiPanic) == 63, "midiPanic");
static_assert(offsetof(VSTPluginProgramBank, killOnLimit) == 64, "killOnLimit");
static_assert(offsetof(VSTPluginProgramBank, midiThru) == 65, "midiThru");
static_assert(offsetof(VSTPluginProgramBank, presets) == 66, "presets");
static_assert(offsetof(VSTPluginProgramBank, sustainOffOnProgramChange) == 67,
              "sustainOffOnProgramChange");
static_assert(offsetof(VSTPluginProgramBank, keysSurviveUp) == 68, "keysSurviveUp");
static_assert(offsetof(VSTPluginProgramBank, sostenuto) == 69, "sostenuto");
static_assert(offsetof(VSTPluginProgramBank, pedalPerChannel) == 70, "pedalPerChannel");
static_assert(offsetof(VSTPluginProgramBank, keepReleaseVelocity) == 71, "keepReleaseVelocity");
static_assert(offsetof(VSTPluginProgramBank, allNotesOffFlush) == 72, "allNotesOffFlush");
static_assert(offsetof(VSTPluginProgramBank, reservedTail) == 73, "reserved tail");
