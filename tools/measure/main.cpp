// SPDX-License-Identifier: MIT
// morvane-measure: see Measure.h for what each command measures and how.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tools/measure/Measure.h"

namespace measure {

// Writes the message to stderr after the program's prefix and hands back `code` unchanged, so a
// command can report and exit in one statement with `return fail(code, message)`.
int fail(int code, const std::string& message) {
    std::cerr << "morvane-measure: " << message << "\n";
    return code;
}

// Removes every --delivery option, in either the "--delivery MODE" or the "--delivery=MODE" form,
// and copies all other arguments to `rest` in their order. When the option is repeated, the last
// valid value wins. When it is absent, `delivery` is left as the caller set it, so its default
// stands. On false, `problem` is set and `rest` may be incomplete.
bool takeDelivery(const std::vector<std::string>& arguments, vsthost::Delivery& delivery,
                  std::vector<std::string>& rest, std::string& problem) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (!vsthost::isOption(arguments[i], "--delivery")) {
            rest.push_back(arguments[i]);
            continue;
        }
        std::string value;
        // optionValue may move `i` onto the separate value argument, so the loop's ++i skips it
        // and the value never lands in `rest`.
        if (!vsthost::optionValue(arguments, i, "--delivery", value, problem)) return false;
        if (!vsthost::parseDelivery(value, delivery)) {
            problem = "--delivery takes forward, idle or none, not '" + value + "'";
            return false;
        }
    }
    return true;
}

// Output longer than 63 characters is cut short. `format` must consume exactly one double.
std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// The steps short-circuit in order (connect, load, open the editor). A step runs only if the ones
// before it succeeded, and `error` holds the message of the first step that failed.
bool startEditor(vsthost::EditorSession& session, const std::string& plugin, std::string& error) {
    return session.connect(error) && session.load(plugin, error) && session.openEditor(error);
}

}  // namespace measure

namespace {

void usage(std::ostream& out) {
    out << "usage:\n"
        << "  morvane-measure cpu PLUGIN.so [--seconds N] [--delivery MODE] [--baseline]\n"
        << "      CPU time of the process over N s (10) with the editor open, in % of one core\n"
        << "  morvane-measure first-frame PLUGIN.so [--delivery MODE] [--runs N]\n"
        << "      time from effEditOpen to the first complete frame of the editor\n"
        << "  morvane-measure cycles PLUGIN.so [--times N] [--click X,Y]... [--delivery MODE]\n"
        << "      load, open, click, close, unload N times (3) in one process, for memory "
           "checkers\n"
        << "MODE: forward, idle (default) or none, as for morvane-host editor.\n";
}

}  // namespace

int main(int argc, char** argv) {
    // argv[0], the program's own name, is left out, so arguments[0] is the command.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty() || arguments[0] == "-h" || arguments[0] == "--help") {
        // With no arguments at all, the usage goes to stderr as an error; asking for help prints
        // it to stdout. Both cases exit with kExitUsage.
        usage(arguments.empty() ? std::cerr : std::cout);
        return measure::kExitUsage;
    }
    // The command name is dropped here; each command parses its own options from what follows.
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (arguments[0] == "cpu") return measure::measureCpu(rest);
    if (arguments[0] == "first-frame") return measure::measureFirstFrame(rest);
    if (arguments[0] == "cycles") return measure::runCycles(rest);
    std::cerr << "morvane-measure: unknown command '" << arguments[0] << "'\n";
    usage(std::cerr);
    return measure::kExitUsage;
}
