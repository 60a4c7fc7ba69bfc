// SPDX-License-Identifier: MIT
// SIGINT, SIGTERM and SIGHUP asking a long-running command to end cleanly:
// the handler only notes the signal and wakes the main thread through a
// Wakeup; the main thread sees it and ends as it would for a closed window.
#pragma once

#include <csignal>

#include "tools/vsthost/Wakeup.h"

namespace vsthost {

class StopSignals {
public:
    // Installs the handlers; one object at a time. `wakeup` must outlive it.
    explicit StopSignals(const Wakeup& wakeup);
    // Puts the previous handlers back.
    ~StopSignals();

    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The first signal caught, 0 while there is none.
    int caught() const;

    // "SIGINT", "SIGTERM" or "SIGHUP".
    static const char* name(int signal);

private:
    struct sigaction previous_[3] {};
};

}  // namespace vsthost
