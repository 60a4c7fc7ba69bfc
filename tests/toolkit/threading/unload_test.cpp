// SPDX-License-Identifier: MIT
// Unloading a module that still runs the toolkit's timer, idle and event
// delivery threads: dlclose must stop and join all three before the module's
// code goes away.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <fstream>
#include <string>

#include "tests/toolkit/support/Wait.h"

namespace {

using testsupport::ThreadCount;
using testsupport::WaitFor;

std::atomic<int> ticks{0};
void Tick() {
    ++ticks;
}

bool Mapped(const std::string& path) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(path) != std::string::npos) return true;
    return false;
}

TEST(Unload, StopsAndJoinsEveryToolkitThread) {
    int before = ThreadCount();
    void* module = dlopen(TIMER_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto start = reinterpret_cast<void (*)(void (*)())>(dlsym(module, "StartTimers"));
    ASSERT_NE(start, nullptr);
    start(Tick);
    ASSERT_TRUE(WaitFor([] { return ticks > 5; }));
    EXPECT_EQ(ThreadCount(), before + 3);  // timer, idle and event delivery

    ASSERT_EQ(dlclose(module), 0);
    // The module's code is gone and so are its threads: a thread left
    // running would have crashed the test.
    EXPECT_FALSE(Mapped("libtimer_module"));
    EXPECT_EQ(ThreadCount(), before);
}

}  // namespace
