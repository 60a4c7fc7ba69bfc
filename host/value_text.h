// SPDX-License-Identifier: MIT
// Fixed-width texts for numbers, as the effect's value-to-text helpers write
// them into a host's parameter buffer: at most 8 characters plus the NUL.
#pragma once

#include <cstdint>

namespace vst_text {

// Eight characters: the integer digits, a point and as many decimals as fit,
// "Huge!" above 99999999 or below -9999999, "NaN" for a NaN.
void FormatFloat(float value, char* text);

// printf "%7d" cut to 8 characters, "Huge!" from 100000000 up and below -9999999.
void FormatLong(int32_t value, char* text);

}  // namespace vst_text
