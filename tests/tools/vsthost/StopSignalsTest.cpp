// SPDX-License-Identifier: MIT
// SIGINT, SIGTERM and SIGHUP noted and waking the main thread while a
// StopSignals lives, the first one kept, and the handlers put back after.
#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>

#include "tools/vsthost/StopSignals.h"
#include "tools/vsthost/Wakeup.h"

namespace {

using vsthost::StopSignals;
using vsthost::Wakeup;

// Polls the wakeup descriptor with a zero timeout, so it only reports whether the descriptor is
// readable right now and never blocks; true means the stop handler has written to it.
bool woken(const Wakeup& wakeup) {
    pollfd fd = {wakeup.fd(), POLLIN, 0};
    return poll(&fd, 1, 0) == 1;
}

// Written from a signal handler, hence volatile sig_atomic_t; 0 means previousHandler has not run.
volatile std::sig_atomic_t gPrevious = 0;
void previousHandler(int signal) { gPrevious = signal; }

TEST(VsthostStopSignalsTest, NotesTheFirstSignalAndWakes) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(StopSignals::name(signal));
        Wakeup wakeup;
        StopSignals signals(wakeup);
        EXPECT_EQ(signals.caught(), 0);
        EXPECT_FALSE(woken(wakeup));
        // POSIX has raise return only after an unblocked handler has run, so caught() and the
        // wakeup can be checked straight after it.
        ASSERT_EQ(raise(signal), 0);
        EXPECT_EQ(signals.caught(), signal);
        EXPECT_TRUE(woken(wakeup));
        // The second signal always differs from the first (SIGTERM after SIGINT, SIGINT
        // otherwise), so caught() staying put shows that the first one is kept.
        ASSERT_EQ(raise(signal == SIGINT ? SIGTERM : SIGINT), 0);
        EXPECT_EQ(signals.caught(), signal);
    }
}

TEST(VsthostStopSignalsTest, PutsThePreviousHandlersBack) {
    struct sigaction mine {};
    mine.sa_handler = &previousHandler;
    sigemptyset(&mine.sa_mask);
    struct sigaction saved {};
    ASSERT_EQ(sigaction(SIGTERM, &mine, &saved), 0);
    {
        Wakeup wakeup;
        StopSignals signals(wakeup);
        // While StopSignals lives, its own handler takes SIGTERM in place of previousHandler, so
        // gPrevious stays 0.
        raise(SIGTERM);
        EXPECT_EQ(gPrevious, 0);
    }
    // By now the destructor has put back the handler installed above, so this SIGTERM reaches
    // previousHandler.
    raise(SIGTERM);
    EXPECT_EQ(gPrevious, SIGTERM);
    // Restores the SIGTERM handling the test process had before, so later tests are not affected.
    sigaction(SIGTERM, &saved, nullptr);
}

}  // namespace
