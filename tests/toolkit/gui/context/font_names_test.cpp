// SPDX-License-Identifier: MIT
// Reading XLFD names, and choosing among the names a server lists for a
// pattern: real bitmaps only, the same one whatever the font path's order.
#include <gtest/gtest.h>

#include <string>

#include "tests/toolkit/support/XServer.h"
#include "toolkit/gui/context/SFontNames.h"

namespace vexa {
namespace gui {
namespace context {
namespace {

TEST(FontNames, FieldsAndScaledInstances) {
    const struct {
        const char* name;
        const char* pixels;
        const char* averageWidth;
        bool scaled;
    } cases[] = {
        {"-adobe-helvetica-bold-r-normal--20-140-100-100-p-105-iso8859-1", "20", "105", false},
        {"-adobe-helvetica-bold-r-normal--23-166-100-100-p-0-iso8859-1", "23", "0", true},
        {"-urw-nimbus sans-bold-r-normal--0-0-0-0-p-0-iso8859-1", "0", "0", true},
        {"-misc-fixed-medium-r-normal--7-70-75-75-c-50-iso8859-1", "7", "50", false},
        {"fixed", "", "", false},
        {"-adobe-helvetica", "", "", false},
        {"", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(XlfdField(c.name, 7), c.pixels);
        EXPECT_EQ(XlfdField(c.name, 12), c.averageWidth);
        EXPECT_EQ(IsScaledInstance(c.name), c.scaled);
    }
    EXPECT_EQ(XlfdField("-adobe-helvetica-bold-r-normal--20-140-100-100-p-105-iso8859-1", 1),
              "adobe");
    EXPECT_EQ(XlfdField("-adobe-helvetica-bold-r-normal--20-140-100-100-p-105-iso8859-1", 14), "1");
    EXPECT_EQ(XlfdField(nullptr, 3), "");
}

// Two servers with the same bitmap fonts on font paths of opposite order,
// each also scaling them: both choose the same real bitmap, and none where
// only scaled instances answer.
TEST(FontNames, TheSameBitmapOnAnyFontPath) {
    const std::string misc = "/usr/share/fonts/X11/misc";
    const std::string dpi75 = "/usr/share/fonts/X11/75dpi";
    const std::string dpi100 = "/usr/share/fonts/X11/100dpi";
    const std::string paths[] = {
        misc + "," + dpi75 + "/:unscaled," + dpi100 + "/:unscaled",
        misc + "," + dpi100 + "/:unscaled," + dpi75 + "/:unscaled," + dpi100 + "," + dpi75,
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        testsupport::XServer server({"-fp", path, "-screen", "0", "320x240x24"});
        Display* display = server.Open();
        ASSERT_NE(display, nullptr);
        // 14 pixels: in both sets.
        EXPECT_EQ(FindBitmapFont(display, "-adobe-helvetica-bold-r-normal--14-*-*-*-*-*-iso8859-1"),
                  "-adobe-helvetica-bold-r-normal--14-100-100-100-p-82-iso8859-1");
        EXPECT_EQ(FindBitmapFont(display, "-adobe-helvetica-bold-r-normal--19-*-*-*-*-*-iso8859-1"),
                  "");
        EXPECT_EQ(FindBitmapFont(display, "-no-such-font-*"), "");
    }
    EXPECT_EQ(FindBitmapFont(nullptr, "fixed"), "");
}

}  // namespace
}  // namespace context
}  // namespace gui
}  // namespace vexa
