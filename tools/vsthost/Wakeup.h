// SPDX-License-Identifier: MIT
// A pipe that wakes a thread asleep in poll: other threads, and signal
// handlers, write a byte; the sleeper polls the read end and drains it.
#pragma once

namespace vsthost {

class Wakeup {
public:
    Wakeup();
    ~Wakeup();

    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    // Async-signal-safe; never blocks (a full pipe already wakes the reader).
    void wake() const;
    // Takes every byte written so far.
    void drain() const;
    // The end to poll for reading; -1 if the pipe could not be made.
    int fd() const { return read_; }

private:
    int read_ = -1;
    int write_ = -1;
};

}  // namespace vsthost
