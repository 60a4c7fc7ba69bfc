// SPDX-License-Identifier: MIT
// Reading numbers and durations digit by digit, so that only plain digits pass (no sign, blank
// or exponent), and picking out option values and paths.
#include "tools/vsthost/ArgumentText.h"

namespace vsthost {

bool parseNumber(const std::string& text, std::uint32_t low, std::uint32_t high,
                 std::uint32_t& value) {
    // At most nine digits keeps `number` at or below 999999999, under 2^32, so the loop below
    // cannot overflow. "4294967296" is rejected on length alone.
    if (text.empty() || text.size() > 9) return false;
    std::uint32_t number = 0;
    for (const char c : text) {
        // A sign, a blank, a point or any other non-digit fails the whole text.
        if (c < '0' || c > '9') return false;
        number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    // On any failure `value` keeps whatever it held before.
    if (number < low || number > high) return false;
    value = number;
    return true;
}

// Splits at the first '.'. "2.5" gives whole "2" and fraction "5", so 2 + 0.5. ".5" (empty whole)
// and "2." (empty fraction) are rejected. A second '.' stays in the fraction and then fails the
// digit check.
bool parseSeconds(const std::string& text, double maximum, double& seconds) {
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    if (whole.empty() || whole.size() > 9 || fraction.size() > 6) return false;
    if (point != std::string::npos && fraction.empty()) return false;
    double value = 0.0;
    for (const char c : whole) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // Each fraction digit is weighted one place lower: "0.25" adds 2 × 0.1, then 5 × 0.01.
    double scale = 0.1;
    for (const char c : fraction) {
        if (c < '0' || c > '9') return false;
        value += (c - '0') * scale;
        scale /= 10;
    }
    // A zero duration such as "0" or "0.000" is rejected, as is anything above `maximum`.
    if (value <= 0.0 || value > maximum) return false;
    seconds = value;
    return true;
}

bool optionValue(const std::vector<std::string>& arguments, std::size_t& i, const std::string& name,
                 std::string& value, std::string& problem) {
    const std::string& argument = arguments[i];
    // In the "name=value" form the value may be empty: "--seconds=" yields "" and true, leaving
    // the rejection to the caller's parser.
    if (argument.size() > name.size() && argument.compare(0, name.size() + 1, name + "=") == 0) {
        value = argument.substr(name.size() + 1);
        return true;
    }
    // The bare option is the last argument, so there is nothing left to take as its value.
    if (i + 1 == arguments.size()) {
        problem = name + " needs a value";
        return false;
    }
    // The next argument is taken even when it starts with '-'. `i` moves onto it so the caller's
    // loop does not read it again.
    value = arguments[++i];
    return true;
}

bool isOption(const std::string& argument, const char* name) {
    const std::string text = name;
    // The option must match exactly or be followed by "=", so "--deliveryx" is not taken for
    // "--delivery".
    return argument == text || argument.compare(0, text.size() + 1, text + "=") == 0;
}

bool takePath(const std::string& argument, std::vector<std::string>& paths, std::string& problem) {
    // A lone "-" has size 1 and so passes through as a path.
    if (argument.size() > 1 && argument[0] == '-') {
        problem = "unknown option '" + argument + "'";
        return false;
    }
    paths.push_back(argument);
    return true;
}

bool onePluginPath(const std::vector<std::string>& paths, std::string& plugin,
                   std::string& problem) {
    // Both no path and two or more paths give the same problem.
    if (paths.size() != 1) {
        problem = "expected one plug-in path";
        return false;
    }
    plugin = paths[0];
    return true;
}

}  // namespace vsthost
