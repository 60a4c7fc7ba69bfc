// SPDX-License-Identifier: MIT
// morvane-host editor run as a program against the fake plug-in with an
// editor: options, the summary it prints, screenshots, parameter changes
// printed as they happen, ending on WM_DELETE_WINDOW, on a time limit and
// on SIGTERM, the byteSize of the events it plays, and the events the fake
// is told to send back wrongly: reported, counted, and with --strict an
// error.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/vsthost/EditorTestSupport.h"
#include "tests/tools/vsthost/PngReader.h"
#include "tests/tools/vsthost/SmfBytes.h"
#include "tests/tools/vsthost/Subprocess.h"
#include "tests/tools/vsthost/TestFiles.h"
#include "tests/tools/vsthost/fakes/FakeEcho.h"
#include "tests/tools/vsthost/fakes/FakeEditorProtocol.h"
#include "tools/vsthost/EditorFrame.h"

namespace {

using namespace testing_support;
using namespace fake_editor;

// Paths to the built host and the fake plug-in come from the build as macros.
const std::string kHost = MORVANE_HOST_PATH;
const std::string kFakeEditor = FAKE_EDITOR_PATH;
// The title the host gives its window, used to find it on the test display.
const std::string kWindowName = "morvane-host: " + std::string(kEffectName);
// The line printed when parameter 0 of the fake turns on.
const std::string kAutomateOn = "automate 0 \"Toggle\" 1 \"On\"\n";

ProcessResult runEditor(std::vector<std::string> arguments) {
    // Every run is of the host's editor subcommand, with the test's arguments after it.
    arguments.insert(arguments.begin(), {kHost, "editor"});
    return runProcess(arguments);
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The number after `label` in the summary line.
long long summaryNumber(const std::string& out, const std::string& label) {
    // For "audio blocks: 42" this finds "audio blocks: ", skips the label and two characters, and
    // stoll reads 42, stopping at the first non-digit; a missing label gives -1, which fails both
    // the greater-than-zero and the equal-to-zero checks.
    const std::size_t at = out.find(label + ": ");
    if (at == std::string::npos) return -1;
    return std::stoll(out.substr(at + label.size() + 2));
}

TEST(EditorCommandTest, UsageErrors) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Both "--option value" and "--option=value" forms appear; 19 and 71 lie just outside 20 to
    // 70, and "1." is not accepted as a number of seconds.
    const Case cases[] = {
        {{}, "expected one plug-in path"},
        {{kFakeEditor, kFakeEditor}, "expected one plug-in path"},
        {{kFakeEditor, "--delivery=sometimes"}, "--delivery takes forward, idle or none"},
        {{kFakeEditor, "--delivery"}, "--delivery needs a value"},
        {{kFakeEditor, "--idle-interval", "19"},
         "--idle-interval takes milliseconds from 20 to 70"},
        {{kFakeEditor, "--idle-interval=71"}, "--idle-interval takes milliseconds from 20 to 70"},
        {{kFakeEditor, "--seconds", "0"}, "--seconds takes a number of seconds above 0"},
        {{kFakeEditor, "--seconds", "1."}, "--seconds takes a number of seconds above 0"},
        {{kFakeEditor, "--after", "1"}, "--after goes with --screenshot"},
        {{kFakeEditor, "--screenshot", "x.png", "--after", "3", "--seconds", "2"},
         "would come after the time limit"},
        {{kFakeEditor, "--loud"}, "unknown option '--loud'"},
        {{kFakeEditor, "--byte-size"}, "--byte-size needs a value"},
        {{kFakeEditor, "--byte-size=16"}, "--byte-size takes 32 (the whole event, as most hosts "
                                          "fill it in) or 24 (the documented size), not '16'"},
    };
    for (const Case& c : cases) {
        const ProcessResult result = runEditor(c.arguments);
        // Usage errors end with status 2, print only to standard error, and print nothing on
        // standard output.
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_TRUE(contains(result.err, c.message)) << result.err;
        EXPECT_EQ(result.out, "");
    }
}

TEST(EditorCommandTest, FailsOnAPluginWithoutAnEditorOrAMissingMidiFile) {
    // The plain fake plug-in has no editor, so the run fails with status 1.
    ProcessResult result = runEditor({FAKE_PLUGIN_PATH, "--seconds", "1"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(result.err, "the plug-in has no editor")) << result.err;
    result = runEditor({kFakeEditor, "--midi", "/nonexistent.mid", "--seconds", "1"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(contains(result.err, "/nonexistent.mid")) << result.err;
}

TEST(EditorCommandTest, RunsUntilTheTimeLimitIdlingAsTheDeliveryModeSays) {
    for (const std::string delivery : {"forward", "idle", "none"}) {
        SCOPED_TRACE(delivery);
        const ProcessResult result =
            runEditor({kFakeEditor, "--delivery=" + delivery, "--seconds", "0.5", "--midi",
                       std::string(HOST_FIXTURES_DIR) + "/pedal-small.mid"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(contains(result.out, "editor open: 240 x 150, delivery " + delivery + "\n"))
            << result.out;
        EXPECT_TRUE(contains(result.out, "ended: time limit\n")) << result.out;
        EXPECT_GT(summaryNumber(result.out, "audio blocks"), 0);
        // With delivery none the host never idles the editor.
        if (delivery == "none") {
            EXPECT_EQ(summaryNumber(result.out, "idle calls"), 0);
        } else {
            EXPECT_GT(summaryNumber(result.out, "idle calls"), 0);
        }
        // Exposes of the fake's window at least, when forwarded.
        if (delivery == "forward") {
            EXPECT_GT(summaryNumber(result.out, "forwarded events"), 0);
        } else {
            EXPECT_EQ(summaryNumber(result.out, "forwarded events"), 0);
        }
    }
}

TEST(EditorCommandTest, SavesAScreenshotOfTheEditorWindow) {
    // Removes any file from an earlier run so the check sees this run's screenshot.
    const std::string path = testing::TempDir() + "editor-command-test.png";
    std::remove(path.c_str());
    const ProcessResult result = runEditor({kFakeEditor, "--screenshot", path, "--after", "0.5"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "screenshot: " + path + " (240 x 150)\n")) << result.out;
    vsthost::RgbImage image;
    std::string problem;
    ASSERT_TRUE(decodePng(readFileBytes(path), image, problem)) << problem;
    EXPECT_EQ(image.width, static_cast<std::uint32_t>(kRequestedWidth));
    EXPECT_EQ(image.height, static_cast<std::uint32_t>(kRequestedHeight));
    // The corner shows the frame's background, the child window its colour, and the mark inside
    // the child its own colour.
    EXPECT_EQ(pixelAt(image, 1, 1), vsthost::EditorFrame::kBackground);
    EXPECT_EQ(pixelAt(image, kChildX + 1, kChildY + 1), kChildColour);
    EXPECT_EQ(pixelAt(image, kChildX + kMarkX + 1, kChildY + kMarkY + 1), kMarkColour);
    std::remove(path.c_str());
}

// A file whose only event is an instruction to the fake at tick 1: sample
// 230 at 44100 Hz, block 0. The loop comes round again after more than a
// second, so a run of half a second plays it once.
std::string instructionFile(fake_echo::Instruction what) {
    // The instruction number goes into the name, so each instruction gets its own file.
    const std::string path = tempPath("instruction-" + std::to_string(what) + ".mid");
    // One event at delta time 1 carrying the fake's instruction, then at delta 0 the standard
    // end-of-track meta event FF 2F 00.
    writeBytes(path, smf::singleTrack({0x01, fake_echo::kInstructionStatus,
                                       fake_echo::kInstruction, what, 0x00, 0xFF, 0x2F, 0x00}));
    return path;
}

TEST(EditorCommandTest, PlaysEventsOfByteSize32UnlessAskedFor24) {
    const std::string in = instructionFile(fake_echo::kTellByteSize);
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{}, "32"},
        {{"--byte-size", "24"}, "24"},
    };
    // Without options the host uses 32; only the explicit option gives 24.
    for (const auto& [options, byteSize] : cases) {
        SCOPED_TRACE(byteSize);
        std::vector<std::string> arguments = {kFakeEditor, "--seconds", "0.5", "--midi", in};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const ProcessResult result = runEditor(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // The fake's report, as a change of a parameter it does not have.
        EXPECT_TRUE(contains(result.out, "automate " + std::to_string(kByteSizeReport) + " \"\" " +
                                             byteSize + " \"\"\n"))
            << result.out;
    }
    std::remove(in.c_str());
}

TEST(EditorCommandTest, ReportsAndCountsEventsJackWouldRefuseAndEndsOnThemWithStrict) {
    struct Case {
        fake_echo::Instruction instruction;
        std::string report;  // one line on standard error; empty when all is well
        std::string counts;  // at the end of the summary line
    };
    const Case cases[] = {
        {fake_echo::kThenSameInASecondList, "", ""},
        {fake_echo::kThenZeroInASecondList,
         "block 0: event at offset 0 after one at 230 (out of order)",
         ", out of order: 1"},
        {fake_echo::kPastTheEnd,
         "block 0: event at offset 512 outside the block's 512 frames (out of block)",
         ", out of block: 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        const std::string in = instructionFile(c.instruction);
        // Every report line on standard error starts with the program's name.
        const std::string reported = c.report.empty() ? "" : "morvane-host: " + c.report + "\n";
        ProcessResult result = runEditor({kFakeEditor, "--seconds", "0.5", "--midi", in});
        // Without --strict a refused event is only reported and counted; the run still ends on the
        // time limit with status 0.
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, reported);
        EXPECT_TRUE(contains(result.out, "ended: time limit\n")) << result.out;
        EXPECT_TRUE(contains(result.out, ", forwarded events: 0" + c.counts + "\n"))
            << result.out;

        // With a refused event, a limit long enough that only the event can
        // end the run in time.
        result = runEditor({kFakeEditor, "--seconds", c.report.empty() ? "0.5" : "20", "--midi",
                            in, "--strict"});
        if (c.report.empty()) {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(result.err, "");
            EXPECT_TRUE(contains(result.out, "ended: time limit\n")) << result.out;
        } else {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_TRUE(contains(result.out,
                                 "ended: an event out of order or out of block (--strict)\n"))
                << result.out;
            // Standard error holds the report first, then the strict error naming the plug-in
            // path.
            EXPECT_EQ(result.err, reported + "morvane-host: " + kFakeEditor +
                                      ": an event out of order or out of block (--strict)\n");
        }
        std::remove(in.c_str());
    }
}

// Keeps the host running as a live process while the test drives its window through the test
// display.
class RunningEditorTest : public testing::Test {
protected:
    // Starts the host and waits for its window.
    void start(const std::string& delivery) {
        process = std::make_unique<RunningProcess>(
            std::vector<std::string>{kHost, "editor", kFakeEditor, "--delivery=" + delivery});
        // A result of 0 means no window with that title appeared.
        window = screen.waitForTopLevel(kWindowName);
        ASSERT_NE(window, 0u) << "no window named " << kWindowName;
    }

    bool waitForOutput(const std::string& part) {
        // Polls the output every 10 ms, up to 1000 times, so about ten seconds before giving up.
        for (int i = 0; i < 1000; ++i) {
            if (contains(process->outputSoFar(), part)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    TestDisplay screen;
    std::unique_ptr<RunningProcess> process;
    Window window = 0;
};

TEST_F(RunningEditorTest, PrintsEachParameterChangeAsItHappensAndEndsWhenTheWindowIsClosed) {
    for (const std::string delivery : {"forward", "idle"}) {
        SCOPED_TRACE(delivery);
        start(delivery);
        ASSERT_TRUE(waitForOutput("editor open"));
        // A click inside the fake's child window flips its toggle parameter; the next click flips
        // it back.
        screen.clickIn(window, kChildX + 10, kChildY + 10);
        ASSERT_TRUE(waitForOutput(kAutomateOn)) << process->outputSoFar();
        screen.clickIn(window, kChildX + 10, kChildY + 10);
        ASSERT_TRUE(waitForOutput("automate 0 \"Toggle\" 0 \"Off\"\n")) << process->outputSoFar();
        // The close request must end the run with status 0, a summary saying so, nothing on
        // standard error, and the window gone.
        screen.askToClose(window);
        const ProcessResult result = process->wait();
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_TRUE(contains(result.out, "ended: the window was closed\n")) << result.out;
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(screen.findTopLevel(kWindowName), 0u);
    }
}

TEST_F(RunningEditorTest, EndsCleanlyOnSigterm) {
    start("idle");
    ASSERT_TRUE(waitForOutput("editor open"));
    // SIGTERM still ends the run normally: status 0 and "ended: interrupted" in the summary.
    kill(process->pid(), SIGTERM);
    const ProcessResult result = process->wait();
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "ended: interrupted\n")) << result.out;
}

}  // namespace
