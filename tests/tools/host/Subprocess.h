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

}  // namespace testing_support
