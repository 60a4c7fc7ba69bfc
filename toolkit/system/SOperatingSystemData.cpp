// SPDX-License-Identifier: MIT
// Reading the kernel's type, release and version from the proc file system, and testing the
// release against the oldest kernel the plug-in runs on.
#include "toolkit/system/SOperatingSystemData.h"

#include <cstring>

#include "toolkit/system/ProcText.h"

namespace vexa {
namespace system {

namespace {

// A kernel file of this size or more is not the short line we expect and
// is left out.
const std::size_t kFileLimit = 4096;

// Kernels before 2.6 lack what the plug-in's threads and timers rely on.
// The threshold is the single-precision 2.4 (2.4000000953674316), so a
// release that reads exactly 2.4 fails too.
const float kMinimumRelease = 2.4f;

// Appends `more` to the zero-terminated `text`, cutting what does not fit.
void AppendCut(char* text, std::size_t capacity, const char* more) {
    std::size_t used = std::strlen(text);
    std::size_t room = capacity - 1 - used;
    std::size_t length = std::strlen(more);
    if (length > room) length = room;
    std::memcpy(text + used, more, length);
    text[used + length] = 0;
}

}  // namespace

SOperatingSystemData::SOperatingSystemData(const char* procRoot)
    : root(procRoot ? procRoot : "/proc") {}

bool SOperatingSystemData::QueryFeatures() {
    qualifies = true;
    success = true;
    text[0] = 0;
    static const char* const files[] = {"/sys/kernel/ostype", "/sys/kernel/osrelease",
                                        "/sys/kernel/version"};
    for (const char* file : files) {
        char content[kFileLimit + 1];
        long got = ReadFileBytes(root + file, content, kFileLimit);
        if (got <= 0 || got >= static_cast<long>(kFileLimit)) continue;
        content[got] = 0;
        AppendCut(text, sizeof text, content);
        if (file == files[1] && ReadDecimal(content) < static_cast<double>(kMinimumRelease))
            qualifies = false;
    }
    return success;
}

}  // namespace system
}  // namespace vexa
