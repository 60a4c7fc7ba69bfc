// SPDX-License-Identifier: MIT
// Waiting for something another thread does, without timing assertions:
// the limit is only there so that a broken build fails instead of hanging.
#pragma once

#include <dirent.h>

#include <chrono>
#include <thread>

namespace testsupport {

template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The number of threads in this process. A thread is started and joined
// once first, so that helpers some runtimes start with the first thread (the
// ThreadSanitizer's background thread) are already counted.
inline int ThreadCount() {
    static const bool primed = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)primed;
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        closedir(dir);
    }
    return count;
}

}  // namespace testsupport
