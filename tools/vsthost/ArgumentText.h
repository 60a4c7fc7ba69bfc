// SPDX-License-Identifier: MIT
// Reading command-line arguments: numbers, durations and options given as
// "--name value" or "--name=value".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vsthost {

// Decimal digits only, within [low, high].
bool parseNumber(const std::string& text, std::uint32_t low, std::uint32_t high,
                 std::uint32_t& value);
// A duration in seconds: digits with an optional fraction ("2", "0.5"),
// above 0 and at most `maximum`.
bool parseSeconds(const std::string& text, double maximum, double& seconds);

// Whether arguments[i] is the option `name`, alone or as "name=value".
bool isOption(const std::string& argument, const char* name);
// The value of the option at arguments[i]: after its "=", or the next
// argument (then i moves on to it). False with `problem` when it is missing.
bool optionValue(const std::vector<std::string>& arguments, std::size_t& i, const std::string& name,
                 std::string& value, std::string& problem);

// For the last branch of an option loop: a plain argument goes to `paths`;
// one that starts with '-' is an unknown option (false, with `problem`).
bool takePath(const std::string& argument, std::vector<std::string>& paths, std::string& problem);
// After the loop of a command that takes one plug-in and nothing else: that
// path as `plugin`, or false with `problem` when there are none or more.
bool onePluginPath(const std::vector<std::string>& paths, std::string& plugin,
                   std::string& problem);

}  // namespace vsthost
