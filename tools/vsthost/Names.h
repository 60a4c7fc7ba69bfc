// SPDX-License-Identifier: MIT
// Readable names for the numbers a plug-in reports.
#pragma once

#include <string>
#include <vector>

#include "host/vst/aeffect.h"

namespace vsthost {

// A four-character constant as its characters, first character from the most
// significant byte ('Mrvn'); bytes that are not printable ASCII show as '.'.
std::string fourCharText(VstInt32 id);

// The names of the set effFlags bits, lowest first, without the "effFlags"
// prefix ("HasEditor", "CanReplacing", ...); unnamed bits as "bit13".
std::vector<std::string> flagNames(VstInt32 flags);

// The name of a VstPlugCategory ("Effect", "Synth", ...), or "not a known category".
std::string categoryName(VstIntPtr category);

// How a host reads an effCanDo answer: "yes" (1), "no" (-1), "don't know" (0),
// "unexpected" for anything else.
std::string canDoAnswerName(VstIntPtr answer);

// A 32-bit value as eight hexadecimal digits, "0x00000131".
std::string hex32(VstInt32 value);

// Strings joined with `separator`.
std::string join(const std::vector<std::string>& parts, const std::string& separator);

}  // namespace vsthost
