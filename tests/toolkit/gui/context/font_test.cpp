// SPDX-License-Identifier: MIT
// Font loading: the XLFD names built for the sizes, weights and slants the toolkit asks for, the
// downward search for a real bitmap at large sizes, the family and description forms, and, on
// private servers with few fonts, the fallbacks and a missing font that draws nothing.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "Canvas.h"
#include "tests/toolkit/support/XServer.h"
#include "toolkit/gui/context/SDrawFont.h"

namespace vexa {
namespace gui {
namespace context {
namespace {

std::string Name(const SDrawFont& f) {
    return f.name.Data();
}

unsigned long PixelSize(const SDrawFont& f) {
    unsigned long size = 0;
    Atom atom = XInternAtom(CurrentDisplay(), "PIXEL_SIZE", False);
    if (!f.record || !XGetFontProperty(f.record, atom, &size)) return 0;
    return size;
}

TEST(Font, NamesForTheSizesTheToolkitAsksFor) {
    const struct {
        int size;
        bool bold;
        bool italic;
        const char* name;
    } cases[] = {
        {5, false, false, "-misc-fixed-medium-r-*--6-*-*-*-*-*-iso8859-1"},
        {5, true, true, "-misc-fixed-medium-r-*--6-*-*-*-*-*-iso8859-1"},
        {7, false, false, "-adobe-helvetica-medium-r-*--8-*-*-*-*-*-iso8859-1"},
        {7, false, true, "-adobe-helvetica-medium-o-*--8-*-*-*-*-*-iso8859-1"},
        {8, false, false, "-adobe-helvetica-medium-r-*--10-*-*-*-*-*-iso8859-1"},
        {10, true, false, "-adobe-helvetica-bold-r-*--12-*-*-*-*-*-iso8859-1"},
        {10, true, true, "-adobe-helvetica-bold-o-*--12-*-*-*-*-*-iso8859-1"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        SDrawFont f(k.size, k.bold, k.italic, false, nullptr);
        EXPECT_EQ(Name(f), k.name);
        EXPECT_EQ(f.size, k.size);
        EXPECT_EQ(f.bold, k.bold);
        EXPECT_EQ(f.italic, k.italic);
        ASSERT_NE(f.record, nullptr);
        EXPECT_EQ(f.fontId, f.record->fid);
        EXPECT_EQ(PixelSize(f), static_cast<unsigned long>(k.size + k.size / 4));
    }
}

TEST(Font, LargeSizesSearchDownwardsForARealBitmapAndIgnoreSlant) {
    // Size 12 bold is n = 15; the search starts at 19. The test server's
    // default font path scales the 100 dpi fonts to 19 pixels, but only a
    // real bitmap counts: the 18-pixel one of the 75 dpi set.
    for (bool italic : {false, true}) {
        SDrawFont f(12, true, italic, false, nullptr);
        EXPECT_EQ(Name(f), "-adobe-helvetica-bold-r-normal--18-*-*-*-*-*-iso8859-1");
        ASSERT_NE(f.record, nullptr);
        EXPECT_EQ(PixelSize(f), 18u);
    }
}

TEST(Font, FamilyForm) {
    SDrawFont f(10, true, true, false, "adobe-helvetica");
    EXPECT_EQ(Name(f), "-adobe-helvetica-bold-i-bold--12-*-*-*-*-*-iso8859-1");
    SDrawFont g(8, false, false, false, "adobe-courier");
    EXPECT_EQ(Name(g), "-adobe-courier-medium-r-normal--10-*-*-*-*-*-iso8859-1");
    ASSERT_NE(g.record, nullptr);  // courier ships with the same font packages
    EXPECT_EQ(PixelSize(g), 10u);
}

TEST(Font, DefaultAndDescriptionForms) {
    SDrawFont d(true);
    EXPECT_EQ(d.size, 10);
    EXPECT_EQ(d.name.Length(), 1u);
    EXPECT_NE(d.record, nullptr);
    char family[] = "adobe-helvetica";
    SDrawFont p(8, 0, 0, 0, true, true, 0, 0, 0, 0, 0, 0, 0, family);
    EXPECT_EQ(p.size, 8);
    EXPECT_TRUE(p.bold);
    EXPECT_TRUE(p.italic);
    EXPECT_EQ(Name(p), "adobe-helvetica");
    EXPECT_EQ(p.record, nullptr);
    EXPECT_EQ(p.fontId, 0u);
}

// A private server whose font path has the misc fonts (the server needs
// "fixed" and "cursor") and, optionally, only the 34-pixel bold helvetica,
// unscaled or offered at every size as the server scales it.
class FontServer {
public:
    explicit FontServer(bool withLastResort, bool scaled = false) {
        char pattern[] = "/tmp/morvane-fonts-XXXXXX";
        if (!mkdtemp(pattern)) return;
        directory = pattern;
        std::string path = "/usr/share/fonts/X11/misc";
        if (withLastResort) {
            const std::string file = "helvB24-ISO8859-1.pcf.gz";
            // A copy: the server does not open fonts through a link.
            std::ifstream in("/usr/share/fonts/X11/100dpi/" + file, std::ios::binary);
            std::ofstream(directory + "/" + file, std::ios::binary) << in.rdbuf();
            std::ofstream(directory + "/fonts.dir")
                << "1\n" << file << " -adobe-helvetica-bold-r-normal--34-240-100-100-p-182-iso8859-1\n";
            path += "," + directory + (scaled ? "/" : "/:unscaled");
        }
        server.reset(new testsupport::XServer({"-fp", path, "-screen", "0", "320x240x24"}));
    }
    ~FontServer() {
        server.reset();
        if (directory.empty()) return;
        unlink((directory + "/helvB24-ISO8859-1.pcf.gz").c_str());
        unlink((directory + "/fonts.dir").c_str());
        rmdir(directory.c_str());
    }
    Display* Open() { return server ? server->Open() : nullptr; }

private:
    std::string directory;
    std::unique_ptr<testsupport::XServer> server;
};

TEST(Font, WithoutTheBoldSizesTheSearchEndsWithThe34PixelFont) {
    FontServer fonts(true);
    Display* display = fonts.Open();
    ASSERT_NE(display, nullptr);
    testsupport::UseDisplay use(display);
    for (bool bold : {true, false}) {
        SDrawFont f(12, bold, false, false, nullptr);
        ASSERT_NE(f.record, nullptr);
        EXPECT_EQ(PixelSize(f), 34u);
        // The name keeps the last size tried: the wanted one, where a
        // scalable font was looked for last.
        EXPECT_EQ(Name(f), std::string("-adobe-helvetica-") + (bold ? "bold" : "medium") +
                               "-r-normal--15-*-*-*-*-*-iso8859-1");
    }
}

// Where no bitmap exists at any size of the search, a scaled font is taken
// at exactly the wanted size, not at the first size tried.
TEST(Font, WithOnlyScaledFontsTheSearchTakesTheWantedSize) {
    FontServer fonts(true, true);
    Display* display = fonts.Open();
    ASSERT_NE(display, nullptr);
    testsupport::UseDisplay use(display);
    SDrawFont large(12, true, false, false, nullptr);
    ASSERT_NE(large.record, nullptr);
    EXPECT_EQ(PixelSize(large), 15u);
    EXPECT_EQ(Name(large), "-adobe-helvetica-bold-r-normal--15-*-*-*-*-*-iso8859-1");
    // Small sizes ask for their size alone and get it scaled.
    SDrawFont small(10, true, false, false, nullptr);
    ASSERT_NE(small.record, nullptr);
    EXPECT_EQ(PixelSize(small), 12u);
}

TEST(Font, MissingFontsGiveNoRecordAndDrawNothing) {
    FontServer fonts(false);
    Display* display = fonts.Open();
    ASSERT_NE(display, nullptr);
    testsupport::UseDisplay use(display);
    SDrawFont small(7, false, false, false, nullptr);
    SDrawFont large(12, true, false, false, nullptr);
    SDrawFont fixed(5, false, false, false, nullptr);
    EXPECT_EQ(small.record, nullptr);
    EXPECT_EQ(small.fontId, 0u);
    EXPECT_EQ(large.record, nullptr);
    EXPECT_NE(fixed.record, nullptr);  // misc-fixed is there

    testsupport::Canvas c(60, 40);
    ASSERT_TRUE(c.Ok());
    c.drawing.SetTextColour(0xffffff, false);
    c.drawing.SetFont(&small);
    const SDrawing::Rectangle box(0, 0, 60, 40);
    c.drawing.DrawText("Hold", 2, 2);
    c.drawing.DrawLabel("Hold", box, 0, SDrawing::Point());
    c.drawing.DrawVerticalLabel("Hold", box, 0, 0, SDrawing::Point(), false, false, nullptr);
    c.drawing.DrawRotatedText("Hold", box, 45, 0, SDrawing::Point());
    EXPECT_TRUE(c.Ink().Empty());
    int w = -1, h = -1;
    c.drawing.GetTextDimensions("Hold", &w, &h, &small);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    c.drawing.SetFont(&fixed);
    c.drawing.DrawText("Hold", 2, 2);
    EXPECT_FALSE(c.Ink().Empty());
}

}  // namespace
}  // namespace context
}  // namespace gui
}  // namespace vexa
