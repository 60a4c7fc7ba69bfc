// SPDX-License-Identifier: MIT
// The live command's main thread printing what the JACK side noted: each
// connection made or broken and each change of period length on standard
// output, and on standard error each xrun and each problem the process
// callback noted, one line each.
#pragma once

#include <cstdint>

#include "tools/vsthost/live/LiveClient.h"
#include "tools/vsthost/live/LiveProcess.h"

namespace vsthost {

class LiveReporter {
public:
    LiveReporter(LiveClient& client, LiveProcess& process) : client_(client), process_(process) {}

    // Prints what came since the last call.
    void print();

private:
    LiveClient& client_;
    LiveProcess& process_;
    std::uint64_t xruns_ = 0;  // printed so far
};

}  // namespace vsthost
