// SPDX-License-Identifier: MIT
// Exact arithmetic on products of two 64-bit numbers. Converting between
// ticks and samples multiplies a tempo-weighted time (up to 2^56) by a sample
// rate or a tick divisor, which overflows 64 bits; the i386 build has no
// 128-bit integer type, so the few operations needed are written out here.
#pragma once

#include <cstdint>

namespace vsthost {

struct U128 {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
};

U128 multiply(std::uint64_t a, std::uint64_t b);

bool operator<(const U128& a, const U128& b);
bool operator<=(const U128& a, const U128& b);

// a - b; requires b <= a.
U128 subtract(const U128& a, const U128& b);

// Sets quotient and remainder of a / divisor. False when the divisor is 0 or
// the quotient does not fit in 64 bits (the results are then unchanged).
bool divide(const U128& a, std::uint64_t divisor, std::uint64_t& quotient,
            std::uint64_t& remainder);

// a / divisor rounded to the nearest integer, exact halves upward; false as
// for divide.
bool divideRounded(const U128& a, std::uint64_t divisor, std::uint64_t& result);

}  // namespace vsthost
