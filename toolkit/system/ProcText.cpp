// SPDX-License-Identifier: MIT
// The proc file readers and number conversions, written out by hand where the C library would
// follow the locale or the floating-point rounding mode that the host has set.
#include "toolkit/system/ProcText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vexa {
namespace system {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* SkipSpace(const char* p) {
    while (IsSpace(*p)) ++p;
    return p;
}

}  // namespace

long ReadFileBytes(const std::string& path, char* buffer, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return -1;
    std::size_t total = 0;
    while (total < size) {
        std::size_t got = std::fread(buffer + total, 1, size - total, file);
        if (got == 0) break;
        total += got;
    }
    std::fclose(file);
    return static_cast<long>(total);
}

double ReadDecimal(const char* text) {
    const char* p = SkipSpace(text);
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // from_chars never looks at the locale; it takes no sign of its own
    // beyond '-', so the sign was handled above.
    double value = 0.0;
    const char* end = p + std::strlen(p);
    std::from_chars_result result = std::from_chars(p, end, value, std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) return 0.0;
    if (result.ec == std::errc::result_out_of_range) value = HUGE_VAL;
    return negative ? -value : value;
}

bool ReadIntField(const char* at, const char* name, int& value) {
    std::size_t length = std::strlen(name);
    if (std::strncmp(at, name, length) != 0) return false;
    const char* p = SkipSpace(at + length);
    if (*p != ':') return false;
    p = SkipSpace(p + 1);
    char* end = nullptr;
    long long number = std::strtoll(p, &end, 0);
    if (end == p) return false;
    if (number > INT_MAX) number = INT_MAX;
    if (number < INT_MIN) number = INT_MIN;
    value = static_cast<int>(number);
    return true;
}

int RoundSingleToEven(double value) {
    // Checked before any conversion: a double beyond the float or int range
    // has no defined conversion.
    if (!std::isfinite(value) || value >= 2147483648.0 || value < -2147483648.0) return 0;
    const float single = static_cast<float>(value);
    const float below = std::floor(single);
    const float fraction = single - below;  // exact: a float minus its floor
    long long result = static_cast<long long>(below);
    if (fraction > 0.5f || (fraction == 0.5f && (result & 1) != 0)) ++result;
    if (result > INT_MAX || result < INT_MIN) return 0;
    return static_cast<int>(result);
}

}  // namespace system
}  // namespace vexa
