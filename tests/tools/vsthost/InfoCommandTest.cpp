// SPDX-License-Identifier: MIT
// morvane-host run as a program: the info command on the fakes, failures and
// usage errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/vsthost/FakePlugins.h"
#include "tests/tools/vsthost/Subprocess.h"
#include "tests/tools/vsthost/fakes/FakeIdentity.h"
#include "tools/vsthost/Names.h"

namespace {

using namespace testing_support;

// Path of the host program, taken from a macro that must be defined when this file is compiled.
const std::string kHost = MORVANE_HOST_PATH;

// Taken by value so that putting the program path in front as the first argument leaves the
// caller's vector alone.
ProcessResult runHost(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kHost);
    return runProcess(arguments);
}

// Splits on newlines without keeping them; a last line with no newline is still kept.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

bool hasLine(const std::vector<std::string>& all, const std::string& line) {
    return std::find(all.begin(), all.end(), line) != all.end();
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Each expected line must appear somewhere in the output; order and extra lines are not checked.
TEST(MorvaneHostInfoTest, PrintsWhatAHostLearnsFromThePlugin) {
    const ProcessResult result = runHost({"info", kFakePlugin});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");

    std::vector<std::string> expected = {
        "plug-in: " + kFakePlugin,
        "effect name: " + std::string(fake::kEffectName),
        "vendor: " + std::string(fake::kVendor),
        "product: " + std::string(fake::kProduct),
        "vendor version: " + std::to_string(fake::kVendorVersion),
        "unique ID: 'FkPl' (" + std::to_string(fake::kUniqueId) + ")",
        "plug-in version: " + std::to_string(fake::kVersion),
        "VST version: " + std::to_string(fake::kVstVersion),
        "category: " + std::to_string(fake::kCategory) + " (Effect)",
        "inputs: " + std::to_string(fake::kInputs),
        "outputs: " + std::to_string(fake::kOutputs),
        "initial delay: " + std::to_string(fake::kInitialDelay),
        "flags: " + vsthost::hex32(fake::kFlags) + " (CanReplacing NoSoundInStop)",
        "parameters: " + std::to_string(fake::kNumParameters),
        "programs: " + std::to_string(fake::kNumPrograms),
        "current program: 0",
        "canDo receiveVstMidiEvent: 1 (yes)",
        "canDo offline: -1 (no)",
        "canDo bypass: 0 (don't know)",
    };
    // One line per parameter, built from the fake's own tables, with the display text of each
    // parameter's initial value.
    for (VstInt32 i = 0; i < fake::kNumParameters; ++i) {
        const fake::Parameter& p = fake::kParameters[i];
        expected.push_back("parameter " + std::to_string(i) + ": name " + quoted(p.name) +
                           ", display " + quoted(fake::display(p.initial)) + ", label " +
                           quoted(p.label));
    }
    const std::vector<std::string> printed = lines(result.out);
    for (const std::string& line : expected) EXPECT_TRUE(hasLine(printed, line)) << line;
}

TEST(MorvaneHostInfoTest, ListsProgramNamesOfOldPluginsToo) {
    // The legacy fake must report the same program names as the current one.
    for (const std::string& path : {kFakePlugin, kFakeLegacy}) {
        SCOPED_TRACE(path);
        const ProcessResult result = runHost({"info", path});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::vector<std::string> printed = lines(result.out);
        for (VstInt32 i = 0; i < fake::kNumPrograms; ++i) {
            const std::string line =
                "program " + std::to_string(i) + ": " + quoted(fake::kPrograms[i]);
            EXPECT_TRUE(hasLine(printed, line)) << line;
        }
    }
}

TEST(MorvaneHostInfoTest, UnloadablePluginsFailWithOneLine) {
    // A path under the test's temporary directory for a file that is not there.
    const std::string missing = ::testing::TempDir() + "missing-plugin.so";
    struct Case {
        std::string path;
        std::string cause;
    };
    const Case cases[] = {
        {missing, "No such file or directory"},
        {kFakeNoEntry, "no VST 2 entry point"},
        {kFakeNullEntry, "returned no effect"},
        {kFakeBadMagic, "without the VST magic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ProcessResult result = runHost({"info", c.path});
        // Each failure exits with 1, prints nothing on standard output and exactly one line on
        // standard error.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        const std::vector<std::string> printed = lines(result.err);
        ASSERT_EQ(printed.size(), 1u) << result.err;
        // rfind from position 0 is a prefix test: the line must begin with the prefix and the
        // path.
        EXPECT_EQ(printed[0].rfind("morvane-host: cannot load " + c.path + ": ", 0), 0u)
            << printed[0];
        EXPECT_NE(printed[0].find(c.cause), std::string::npos) << printed[0];
    }
}

// Help exits with 2 as well as the usage errors; help text goes to standard output and errors to
// standard error.
TEST(MorvaneHostInfoTest, UsageErrorsAndHelpExitWithTwo) {
    struct Case {
        std::vector<std::string> arguments;
        bool onStandardOutput;  // help goes to standard output, errors to standard error
        std::string text;
    };
    const Case cases[] = {
        {{"--help"}, true, "usage: morvane-host COMMAND"},
        {{}, false, "no command given"},
        {{"frobnicate"}, false, "unknown command 'frobnicate'"},
        {{"info"}, false, "expected one plug-in path"},
        {{"info", kFakePlugin, kFakePlugin}, false, "expected one plug-in path"},
        {{"info", "--help"}, true, "morvane-host info PLUGIN.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ProcessResult result = runHost(c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        // The expected text must be on the stream the case names, and the other stream must stay
        // empty.
        const std::string& shown = c.onStandardOutput ? result.out : result.err;
        const std::string& quiet = c.onStandardOutput ? result.err : result.out;
        EXPECT_NE(shown.find(c.text), std::string::npos) << shown;
        EXPECT_EQ(quiet, "");
    }
}

}  // namespace
