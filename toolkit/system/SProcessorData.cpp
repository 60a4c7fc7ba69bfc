// SPDX-License-Identifier: MIT
// Reading the first processor entry of cpuinfo for vendor, model, clock and extensions, and the
// processor count, falling back on the online count and the identification instruction.
#include "toolkit/system/SProcessorData.h"

#include <unistd.h>

#include <cpuid.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "toolkit/system/ProcText.h"

namespace vexa {
namespace system {

namespace {

// The part of cpuinfo that is always examined. On most machines it holds the
// whole first processor entry with its flags line.
const std::size_t kHead = 2048;
// Some processors describe themselves at such length that the first entry's
// flags line begins after kHead bytes; reading on to the end of that entry
// keeps "mmx" in view there. The bound only guards against a file that never
// ends an entry.
const std::size_t kEntryLimit = 16384;

// Copies the rest of the line after `from`, up to the line end, cut to fit.
void CopyLine(const char* from, char* to, std::size_t capacity) {
    std::size_t length = std::strcspn(from, "\n");
    if (length > capacity - 1) length = capacity - 1;
    std::memcpy(to, from, length);
    to[length] = 0;
}

// The value of a "name : value" line as the text after the ':' and the one
// blank that follows it, within the same line. Empty when the line has no
// ':' or nothing after it.
void FieldValue(const char* at, char* to, std::size_t capacity) {
    to[0] = 0;
    std::size_t line = std::strcspn(at, "\n");
    const char* colon = static_cast<const char*>(std::memchr(at, ':', line));
    if (!colon) return;
    const char* value = colon + 1;
    if (*value != '\n' && *value != 0) ++value;
    CopyLine(value, to, capacity);
}

}  // namespace

SProcessorData::SProcessorData(const char* procRoot) : root(procRoot ? procRoot : "/proc") {}

bool SProcessorData::QueryRegistry() {
    count = 0;
    mhz = 0;
    reserved = 0;
    features = 0;
    vendor[0] = 0;
    model[0] = 0;

    std::FILE* file = std::fopen((root + "/cpuinfo").c_str(), "rb");
    if (!file) {
        std::fputs("Error: Reading /proc/cpuinfo failed (not found).", stderr);
        return false;
    }
    std::vector<char> buffer(kEntryLimit + 1, 0);
    std::size_t size = 0;
    while (size < kHead) {
        std::size_t got = std::fread(buffer.data() + size, 1, kHead - size, file);
        if (got == 0) break;
        size += got;
    }
    // A full head without a blank line means the first entry goes on: read
    // on to its end, within the bound.
    if (size == kHead) {
        while (size < kEntryLimit && !std::strstr(buffer.data(), "\n\n")) {
            std::size_t want = kEntryLimit - size < 1024 ? kEntryLimit - size : 1024;
            std::size_t got = std::fread(buffer.data() + size, 1, want, file);
            if (got == 0) break;
            size += got;
        }
    }
    std::fclose(file);
    if (size == 0) {
        std::fputs("Error: Reading /proc/cpuinfo failed (no data).", stderr);
        return false;
    }
    const char* text = buffer.data();  // zero-terminated: the buffer has a spare byte

    if (const char* at = std::strstr(text, "vendor_id")) {
        // The first word of the value, as "vendor_id : %s" reads it.
        if (std::sscanf(at, "vendor_id : %255s", vendor) != 1) vendor[0] = 0;
    }
    if (const char* at = std::strstr(text, "model name")) FieldValue(at, model, sizeof model);
    if (const char* at = std::strstr(text, "cpu MHz")) {
        char value[256];
        FieldValue(at, value, sizeof value);
        mhz = RoundSingleToEven(ReadDecimal(value));
    }

    // Plain substring search: "sse" is also found inside "sse2", "ssse3" and
    // the like, and "3dnow" inside "3dnowprefetch".
    if (std::strstr(text, "mmx")) features |= kFeatureMMX;
    if (std::strstr(text, "3dnow")) features |= kFeature3DNow;
    if (std::strstr(text, "sse")) features |= kFeatureSSE;
    if (std::strstr(text, "sse2")) features |= kFeatureSSE2;

    const char* processor = std::strstr(text, "processor");
    if (!processor) return true;
    int index = 0;
    ReadIntField(processor, "processor", index);
    if (index > 0) {
        count = index;
    } else if (const char* cores = std::strstr(text, "cpu cores")) {
        ReadIntField(cores, "cpu cores", count);
    } else {
        long long online = sysconf(_SC_NPROCESSORS_ONLN);
        if (online < 0) online = 0;
        if (online > INT_MAX) online = INT_MAX;
        std::uint32_t eax = 0, ebx = 0, edx = 0;
        if (ProcessorIdentification(eax, ebx, edx))
            count = CountFromIdentification(static_cast<int>(online), eax, ebx, edx);
        else
            count = static_cast<int>(online);
    }
    return true;
}

bool SProcessorData::QueryFeatures() {
    QueryRegistry();
    return true;
}

bool ProcessorIdentification(std::uint32_t& eax, std::uint32_t& ebx, std::uint32_t& edx) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    eax = a;
    ebx = b;
    edx = d;
    return true;
}

int CountFromIdentification(int online, std::uint32_t eax, std::uint32_t ebx, std::uint32_t edx) {
    const std::uint32_t family = (eax >> 8) & 0xf;
    const bool hyperThreading = (edx >> 28) & 1;
    const int logical = static_cast<int>((ebx >> 16) & 0xff);
    if (family == 15 && hyperThreading && logical > 1) return logical;
    return online;
}

}  // namespace system
}  // namespace vexa
