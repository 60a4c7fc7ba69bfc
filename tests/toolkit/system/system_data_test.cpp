// SPDX-License-Identifier: MIT
// The system record: the requirement check, its two reports, and the record
// the plug-in fills when it loads.
#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/toolkit/support/XServer.h"
#include "tests/toolkit/system/ProcTree.h"
#include "toolkit/globals.h"
#include "toolkit/gui/SDisplay.h"
#include "toolkit/system/SSystemData.h"

namespace vexa {
namespace system {
namespace {

using systemtest::ProcTree;
using testsupport::UseDisplay;
using testsupport::XServer;

const std::string kRule(40, '=');
const std::string kThin = "\n" + std::string(39, '-') + "\n";

// A Pentium MMX on a 2.6 kernel: MMX, no SSE.
void WritePentiumMMX(const ProcTree& tree, const char* release) {
    tree.Kernel("Linux\n", release, "#1 SMP Tue Jan 1\n");
    tree.Write("cpuinfo",
               "processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 5\n"
               "model name\t: Pentium MMX\ncpu MHz\t\t: 232.660\ncpu cores\t: 1\n"
               "flags\t\t: fpu vme de pse tsc msr mce cx8 mmx\n\n");
}

TEST(SystemData, MMXWithoutSSEQualifiesOnlyWithoutSSE) {
    ProcTree tree;
    ASSERT_TRUE(tree.Ready());
    WritePentiumMMX(tree, "2.6.9\n");
    SSystemData sys(tree.Root());
    EXPECT_TRUE(sys.getOSInfos());
    sys.getCPUInfos();
    EXPECT_EQ(std::string(sys.osText.Data()), "Linux\n2.6.9\n#1 SMP Tue Jan 1\n");
    EXPECT_EQ(std::string(sys.cpuText.Data()),
              "CPU Type: GenuineIntel\nCPU Model: Pentium MMX\nCPU Count: 1");
    EXPECT_EQ(sys.cpuMHz, 233);
    EXPECT_EQ(sys.cpuCount, 1);
    EXPECT_EQ(sys.cpuReserved, 0);
    EXPECT_TRUE(sys.hasMMX);
    EXPECT_FALSE(sys.hasSSE);
    EXPECT_FALSE(sys.hasSSE2);
    EXPECT_FALSE(sys.has3DNow);
    EXPECT_TRUE(sys.Qualifies(false, false));
    EXPECT_FALSE(sys.Qualifies(true, false));
    EXPECT_FALSE(sys.Qualifies(false, true));
}

TEST(SystemData, MissingCpuinfoRefusesTheMachine) {
    ProcTree tree;
    ASSERT_TRUE(tree.Ready());
    tree.Kernel("Linux\n", "6.1.0\n", "#1\n");
    SSystemData sys(tree.Root());
    EXPECT_TRUE(sys.getOSInfos());
    testing::internal::CaptureStderr();
    sys.getCPUInfos();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error: Reading /proc/cpuinfo failed (not found).");
    EXPECT_EQ(std::string(sys.cpuText.Data()), "CPU Type: \nCPU Model: \nCPU Count: 0");
    EXPECT_FALSE(sys.hasMMX);
    EXPECT_FALSE(sys.Qualifies(false, false));
}

TEST(SystemData, QualifiesTruthTable) {
    // Every combination of the five flags and the two demands.
    for (int bits = 0; bits < 64; ++bits) {
        SSystemData sys("/nonexistent");
        sys.osQualifies = bits & 1;
        sys.hasMMX = bits & 2;
        sys.hasSSE = bits & 4;
        sys.hasSSE2 = bits & 8;
        const bool needSSE = bits & 16, needSSE2 = bits & 32;
        // The kernel and MMX always; SSE when either SSE level is asked for;
        // SSE2 only when asked for.
        bool expected = sys.osQualifies && sys.hasMMX;
        if (needSSE || needSSE2) expected = expected && sys.hasSSE;
        if (needSSE2) expected = expected && sys.hasSSE2;
        EXPECT_EQ(sys.Qualifies(needSSE, needSSE2), expected) << "bits " << bits;
    }
    // The plug-in's own demand, spelt out.
    SSystemData sys("/nonexistent");
    sys.osQualifies = sys.hasMMX = true;
    EXPECT_TRUE(sys.Qualifies(false, false));
    sys.has3DNow = true;
    sys.hasMMX = false;
    EXPECT_FALSE(sys.Qualifies(false, false));
}

struct ErrorCase {
    const char* name;
    const char* osText;
    bool osQualifies, mmx, sse, sse2, needSSE, needSSE2;
    std::string lacks;  // the part between the kernel's line end and the closing rule
    bool kernelShown;
};

TEST(SystemData, ErrorReport) {
    const std::string head = kRule + "\n\nE R R O R\n\n" +
                             "This Computer doesn't meet\nthe following necessary reqs\n"
                             "to operate this software:\n";
    const char* kernel = "Linux\n2.4.37\n#1\n";
    const std::vector<ErrorCase> cases = {
        {"old kernel, nothing", kernel, false, false, false, false, true, true,
         "\nMMX: not available.\nSSE: not available.\nSSE2: not available.", true},
        {"old kernel, MMX", kernel, false, true, false, false, false, false, "", true},
        {"kernel fine: not shown", kernel, true, false, false, false, false, false,
         "\nMMX: not available.", false},
        {"SSE missing but not asked for", kernel, true, true, false, false, false, false, "", false},
        {"SSE asked for", kernel, true, true, false, true, true, false, "\nSSE: not available.",
         false},
        {"SSE2 asked for", kernel, true, true, true, false, false, true, "\nSSE2: not available.",
         false},
        {"failed kernel without text", "", false, true, true, true, false, false, "", false},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        SSystemData sys("/nonexistent");
        sys.osText.Append(c.osText);
        sys.osQualifies = c.osQualifies;
        sys.hasMMX = c.mmx;
        sys.hasSSE = c.sse;
        sys.hasSSE2 = c.sse2;
        const std::string expected = head + (c.kernelShown ? c.osText : "") + "\n" + c.lacks +
                                     "\n" + kRule + "\n";
        EXPECT_EQ(std::string(sys.ErrorMessage(c.needSSE, c.needSSE2).Data()), expected);
    }
}

TEST(SystemData, ErrorReportOfAnOldPentium) {
    // The whole text once, written out, for a record read from files.
    ProcTree tree;
    ASSERT_TRUE(tree.Ready());
    WritePentiumMMX(tree, "2.4.37\n");
    SSystemData sys(tree.Root());
    EXPECT_FALSE(sys.getOSInfos());
    sys.getCPUInfos();
    EXPECT_FALSE(sys.Qualifies(false, false));
    EXPECT_EQ(std::string(sys.ErrorMessage(true, false).Data()),
              "========================================\n"
              "\nE R R O R\n\n"
              "This Computer doesn't meet\n"
              "the following necessary reqs\n"
              "to operate this software:\n"
              "Linux\n2.4.37\n#1 SMP Tue Jan 1\n"
              "\n"
              "\nSSE: not available."
              "\n========================================\n");
}

// ---- the feature report with the monitors of a real X server ----

struct Layout {
    const char* name;
    std::vector<std::string> arguments;  // Xvfb options; empty: no display at all
    std::vector<std::vector<long>> workAreas;  // per screen, published before reading
    std::string monitors;  // the report from "Screensize: " on
};

// Shown in test names and failures by its name alone.
void PrintTo(const Layout& layout, std::ostream* out) {
    *out << layout.name;
}

class FeatureReport : public ::testing::TestWithParam<Layout> {};

TEST_P(FeatureReport, ListsTheMonitors) {
    const Layout& layout = GetParam();
    ProcTree tree;
    ASSERT_TRUE(tree.Ready());
    tree.Kernel("Linux\n", "2.6.9\n", "#1\n");
    tree.Write("cpuinfo",
               "processor\t: 0\nvendor_id\t: GenuineIntel\n"
               "model name\t: Intel(R) Core(TM)2 CPU\ncpu cores\t: 2\nflags\t\t: mmx sse sse2\n\n");

    std::unique_ptr<XServer> server;
    Display* display = nullptr;
    if (!layout.arguments.empty()) {
        server.reset(new XServer(layout.arguments));
        display = server->Open();
        ASSERT_NE(display, nullptr) << "Xvfb " << layout.name << " did not start";
        Atom workarea = XInternAtom(display, "_NET_WORKAREA", False);
        for (std::size_t screen = 0; screen < layout.workAreas.size(); ++screen) {
            std::vector<long> area = layout.workAreas[screen];
            XChangeProperty(display, RootWindow(display, static_cast<int>(screen)), workarea,
                            XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(area.data()), 4);
        }
        XSync(display, False);
    }
    UseDisplay use(display);
    SSystemData sys(tree.Root());
    sys.getOSInfos();
    sys.getCPUInfos();
    EXPECT_EQ(sys.DisplayInfos(), nullptr);
    sys.getDisplayInfos();
    ASSERT_NE(sys.DisplayInfos(), nullptr);
    EXPECT_EQ(std::string(sys.FeatureMessage().Data()),
              kRule + "\n\nS Y S T E M\n\n" + kRule + "\n" +
                  "Linux\n2.6.9\n#1\n" + kThin +
                  "CPU Type: GenuineIntel\nCPU Model: Intel(R) Core(TM)2 CPU\nCPU Count: 2" +
                  "\n[ MMX: available ]\n[ SSE: available ]\n[ SSE2: available ]" + kThin +
                  layout.monitors + "\n" + kRule + "\n");

    // Gathered once: a second request keeps the first layout.
    const gui::SDisplay* first = sys.DisplayInfos();
    sys.getDisplayInfos();
    EXPECT_EQ(sys.DisplayInfos(), first);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, FeatureReport,
    ::testing::Values(
        // Two monitors side by side, as a window manager publishes them for
        // two X screens, of different sizes.
        Layout{"side_by_side",
               {"-screen", "0", "1280x1024x24", "-screen", "1", "1024x768x24"},
               {{0, 0, 1280, 1024}, {1280, 0, 1024, 768}},
               "Screensize: 2304 x 1024"
               "\nDisplay 1: 1280 x 1024 @ [X=0, Y=0]"
               "\nDisplay 2: 1024 x 768 @ [X=1280, Y=0]"},
        // One very wide screen, split into two estimated 5:4 monitors.
        Layout{"estimated",
               {"-extension", "RANDR", "-screen", "0", "2560x1024x24"},
               {},
               "Screensize: 2560 x 1024"
               "\nestimation (due to lack of information): "
               "\nDisplay 1: 1280 x 1024 @ [X=0, Y=0]"
               "\nDisplay 2: 1280 x 1024 @ [X=1280, Y=0]"},
        Layout{"one_screen",
               {"-extension", "RANDR", "-screen", "0", "1280x1024x24"},
               {},
               "Screensize: 1280 x 1024"
               "\nDisplay 1: 1280 x 1024 @ [X=0, Y=0]"},
        // No X server: nothing to list.
        Layout{"no_display", {}, {}, "Screensize: 0 x 0"}),
    [](const ::testing::TestParamInfo<Layout>& row) { return std::string(row.param.name); });

// ---- the record the plug-in filled when it loaded ----

TEST(SystemData, TheLoadedRecordQualifiesThisMachine) {
    // The entry point refuses every instance when this fails.
    EXPECT_TRUE(sd.osQualifies);
    EXPECT_TRUE(sd.hasMMX);
    EXPECT_TRUE(sd.Qualifies(false, false));
    EXPECT_GT(sd.cpuCount, 0);
    EXPECT_EQ(std::string(sd.osText.Data()).rfind("Linux\n", 0), 0u);
    ASSERT_NE(sd.DisplayInfos(), nullptr);
    if (dps) {
        EXPECT_GE(sd.DisplayInfos()->count, 1);
    }
}

}  // namespace
}  // namespace system
}  // namespace vexa
