// SPDX-License-Identifier: MIT
// Runs a program and collects what it printed, for end-to-end tests.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
    int exitCode = -1;  // -1 when the program was killed by a signal
    std::string out;
    std::string err;
};

// argv[0] is the program's path; no shell is involved.
ProcessResult runProcess(const std::vector<std::string>& argv);

// A program started without waiting for it, for tests that act on it while
// it runs (its windows, its signals). The destructor kills and reaps it if
// it is still running.
class RunningProcess {
public:
    explicit RunningProcess(const std::vector<std::string>& argv);
    ~RunningProcess();
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;

    int pid() const { return pid_; }
    // What it has printed to standard output so far.
    std::string outputSoFar() const;
    // Waits for it to end; a limit only so that a broken build fails rather
    // than hangs: past it the program is killed and exitCode is -1.
    ProcessResult wait(int limitSeconds = 30);

private:
    struct Files;
    Files* files_;
    int pid_ = -1;
    bool reaped_ = false;
};

}  // namespace testing_support
