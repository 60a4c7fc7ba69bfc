// SPDX-License-Identifier: MIT
// morvane-measure: numbers about a plug-in's editor, taken the way a host
// sees it, with the companion host's editor session (tools/vsthost).
//
//   morvane-measure cpu PLUGIN.so [--seconds N] [--delivery MODE] [--baseline]
//     The process's CPU time (user + system, getrusage) over N seconds
//     (default 10) with the editor open and nothing changing, as a
//     percentage of one core. The host's own share is in it: real-time
//     paced silent audio and the GUI loop. --baseline first measures the
//     same with the editor closed, so that the editor's share shows.
//
//   morvane-measure first-frame PLUGIN.so [--delivery MODE] [--runs N]
//     The time from effEditOpen to the first complete frame of the editor:
//     the window is read back (XGetImage, children included) every 5 ms
//     while the host serves the editor as usual; a frame is complete when
//     the window differs from the host's empty background and then stays
//     unchanged for 500 ms, and its time is when that image first
//     appeared. Polling adds up to 5 ms plus one read-back (about 1 ms for
//     290 x 170). Each run loads the plug-in afresh; the median of N runs
//     (default 5) is printed after the single runs.
//
//   morvane-measure cycles PLUGIN.so [--times N] [--click X,Y]... [--delivery MODE]
//     Not a measurement but a workload for memory checkers (valgrind): N
//     times (default 3) in one process, load, open the editor, click at
//     each X,Y of the editor window with real input (XTest; default: its
//     middle), close the editor and unload.
//
// MODE is forward, idle (the default) or none, as for morvane-host editor.
#pragma once

#include <string>
#include <vector>

#include "tools/vsthost/ArgumentText.h"
#include "tools/vsthost/EditorSession.h"

namespace measure {

enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitUsage = 2 };

int measureCpu(const std::vector<std::string>& arguments);
int measureFirstFrame(const std::vector<std::string>& arguments);
int runCycles(const std::vector<std::string>& arguments);

// Prints "morvane-measure: message" to standard error; returns the code.
int fail(int code, const std::string& message);

// Reads --delivery, leaving the other arguments in `rest`. False with
// `problem` for a bad value.
bool takeDelivery(const std::vector<std::string>& arguments, vsthost::Delivery& delivery,
                  std::vector<std::string>& rest, std::string& problem);

// `value` printed with a printf format that takes one double.
std::string formatted(const char* format, double value);

// Opens the session's display, loads the plug-in and opens its editor.
bool startEditor(vsthost::EditorSession& session, const std::string& plugin, std::string& error);

}  // namespace measure
