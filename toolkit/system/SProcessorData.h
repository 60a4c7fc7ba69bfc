// SPDX-License-Identifier: MIT
// The processor's vendor, model, clock, count and instruction-set extensions,
// read from the proc file system's cpuinfo and, for the count, from the
// system and the processor's identification instruction.
#pragma once

#include <cstdint>
#include <string>

namespace vexa {
namespace system {

// Bits of SProcessorData::features.
enum ProcessorFeature : std::int32_t {
    kFeatureMMX = 1,
    kFeatureSSE = 2,
    kFeatureSSE2 = 4,
    kFeature3DNow = 8,
};

class SProcessorData {
public:
    // `procRoot` is the directory the proc file system is read from; tests
    // point it at a tree of their own.
    explicit SProcessorData(const char* procRoot = "/proc");

    // Fills the record from cpuinfo. False, with a line on standard error
    // and every value zero, when cpuinfo is missing or empty.
    bool QueryRegistry();
    // Runs QueryRegistry; the record tells what was found.
    bool QueryFeatures();

    std::int32_t count = 0;
    std::int32_t mhz = 0;
    std::int32_t reserved = 0;  // nothing fills it; kept zero
    std::int32_t features = 0;  // ProcessorFeature bits
    char vendor[256] = {};
    char model[256] = {};

private:
    std::string root;
};

// The processor's identification words of leaf 1 (eax, ebx, edx). False
// where the instruction or the leaf is not available.
bool ProcessorIdentification(std::uint32_t& eax, std::uint32_t& ebx, std::uint32_t& edx);

// The processor count when cpuinfo does not give one: the number of online
// processors, unless leaf 1 shows a family-15 processor with hyper-threading
// and more than one logical processor, whose logical count is then used.
int CountFromIdentification(int online, std::uint32_t eax, std::uint32_t ebx, std::uint32_t edx);

}  // namespace system
}  // namespace vexa
