// SPDX-License-Identifier: MIT
// The table of morvane-host's subcommands with their usage lines and summaries, and the usage,
// help and error messages they share.
#include "tools/vsthost/Command.h"

#include <iostream>

namespace vsthost::cli {

namespace {

// This name prefixes every usage, help and error line.
constexpr const char* kProgram = "morvane-host";

// Prints as "  morvane-host NAME ARGUMENTS", indented two spaces under "usage:".
void printCommandLine(std::ostream& out, const Command& command) {
    out << "  " << kProgram << " " << command.name << " " << command.arguments << "\n";
}

}  // namespace

// Built once on first call, as a function-local static. Each entry gives the name, the argument
// synopsis, the summary and the handler, and the table's order is the order printUsage lists them
// in.
const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"info", "PLUGIN.so", "load a VST 2 plug-in and print what a host learns when it scans it",
         &runInfo},
        {"process",
         "PLUGIN.so IN.mid OUT.mid [--block FRAMES] [--rate HZ] [--byte-size 32|24] [--strict] "
         "[--print]",
         "play IN.mid through the plug-in, write what it sends back to OUT.mid (512 frames, "
         "44100 Hz, events of byteSize 32); reports events it sends out of order or out of "
         "block, which --strict makes an error",
         &runProcess},
        {"editor",
         "PLUGIN.so [--delivery forward|idle|none] [--idle-interval MS] [--midi FILE.mid] "
         "[--byte-size 32|24] [--strict] [--screenshot FILE.png [--after SECONDS]] [--seconds N]",
         "open the plug-in's editor in a window of its own and run the plug-in in real time "
         "until the window is closed; prints each parameter change the editor reports, and "
         "reports events the plug-in sends out of order or out of block, which --strict makes "
         "an error",
         &runEditor},
        {"live",
         "PLUGIN.so [--name N] [--connect-in PORT] [--connect-out PORT] [--state FILE] "
         "[--no-editor]",
         "run the plug-in between JACK MIDI ports at the server's rate and period (client "
         "'morvane' by default, with ports midi_in, midi_out, audio_in_1/2 and audio_out_1/2), "
         "its editor in a window of its own, until the window is closed, Ctrl-C or SIGTERM; "
         "connects to the ports named, loads the plug-in's bank from FILE if it exists and "
         "saves it there on exit; prints each connection, xrun and event the plug-in sends "
         "out of order",
         &runLive},
    };
    return table;
}

// Each command's line is followed by its summary, indented six spaces beneath it.
void printUsage(std::ostream& out) {
    out << "usage: " << kProgram << " COMMAND ARGUMENTS...\n"
        << "A command-line host for Linux VST 2 plug-ins built for this architecture.\n\n"
        << "commands:\n";
    for (const Command& command : commands()) {
        printCommandLine(out, command);
        out << "      " << command.summary << "\n";
    }
    out << "\n"
        << "exit codes: 0 done, 1 the plug-in or a file could not be loaded or failed, 2 usage\n";
}

// Prints the message and the command's own usage line to stderr, then returns kExitUsage so the
// command can `return usageError(...)` directly.
int usageError(const Command& command, const std::string& message) {
    std::cerr << kProgram << " " << command.name << ": " << message << "\nusage:\n";
    printCommandLine(std::cerr, command);
    return kExitUsage;
}

// Help goes to stdout, yet it exits with kExitUsage, the same code as a usage error.
int commandHelp(const Command& command) {
    std::cout << "usage:\n";
    printCommandLine(std::cout, command);
    std::cout << command.summary << "\n";
    return kExitUsage;
}

// Gives kExitFailure (1), the code for a plug-in or file that could not be loaded or that failed.
int failure(const std::string& message) {
    std::cerr << kProgram << ": " << message << "\n";
    return kExitFailure;
}

// Every argument is scanned, so "-h" anywhere counts as a request for help, even in the place of
// an option's value, as in "--name -h".
bool asksForHelp(const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments) {
        if (argument == "-h" || argument == "--help") return true;
    }
    return false;
}

}  // namespace vsthost::cli
