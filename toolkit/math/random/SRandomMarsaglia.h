// SPDX-License-Identifier: MIT
// Marsaglia's subtract-with-borrow generator: fast and good enough to make
// names unique, not for anything that needs real randomness.
#pragma once

#include <cstdint>

namespace vexa {
namespace math {
namespace random {
namespace generator {

class SRandomMarsaglia {
public:
    static constexpr uint32_t kDefaultSeed = 0x12b9b0a1u;

    SRandomMarsaglia() { Seed(kDefaultSeed); }

    void Seed(unsigned s);
    int Integer();
    // Integer() scaled by 2^-32: between -0.5 and 0.5.
    float Float();

    uint32_t value = 0;
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;
    uint32_t k = 0;
    uint32_t carry = 0;
};

}  // namespace generator
}  // namespace random
}  // namespace math
}  // namespace vexa
