// SPDX-License-Identifier: MIT
// The subcommands of morvane-host. A new subcommand is a file with its run
// function and one row in the table of Command.cpp.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "tools/vsthost/ArgumentText.h"

namespace vsthost::cli {

enum ExitCode {
    kExitOk = 0,
    kExitFailure = 1,  // the plug-in or a file could not be loaded or failed
    kExitUsage = 2,    // bad command line, and --help
};

struct Command {
    const char* name;
    const char* arguments;  // as shown in the usage text, e.g. "PLUGIN.so"
    const char* summary;
    // Gets the arguments after the subcommand's name; returns the exit code.
    int (*run)(const Command& self, const std::vector<std::string>& arguments);
};

const std::vector<Command>& commands();

void printUsage(std::ostream& out);

// Prints "morvane-host NAME: message" and the subcommand's usage line to
// standard error; returns kExitUsage.
int usageError(const Command& command, const std::string& message);

// Prints "morvane-host: message" to standard error; returns kExitFailure.
int failure(const std::string& message);

// Prints the subcommand's usage line and summary to standard output; returns
// kExitUsage, as help does for the whole program.
int commandHelp(const Command& command);

// True when the arguments ask for help ("-h" or "--help" among them).
bool asksForHelp(const std::vector<std::string>& arguments);

// Subcommands.
int runInfo(const Command& self, const std::vector<std::string>& arguments);
int runProcess(const Command& self, const std::vector<std::string>& arguments);
int runEditor(const Command& self, const std::vector<std::string>& arguments);
int runLive(const Command& self, const std::vector<std::string>& arguments);

}  // namespace vsthost::cli
