// SPDX-License-Identifier: MIT
// Finding the monitors: the layouts read from real test servers (a wide single screen split into
// parts, RandR and Xinerama screens, the work areas of several screens), the edge-inclusive lookup
// with its fallback to the first monitor, and centring a control on the screen.
#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include <string>
#include <vector>

#include "tests/toolkit/support/Print.h"
#include "tests/toolkit/support/XServer.h"
#include "toolkit/globals.h"
#include "toolkit/gui/SControl.h"
#include "toolkit/gui/SDisplay.h"

namespace vexa {
namespace gui {
namespace {

using testsupport::UseDisplay;
using testsupport::XServer;

struct Layout {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<Rectangle> monitors;
    Rectangle bounds;
    bool split;
};

class MonitorLayouts : public ::testing::TestWithParam<Layout> {};

TEST_P(MonitorLayouts, FromARealServer) {
    const Layout& layout = GetParam();
    XServer server(layout.arguments);
    Display* display = server.Open();
    ASSERT_NE(display, nullptr) << "Xvfb " << layout.name << " did not start";
    UseDisplay use(display);
    SDisplay monitors;
    monitors.AllMonitorRects();
    EXPECT_EQ(monitors.monitors, layout.monitors);
    EXPECT_EQ(monitors.count, static_cast<int>(layout.monitors.size()));
    EXPECT_EQ(monitors.bounds, layout.bounds);
    EXPECT_EQ(monitors.split, layout.split);
}

// One screen without Xinerama. Current servers answer Xinerama queries
// through RandR even for one screen, so RandR is left out here.
std::vector<std::string> Screen(const char* size) {
    return {"-extension", "RANDR", "-screen", "0", size};
}

INSTANTIATE_TEST_SUITE_P(
    Xvfb, MonitorLayouts,
    ::testing::Values(
        Layout{"3840x1024", Screen("3840x1024x24"),
               {{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}, {2560, 0, 3840, 1024}},
               {0, 0, 3840, 1024}, true},
        Layout{"2560x1024", Screen("2560x1024x24"),
               {{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}}, {0, 0, 2560, 1024}, true},
        // Ratio 2.5 rounds to the even 2; the parts need not cover the screen.
        Layout{"3200x1024", Screen("3200x1024x24"),
               {{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}}, {0, 0, 3200, 1024}, true},
        Layout{"1024x1600", Screen("1024x1600x24"),
               {{0, 0, 1024, 819}, {0, 819, 1024, 1638}}, {0, 0, 1024, 1600}, true},
        Layout{"1280x1024", Screen("1280x1024x24"), {{0, 0, 1280, 1024}}, {0, 0, 1280, 1024},
               false},
        Layout{"1920x1080", Screen("1920x1080x24"), {{0, 0, 1920, 1080}}, {0, 0, 1920, 1080},
               false},
        // One wide screen seen through RandR's Xinerama: not split.
        Layout{"randr3840x1024", {"-screen", "0", "3840x1024x24"}, {{0, 0, 3840, 1024}},
               {0, 0, 3840, 1024}, false},
        // Xvfb puts every Xinerama screen at the origin; the list follows
        // the server's screens as they are.
        Layout{"xinerama",
               {"+xinerama", "-screen", "0", "1280x1024x24", "-screen", "1", "1024x768x24"},
               {{0, 0, 1280, 1024}, {0, 0, 1024, 768}}, {0, 0, 1280, 1024}, false}),
    [](const ::testing::TestParamInfo<Layout>& row) { return std::string(row.param.name); });

// Several X screens without Xinerama: each screen's work area, as a window
// manager publishes it, is one monitor.
TEST(Monitors, WorkAreasOfSeveralScreens) {
    XServer server({"-screen", "0", "1280x1024x24", "-screen", "1", "800x600x24"});
    Display* display = server.Open();
    ASSERT_NE(display, nullptr);
    Atom workarea = XInternAtom(display, "_NET_WORKAREA", False);
    long areas[2][4] = {{0, 24, 1280, 1000}, {0, 0, 800, 600}};
    for (int screen = 0; screen < 2; ++screen)
        XChangeProperty(display, RootWindow(display, screen), workarea, XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(areas[screen]), 4);
    XSync(display, False);
    UseDisplay use(display);
    SDisplay monitors;
    monitors.AllMonitorRects();
    std::vector<Rectangle> expected = {{0, 24, 1280, 1024}, {0, 0, 800, 600}};
    EXPECT_EQ(monitors.monitors, expected);
    EXPECT_EQ(monitors.count, 2);
    EXPECT_EQ(monitors.bounds, Rectangle(0, 0, 1280, 1024));
}

TEST(Monitors, LookupIsEdgeInclusiveWithFirstMonitorFallback) {
    SDisplay d;
    d.monitors = {{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}};
    EXPECT_EQ(d.MonitorRect(Point(1280, 500)), d.monitors[0]);  // shared edge: the earlier
    EXPECT_EQ(d.MonitorRect(Point(1281, 1024)), d.monitors[1]);
    EXPECT_EQ(d.MonitorRect(Point(5000, 5000)), d.monitors[0]);
    EXPECT_EQ(d.MonitorRect(static_cast<SControl*>(nullptr)), d.monitors[0]);
}

TEST(Monitors, CentringOnTheTestScreen) {
    // The default test server: one 1280 x 1024 screen.
    SControl control(nullptr, nullptr, 1, "centred", 0, 10, 20, 290, 170, 0, false);
    ASSERT_NE(control.window, 0u);
    SDisplay d;
    d.AllMonitorRects();
    ASSERT_EQ(d.monitors.front(), Rectangle(0, 0, 1280, 1024));
    d.CenterOnWindow(&control);
    EXPECT_EQ(control.rect, Rectangle(495, 427, 785, 597));
    control.SetPosition(0, 0);
    d.CenterOnWindow(&control, Point(100, 100));
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    XGetGeometry(dps, control.window, &root, &x, &y, &w, &h, &border, &depth);
    EXPECT_EQ(x, 495);
    EXPECT_EQ(y, 427);
}

}  // namespace
}  // namespace gui
}  // namespace vexa
