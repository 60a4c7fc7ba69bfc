// SPDX-License-Identifier: MIT
// The texts the effect writes into a host's buffers: fixed-width texts for
// numbers (at most 8 characters plus the NUL), and whole names.
#pragma once

#include <cstdint>

namespace vst_text {

// Eight characters: the integer digits, a point and as many decimals as fit,
// "Huge!" above 99999999 or below -9999999, "NaN" for a NaN.
void FormatFloat(float value, char* text);

// printf "%7d" cut to 8 characters, "Huge!" from 100000000 up and below -9999999.
void FormatLong(int32_t value, char* text);

// Copies `from` with its NUL into a host's buffer, which the caller has
// checked is not null.
void CopyText(char* to, const char* from);

}  // namespace vst_text
