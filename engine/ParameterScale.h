// SPDX-License-Identifier: MIT
// The two integer parameters travel as host floats 0.0 to 1.0. These are the
// factors and the rounding that map them, shared by the engine and the panel
// so that both read the same integer out of the same float.
#pragma once

#include <cmath>

namespace parameter_scale {

// Single-precision steps of one controller number and one voice. 127 × the
// first is exactly 1.0f, so controller 127 maps to the top of the range.
constexpr float kControllerStep = 0.007874016f;  // 1/127
constexpr float kVoiceStep = 0.0078125f;         // 1/128

constexpr int kControllerSteps = 127;
constexpr int kVoiceSteps = 128;

// value × steps, formed in single precision, to the nearest integer with exact
// halves going up (0.5 × 127 = 63.5 gives 64).
//
// The product is forced through a float store: the i386 build computes on the
// x87 unit, which would otherwise keep extra bits and round some products
// differently from the x86_64 build. A float product below 2^24 plus 0.5 is
// exact in double, so floor() gives "halves up" without depending on the
// processor's current rounding mode, which a host may have changed.
inline int ToSteps(float value, int steps) {
    volatile float product = value * static_cast<float>(steps);
    const double p = product;
    if (!(p > 0.0)) return 0;  // also NaN
    if (p > 1.0e9) return 1000000000;
    return static_cast<int>(std::floor(p + 0.5));
}

}  // namespace parameter_scale
