// SPDX-License-Identifier: MIT
// The message window as a user meets it: the built plug-in, loaded by a host
// that forwards no X events and never calls effEditIdle, is handed a chunk
// saved by a newer version. The message comes up on the screen by itself, a
// real click on "OK" closes it, and unloading the plug-in takes it away.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/support/Input.h"
#include "tests/toolkit/support/ServerView.h"
#include "tests/toolkit/support/Wait.h"
#include "tools/vsthost/Host.h"
#include "tools/vsthost/Plugin.h"

namespace {

using testsupport::Input;
using testsupport::ScreenCentre;
using testsupport::ServerGeometry;
using testsupport::ChildWindows;
using testsupport::Viewable;
using testsupport::WaitFor;
using testsupport::WindowTitle;
using vsthost::Host;
using vsthost::Plugin;

const std::string kPlugin = MORVANE_PLUGIN_PATH;

// The top-level windows on the screen that carry the title.
std::vector<Window> Titled(Display* x, const std::string& title, bool viewableOnly) {
    std::vector<Window> out;
    for (Window w : ChildWindows(x, DefaultRootWindow(x)))
        if ((!viewableOnly || Viewable(x, w)) && WindowTitle(x, w) == title) out.push_back(w);
    return out;
}

class MessageWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(input.display, nullptr) << "needs an X server";
        ASSERT_TRUE(Titled(input.display, "Morvane", false).empty());
        std::string error;
        plugin = Plugin::Load(kPlugin, host, error);
        ASSERT_TRUE(plugin) << error;
    }

    // The chunk the plug-in gives, with one byte more, as a newer version
    // whose records grew would have saved it.
    std::vector<char> NewerChunk(bool preset) {
        void* data = nullptr;
        const VstIntPtr size = plugin->dispatch(effGetChunk, preset ? 1 : 0, 0, &data);
        EXPECT_EQ(size, preset ? 76 : 9728);
        std::vector<char> chunk(static_cast<std::size_t>(size) + 1, 0);
        if (data && size > 0) std::memcpy(chunk.data(), data, static_cast<std::size_t>(size));
        return chunk;
    }

    // Waits for the message window and presses its button.
    void CloseWithOk() {
        std::vector<Window> shown;
        ASSERT_TRUE(WaitFor([&] {
            shown = Titled(input.display, "Morvane", true);
            return !shown.empty();
        }));
        ASSERT_EQ(shown.size(), 1u);
        const Window dialog = shown.front();
        // The button: the dialog's 40 x 20 child.
        Window ok = 0;
        for (Window child : ChildWindows(input.display, dialog)) {
            const testsupport::Rect g = ServerGeometry(input.display, child);
            if (g.Width() == 40 && g.Height() == 20) ok = child;
        }
        ASSERT_NE(ok, 0u);
        ASSERT_TRUE(WaitFor([&] { return Viewable(input.display, ok); }));
        int x = 0, y = 0;
        ScreenCentre(input.display, ok, x, y);
        input.MoveTo(x, y);
        input.Click(1);
        EXPECT_TRUE(WaitFor([&] { return !Viewable(input.display, dialog); }));
    }

    Input input;
    Host host;
    std::unique_ptr<Plugin> plugin;
};

TEST_F(MessageWindow, NewerBankChunkShowsTheMessageAndOkClosesIt) {
    std::vector<char> chunk = NewerChunk(false);
    EXPECT_EQ(plugin->dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data()),
              1);
    CloseWithOk();

    // A second newer chunk (a program this time) brings back the same window.
    chunk = NewerChunk(true);
    EXPECT_EQ(plugin->dispatch(effSetChunk, 1, static_cast<VstIntPtr>(chunk.size()), chunk.data()),
              1);
    CloseWithOk();
    EXPECT_EQ(Titled(input.display, "Morvane", false).size(), 1u);

    // Unloading the plug-in takes its window away.
    plugin.reset();
    EXPECT_TRUE(Titled(input.display, "Morvane", false).empty());
}

TEST_F(MessageWindow, UnloadingWithTheMessageUpTakesItAway) {
    std::vector<char> chunk = NewerChunk(false);
    ASSERT_EQ(plugin->dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data()),
              1);
    ASSERT_TRUE(WaitFor([&] { return !Titled(input.display, "Morvane", true).empty(); }));
    plugin.reset();
    EXPECT_TRUE(Titled(input.display, "Morvane", false).empty());
}

}  // namespace
