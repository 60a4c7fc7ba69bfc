// SPDX-License-Identifier: MIT
// Fitting floats and integers into the eight characters a host's parameter text buffer takes; the
// float digits are built one by one so that the text never grows past that width.
#include "host/value_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace vst_text {

namespace {
constexpr int kWidth = 8;
const char kHuge[] = "Huge!";
}  // namespace

void FormatFloat(float value, char* text) {
    double v = value;
    if (std::isnan(v)) {
        std::strcpy(text, "NaN");
        return;
    }
    const bool negative = v < 0;
    if (negative ? v < -9999999.0 : v > 99999999.0) {
        std::strcpy(text, kHuge);
        return;
    }
    if (negative) v = -v;

    // Integer digits, least significant first, by repeated division by 10.
    char integer[kWidth + 1];
    int digits = 0;
    double integ = std::floor(v);
    do {
        integer[digits++] = static_cast<char>('0' + static_cast<int>(std::fmod(integ, 10.0)));
        integ = std::floor(integ / 10.0);
    } while (integ >= 1.0 && digits < kWidth);

    char* out = text;
    if (negative) *out++ = '-';
    while (digits > 0) *out++ = integer[--digits];

    // The point and the decimals share what is left of the eight characters.
    // An integer part that fills them all (eight digits, or a sign and seven)
    // is shown whole, without a point, rather than losing its leading digit.
    const int used = static_cast<int>(out - text);
    if (used < kWidth) {
        *out++ = '.';
        const int decimals = kWidth - used - 1;
        double mantissa = std::fmod(v, 1.0) * std::pow(10.0, decimals);
        for (int i = decimals - 1; i >= 0; --i) {
            if (mantissa <= 0) {
                out[i] = '0';
            } else {
                out[i] = static_cast<char>('0' + static_cast<int>(std::fmod(mantissa, 10.0)));
                mantissa /= 10.0;
            }
        }
        out += decimals;
    }
    *out = 0;
}

void FormatLong(int32_t value, char* text) {
    if (value >= 100000000 || value < -9999999) {
        std::strcpy(text, kHuge);
        return;
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%7d", static_cast<int>(value));
    buffer[kWidth] = 0;
    std::strcpy(text, buffer);
}

void CopyText(char* to, const char* from) {
    std::memcpy(to, from, std::strlen(from) + 1);
}

}  // namespace vst_text
