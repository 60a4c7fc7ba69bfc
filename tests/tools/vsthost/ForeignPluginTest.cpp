// SPDX-License-Identifier: MIT
// The companion host on a plug-in that nobody here wrote: Debian's Dragonfly
// reverb, installed by the project's setup for the 64-bit build.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "tests/tools/vsthost/Subprocess.h"

namespace {

const std::string kForeignPlugin = "/usr/lib/lxvst/DragonflyHallReverb-vst.so";

TEST(MorvaneHostForeignTest, ScansDebiansDragonflyReverb) {
    if (sizeof(void*) != 8) GTEST_SKIP() << "Debian ships the reverb for x86_64 only";
    ASSERT_EQ(access(kForeignPlugin.c_str(), R_OK), 0)
        << kForeignPlugin << " is missing: run scripts/install-deps";

    const testing_support::ProcessResult result =
        testing_support::runProcess({MORVANE_HOST_PATH, "info", kForeignPlugin});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    for (const char* line : {"effect name: Dragonfly Hall Reverb\n", "unique ID: 'dfr1' (1684435505)\n",
                             "category: 1 (Effect)\n", "inputs: 2\n", "outputs: 2\n",
                             "parameter 3: name \"Size\""}) {
        EXPECT_NE(result.out.find(line), std::string::npos) << line << "\n" << result.out;
    }
}

}  // namespace
