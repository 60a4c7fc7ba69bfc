// SPDX-License-Identifier: MIT
// The names of all programs of a plug-in, as a host lists them.
#pragma once

#include <string>
#include <vector>

#include "tools/vsthost/Plugin.h"

namespace vsthost {

// Asks effGetProgramNameIndexed for each of numPrograms programs. A plug-in
// that answers 0 to that (older ones) is switched to the program and asked
// for the current name instead; the program it had is restored afterwards.
std::vector<std::string> readProgramNames(Plugin& plugin);

}  // namespace vsthost
