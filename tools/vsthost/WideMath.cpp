// SPDX-License-Identifier: MIT
// The 128-bit product from four 32-bit partial products, and division by a 64-bit number done
// bit by bit, with rounding to the nearest on top.
#include "tools/vsthost/WideMath.h"

namespace vsthost {

U128 multiply(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t mask = 0xFFFFFFFFu;
    const std::uint64_t aLow = a & mask, aHigh = a >> 32;
    const std::uint64_t bLow = b & mask, bHigh = b >> 32;

    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t highHigh = aHigh * bHigh;

    // The middle column collects three 32-bit halves, so it cannot overflow.
    const std::uint64_t middle = (lowLow >> 32) + (lowHigh & mask) + (highLow & mask);
    U128 product;
    product.low = (middle << 32) | (lowLow & mask);
    product.high = highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32);
    return product;
}

bool operator<(const U128& a, const U128& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

bool operator<=(const U128& a, const U128& b) { return !(b < a); }

U128 subtract(const U128& a, const U128& b) {
    U128 difference;
    difference.low = a.low - b.low;
    difference.high = a.high - b.high - (a.low < b.low ? 1 : 0);
    return difference;
}

bool divide(const U128& a, std::uint64_t divisor, std::uint64_t& quotient,
            std::uint64_t& remainder) {
    // The quotient fits in 64 bits exactly when the high word is below the divisor.
    if (divisor == 0 || a.high >= divisor) return false;
    std::uint64_t rest = a.high;
    std::uint64_t result = 0;
    for (int bit = 63; bit >= 0; --bit) {
        // rest < divisor here, so the shifted value is below 2 * divisor; the
        // bit shifted out is the 2^64 that the subtraction below takes back.
        const bool carry = (rest >> 63) != 0;
        rest = (rest << 1) | ((a.low >> bit) & 1u);
        if (carry || rest >= divisor) {
            rest -= divisor;
            result |= std::uint64_t{1} << bit;
        }
    }
    quotient = result;
    remainder = rest;
    return true;
}

bool divideRounded(const U128& a, std::uint64_t divisor, std::uint64_t& result) {
    std::uint64_t quotient = 0;
    std::uint64_t remainder = 0;
    if (!divide(a, divisor, quotient, remainder)) return false;
    // remainder >= divisor / 2, written so that it cannot overflow.
    if (remainder >= divisor - remainder) {
        if (quotient == UINT64_MAX) return false;
        ++quotient;
    }
    result = quotient;
    return true;
}

}  // namespace vsthost
