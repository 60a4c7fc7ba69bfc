// SPDX-License-Identifier: MIT
// morvane-host editor with Morvane itself: the editor comes up at its size
// in every delivery mode, a click on one of its buttons is reported as a
// parameter change, and closing the window ends the run. Forwarding through
// "_XEventProc" happens only in the 32-bit build; the 64-bit plug-in keeps
// to its own connection and the host then only idles it.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/vsthost/EditorTestSupport.h"
#include "tests/tools/vsthost/PngReader.h"
#include "tests/tools/vsthost/Subprocess.h"

namespace {

using namespace testing_support;

const std::string kHost = MORVANE_HOST_PATH;
const std::string kPlugin = MORVANE_PLUGIN_PATH;

long long summaryNumber(const std::string& out, const std::string& label) {
    const std::size_t at = out.find(label + ": ");
    return at == std::string::npos ? -1 : std::stoll(out.substr(at + label.size() + 2));
}

TEST(MorvaneEditorTest, ShowsThePanelInEveryDeliveryMode) {
    for (const std::string delivery : {"forward", "idle", "none"}) {
        SCOPED_TRACE(delivery);
        const std::string path = testing::TempDir() + "morvane-editor-" + delivery + ".png";
        const ProcessResult result = runProcess({kHost, "editor", kPlugin, "--delivery", delivery,
                                                 "--screenshot", path, "--after", "1"});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        vsthost::RgbImage image;
        std::string problem;
        ASSERT_TRUE(decodePng(readFileBytes(path), image, problem)) << problem;
        EXPECT_EQ(image.width, 290u);
        EXPECT_EQ(image.height, 170u);
        // Drawn: the panel is not one flat colour.
        EXPECT_NE(pixelAt(image, 5, 5), pixelAt(image, 150, 140));
        const long long forwarded = summaryNumber(result.out, "forwarded events");
        if (delivery == "forward" && sizeof(void*) == 4) {
            EXPECT_GT(forwarded, 0) << result.out;
        } else {
            EXPECT_EQ(forwarded, 0) << result.out;
        }
        std::remove(path.c_str());
    }
}

TEST(MorvaneEditorTest, ReportsAClickOnTheInvertButtonAndEndsWhenClosed) {
    for (const std::string delivery : {"forward", "idle", "none"}) {
        SCOPED_TRACE(delivery);
        TestDisplay screen;
        RunningProcess process({kHost, "editor", kPlugin, "--delivery", delivery});
        const Window window = screen.waitForTopLevel("morvane-host: Morvane");
        ASSERT_NE(window, 0u);
        const std::regex invertOn("automate 3 \"[^\"]*\" 1 \"[^\"]+\"\n");
        bool reported = false;
        // The panel may still be building when the window maps: click again
        // until the change is reported.
        for (int attempt = 0; attempt < 20 && !reported; ++attempt) {
            screen.clickIn(window, 110, 82);
            for (int i = 0; i < 50 && !reported; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                reported = std::regex_search(process.outputSoFar(), invertOn);
            }
        }
        EXPECT_TRUE(reported) << process.outputSoFar();
        screen.askToClose(window);
        const ProcessResult result = process.wait();
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_NE(result.out.find("ended: the window was closed\n"), std::string::npos)
            << result.out;
    }
}

}  // namespace
