// SPDX-License-Identifier: MIT
// Seeding and stepping the subtract-with-borrow generator that makes editor window names unique.
#include "toolkit/math/random/SRandomMarsaglia.h"

namespace vexa {
namespace math {
namespace random {
namespace generator {

void SRandomMarsaglia::Seed(unsigned s) {
    value = s;
    x = s ^ 0x1f123bb5u;
    y = s ^ 0x159a55e5u;
    z = s ^ 0x00f6a3d9u;
    k = s ^ 0x436cbae9u;
    carry = z < y ? 1u : 0u;
}

int SRandomMarsaglia::Integer() {
    const uint32_t c = carry;
    uint32_t t;
    if (y > x + c) {
        t = y - x - c;
        carry = 0;
    } else {
        t = y - x - c - 18u;
        carry = 1;
    }
    x = y;
    y = z;
    z = t;
    k = 69069u;
    value = t + 1489463708u;
    return static_cast<int>(value);
}

float SRandomMarsaglia::Float() {
    return static_cast<float>(Integer()) * 2.3283064370807974e-10f;
}

}  // namespace generator
}  // namespace random
}  // namespace math
}  // namespace vexa
