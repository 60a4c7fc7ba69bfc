// SPDX-License-Identifier: MIT
// morvane-measure run against the fake plug-in with an editor: each command
// completes and reports what it measured. The numbers themselves are not
// judged here; they depend on the machine.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/tools/vsthost/Subprocess.h"
#include "tests/tools/vsthost/fakes/FakeEditorProtocol.h"

namespace {

using namespace testing_support;

const std::string kMeasure = MORVANE_MEASURE_PATH;
const std::string kFakeEditor = FAKE_EDITOR_PATH;

ProcessResult measure(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kMeasure);
    return runProcess(arguments);
}

bool matches(const std::string& text, const std::string& pattern) {
    return std::regex_search(text, std::regex(pattern));
}

TEST(MeasureCommandTest, CpuReportsAShareOfOneCoreWithAndWithoutTheEditor) {
    const ProcessResult result = measure({"cpu", kFakeEditor, "--seconds", "0.5", "--baseline"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(
        matches(result.out, "cpu without editor: [0-9]+\\.[0-9]{2}% of one core over 0.5 s\n"))
        << result.out;
    EXPECT_TRUE(matches(result.out,
                        "cpu with editor open: [0-9]+\\.[0-9]{2}% of one core over 0.5 s "
                        "\\(delivery idle, idle calls: [1-9][0-9]*\\)\n"))
        << result.out;
    EXPECT_TRUE(matches(result.out, "editor's share: -?[0-9]+\\.[0-9]{2}%\n")) << result.out;
}

TEST(MeasureCommandTest, FirstFrameReportsEachRunAndTheMedian) {
    for (const std::string delivery : {"forward", "idle", "none"}) {
        const ProcessResult result =
            measure({"first-frame", kFakeEditor, "--runs", "2", "--delivery", delivery});
        ASSERT_EQ(result.exitCode, 0) << delivery << ": " << result.err;
        const std::string run =
            "effEditOpen returned after [0-9.]+ ms, first drawing at "
            "[0-9.]+ ms, complete frame at [0-9.]+ ms\n";
        EXPECT_TRUE(matches(result.out, "run 1: " + run + "run 2: " + run)) << result.out;
        EXPECT_TRUE(matches(result.out,
                            "first complete frame: [0-9.]+ ms after effEditOpen "
                            "\\(median of 2, delivery " +
                                delivery + "\\)\n"))
            << result.out;
    }
}

TEST(MeasureCommandTest, CyclesOpenClickCloseAndUnloadInOneProcess) {
    const ProcessResult result = measure({"cycles", kFakeEditor, "--times", "3", "--click",
                                          std::to_string(fake_editor::kChildX + 5) + "," +
                                              std::to_string(fake_editor::kChildY + 5)});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string cycle = "automate 0 \"Toggle\" 1 \"On\"\ncycle [123]: 1 clicks\n";
    EXPECT_TRUE(matches(result.out, "^" + cycle + cycle + cycle + "$")) << result.out;
}

TEST(MeasureCommandTest, UsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"weigh", kFakeEditor},
        {"cpu"},
        {"cpu", kFakeEditor, "--seconds", "x"},
        {"first-frame", kFakeEditor, "--runs", "0"},
        {"cycles", kFakeEditor, "--click", "10"},
        {"cycles", kFakeEditor, "--delivery", "often"},
    };
    for (const auto& arguments : cases) {
        const ProcessResult result = measure(arguments);
        EXPECT_EQ(result.exitCode, 2) << (arguments.empty() ? "" : arguments[0]);
        EXPECT_NE(result.err, "");
    }
}

}  // namespace
