// SPDX-License-Identifier: MIT
// The 128-bit products and quotients behind the tick and sample conversions.
#include <gtest/gtest.h>

#include "tools/vsthost/WideMath.h"

namespace {

using vsthost::U128;

// Short name for the largest 64-bit value, used in most of the cases below.
constexpr std::uint64_t kMax = UINT64_MAX;

// Each case gives a times b as its high and low 64-bit words; for example kMax times kMax is 2^128
// - 2^65 + 1, so the high word is kMax - 1 and the low word is 1.
TEST(VsthostWideMathTest, MultipliesIntoTwoWords) {
    struct Case {
        std::uint64_t a, b, high, low;
    };
    const Case cases[] = {
        {0, kMax, 0, 0},
        {kMax, 1, 0, kMax},
        {std::uint64_t{1} << 32, std::uint64_t{1} << 32, 1, 0},
        {kMax, 2, 1, kMax - 1},
        {kMax, kMax, kMax - 1, 1},
        {0x123456789ABCDEF0, 0x0FEDCBA987654321, 0x0121FA00AD77D742, 0x2236D88FE5618CF0},
    };
    // The trace names the first factor of a failing case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        const U128 product = vsthost::multiply(c.a, c.b);
        EXPECT_EQ(product.high, c.high);
        EXPECT_EQ(product.low, c.low);
    }
}

// U128 is written as {high, low}; the quotient fits only when the divisor is nonzero and larger
// than the high word, which is why {5, 7} divided by 5 does not fit.
TEST(VsthostWideMathTest, DividesWhenTheQuotientFits) {
    struct Case {
        U128 a;
        std::uint64_t divisor;
        bool fits;
        std::uint64_t quotient, remainder;
    };
    const Case cases[] = {
        {{0, 10}, 3, true, 3, 1},
        {{1, 0}, 2, true, std::uint64_t{1} << 63, 0},
        {{kMax - 1, 1}, kMax, true, kMax, 0},  // kMax * kMax
        {{0x0121FA00AD77D742, 0x2236D88FE5618CF0}, 0x0FEDCBA987654321, true, 0x123456789ABCDEF0, 0},
        {{0x0121FA00AD77D742, 0x2236D88FE5618CF5}, 0x123456789ABCDEF0, true, 0x0FEDCBA987654321, 5},
        {{5, 7}, 5, false, 0, 0},  // the quotient would need 65 bits
        {{0, 7}, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.divisor);
        // The 99s show that divide leaves both outputs untouched whenever it reports that the
        // quotient does not fit.
        std::uint64_t quotient = 99, remainder = 99;
        EXPECT_EQ(vsthost::divide(c.a, c.divisor, quotient, remainder), c.fits);
        EXPECT_EQ(quotient, c.fits ? c.quotient : 99);
        EXPECT_EQ(remainder, c.fits ? c.remainder : 99);
    }
}

// A remainder of at least half the divisor adds one to the quotient: 5 / 2 is 2 remainder 1,
// rounded to 3, while 4 / 3 is 1 remainder 1, which stays at 1.
TEST(VsthostWideMathTest, RoundsHalvesUpward) {
    struct Case {
        U128 a;
        std::uint64_t divisor;
        bool fits;
        std::uint64_t result;
    };
    // The last case fits before rounding (2^64 - 1) but not after it, so the rounding step needs
    // its own overflow check.
    const Case cases[] = {
        {{0, 4}, 3, true, 1},     {{0, 5}, 3, true, 2},
        {{0, 5}, 2, true, 3},     {{0, 7}, 2, true, 4},
        {{0, 0}, 9, true, 0},     {{0, kMax}, 2, true, std::uint64_t{1} << 63},
        {{1, kMax}, 2, false, 0},  // (2^65 - 1) / 2 rounds up to 2^64
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a.low);
        std::uint64_t result = 0;
        EXPECT_EQ(vsthost::divideRounded(c.a, c.divisor, result), c.fits);
        // result stays 0 when divideRounded reports no fit.
        EXPECT_EQ(result, c.fits ? c.result : 0);
    }
}

// Subtracting 1 from 2^64 borrows from the high word, leaving 0 and kMax; {7, 9} minus {2, 4}
// needs no borrow.
TEST(VsthostWideMathTest, ComparesAndSubtractsAcrossTheWordBoundary) {
    const U128 twoTo64{1, 0};
    const U128 one{0, 1};
    EXPECT_TRUE(one < twoTo64);
    EXPECT_FALSE(twoTo64 < one);
    EXPECT_TRUE(one <= one);
    EXPECT_FALSE(one < one);
    const U128 difference = vsthost::subtract(twoTo64, one);
    EXPECT_EQ(difference.high, 0u);
    EXPECT_EQ(difference.low, kMax);
    const U128 same = vsthost::subtract({7, 9}, {2, 4});
    EXPECT_EQ(same.high, 5u);
    EXPECT_EQ(same.low, 5u);
}

}  // namespace
