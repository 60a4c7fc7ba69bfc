// SPDX-License-Identifier: MIT
// morvane-host live in a build made without JACK's library (an architecture
// whose libjack is not installed): the command says so instead of missing.
#include <string>
#include <vector>

#include "tools/vsthost/Command.h"

namespace vsthost::cli {

int runLive(const Command& self, const std::vector<std::string>& arguments) {
    if (asksForHelp(arguments)) return commandHelp(self);
    return failure(
        "this morvane-host was built without JACK (install libjack-jackd2-dev for this "
        "architecture, then build again)");
}

}  // namespace vsthost::cli
