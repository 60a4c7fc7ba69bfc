// SPDX-License-Identifier: MIT
// The handler, which touches only an atomic and the wake-up pipe (both safe
// in a signal handler), and installing and restoring it.
#include "tools/vsthost/StopSignals.h"

#include <atomic>

namespace vsthost {

namespace {

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> gCaught{0};
std::atomic<const Wakeup*> gWakeup{nullptr};

static_assert(std::atomic<int>::is_always_lock_free, "used in a signal handler");
static_assert(std::atomic<const Wakeup*>::is_always_lock_free, "used in a signal handler");

void onSignal(int signal) {
    int none = 0;
    gCaught.compare_exchange_strong(none, signal);
    if (const Wakeup* wakeup = gWakeup.load()) wakeup->wake();
}

}  // namespace

StopSignals::StopSignals(const Wakeup& wakeup) {
    gCaught.store(0);
    gWakeup.store(&wakeup);
    struct sigaction action {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    // A read or write the signal interrupts starts again rather than
    // failing; a poll returns early, and the main loop then sees the signal.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

StopSignals::~StopSignals() {
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &previous_[i], nullptr);
    gWakeup.store(nullptr);
}

int StopSignals::caught() const { return gCaught.load(); }

const char* StopSignals::name(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "a signal";
    }
}

}  // namespace vsthost
