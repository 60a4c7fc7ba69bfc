// SPDX-License-Identifier: MIT
// Operating-system, processor and monitor information gathered once at load,
// the check that decides whether the machine can run the plug-in, and the
// two plain-text reports about it.
#pragma once

#include <cstdint>
#include <memory>

#include "toolkit/data/datastring.h"
#include "toolkit/system/SOperatingSystemData.h"
#include "toolkit/system/SProcessorData.h"

namespace vexa {
namespace gui {
class SDisplay;
}

namespace system {

class SSystemData {
    // The monitor layout, owned; null until getDisplayInfos.
    std::unique_ptr<gui::SDisplay> display;

public:
    // `procRoot` is where the proc file system is read; the plug-in reads
    // the real one, tests a tree of their own.
    explicit SSystemData(const char* procRoot = "/proc");
    ~SSystemData();
    SSystemData(const SSystemData&) = delete;
    SSystemData& operator=(const SSystemData&) = delete;

    // Reads the kernel's identification into osText and tests its release;
    // returns osQualifies.
    bool getOSInfos();
    // Reads the processor's description, clock, count and features.
    void getCPUInfos();
    // Gathers the monitor layout of the current display, once.
    void getDisplayInfos();

    // A kernel that passes the release test and a processor with MMX, plus
    // SSE and SSE2 as asked (SSE2 needs SSE too).
    bool Qualifies(bool needSSE, bool needSSE2) const;
    // What a machine that does not qualify lacks.
    data::datastring<32, char> ErrorMessage(bool needSSE, bool needSSE2) const;
    // Kernel, processor, features and monitors of a machine that qualifies.
    data::datastring<32, char> FeatureMessage() const;

    // The monitor layout; null until getDisplayInfos.
    const gui::SDisplay* DisplayInfos() const;

    std::int32_t cpuMHz = 0;
    std::int32_t cpuReserved = 0;  // copied from the processor record, always 0
    std::int32_t cpuCount = 0;
    bool hasSSE = false;
    bool hasSSE2 = false;
    bool hasMMX = false;
    bool has3DNow = false;
    bool osQualifies = false;
    data::datastring<32, char> cpuText;
    data::datastring<32, char> osText;
    SOperatingSystemData os;
    SProcessorData cpu;
};

}  // namespace system
}  // namespace vexa
