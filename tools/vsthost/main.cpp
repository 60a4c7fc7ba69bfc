// SPDX-License-Identifier: MIT
// morvane-host: picks the subcommand named by the first argument.
#include <iostream>
#include <string>
#include <vector>

#include "tools/vsthost/Command.h"

using vsthost::cli::Command;

int main(int argc, char** argv) {
    // Leaves out argv[0], the program's own name.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.empty()) {
        std::cerr << "morvane-host: no command given\n";
        vsthost::cli::printUsage(std::cerr);
        return vsthost::cli::kExitUsage;
    }
    const std::string& name = arguments.front();
    // Help prints the usage on standard output but still returns the usage exit code.
    if (name == "-h" || name == "--help" || name == "help") {
        vsthost::cli::printUsage(std::cout);
        return vsthost::cli::kExitUsage;
    }
    // The first command whose name matches runs, given its own entry and the arguments after the
    // name.
    for (const Command& command : vsthost::cli::commands()) {
        if (name == command.name) {
            return command.run(command, {arguments.begin() + 1, arguments.end()});
        }
    }
    // Reached only when no command's name matched.
    std::cerr << "morvane-host: unknown command '" << name << "'\n";
    vsthost::cli::printUsage(std::cerr);
    return vsthost::cli::kExitUsage;
}
