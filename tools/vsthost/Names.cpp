// SPDX-License-Identifier: MIT
// Tables and formatting for a plug-in's four-character id, flags, category and canDo answers,
// as the info listing prints them.
#include "tools/vsthost/Names.h"

#include <cstdint>
#include <cstdio>
#include <iterator>

namespace vsthost {

namespace {

// A single-bit effFlags mask and the name printed for it.
struct FlagName {
    VstInt32 bit;
    const char* name;
};

// flagNames looks bits up by exact mask; a set bit missing from this table prints as "bitN".
const FlagName kFlagNames[] = {
    {effFlagsHasEditor, "HasEditor"},
    {effFlagsHasClip, "HasClip"},
    {effFlagsHasVu, "HasVu"},
    {effFlagsCanMono, "CanMono"},
    {effFlagsCanReplacing, "CanReplacing"},
    {effFlagsProgramChunks, "ProgramChunks"},
    {effFlagsIsSynth, "IsSynth"},
    {effFlagsNoSoundInStop, "NoSoundInStop"},
    {effFlagsExtIsAsync, "ExtIsAsync"},
    {effFlagsExtHasBuffer, "ExtHasBuffer"},
    {effFlagsCanDoubleReplacing, "CanDoubleReplacing"},
};

// Indexed by VstPlugCategory.
const char* const kCategoryNames[] = {
    "Unknown", "Effect",     "Synth",       "Analysis",       "Mastering", "Spacializer",
    "RoomFx",  "SurroundFx", "Restoration", "OfflineProcess", "Shell",     "Generator",
};

}  // namespace

std::string fourCharText(VstInt32 id) {
    const uint32_t bits = static_cast<uint32_t>(id);
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        // The id is made unsigned before shifting, and each shift takes one byte, most significant
        // first: 0x41420043 gives "AB.C". A byte from 0x80 up fails the printable test whether
        // char is signed or not.
        const char c = static_cast<char>((bits >> shift) & 0xffu);
        text += (c >= 0x20 && c < 0x7f) ? c : '.';
    }
    return text;
}

std::vector<std::string> flagNames(VstInt32 flags) {
    std::vector<std::string> names;
    // The mask is built from 1u so that bit 31 is shifted as unsigned. Flags 0x131 set bits 0, 4,
    // 5 and 8, giving four names in that order.
    for (int bit = 0; bit < 32; ++bit) {
        const VstInt32 mask = static_cast<VstInt32>(1u << bit);
        if ((flags & mask) == 0) continue;
        std::string name = "bit" + std::to_string(bit);
        // The whole table is scanned, and a later match would overwrite an earlier one.
        for (const FlagName& known : kFlagNames) {
            if (known.bit == mask) name = known.name;
        }
        names.push_back(name);
    }
    return names;
}

std::string categoryName(VstIntPtr category) {
    // There are 12 names, so 0 to 11 index the table; negatives and 12 or more get the fallback.
    if (category < 0 || category >= static_cast<VstIntPtr>(std::size(kCategoryNames))) {
        return "not a known category";
    }
    return kCategoryNames[category];
}

std::string canDoAnswerName(VstIntPtr answer) {
    switch (answer) {
        case 1:
            return "yes";
        case -1:
            return "no";
        case 0:
            return "don't know";
        default:
            return "unexpected";
    }
}

// The cast makes a negative value print as its 32-bit pattern: -1 gives "0xffffffff".
std::string hex32(VstInt32 value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
    return text;
}

// The separator goes only between parts: no parts give "", and one part comes back unchanged.
std::string join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) joined += separator;
        joined += parts[i];
    }
    return joined;
}

}  // namespace vsthost
