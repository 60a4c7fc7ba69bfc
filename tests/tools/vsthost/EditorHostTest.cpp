// SPDX-License-Identifier: MIT
// The editor host's answers: size requests and parameter changes are kept
// for the GUI thread and wake it; everything else is the plain host's.
#include <gtest/gtest.h>

#include <poll.h>

#include "tools/vsthost/EditorHost.h"
#include "tools/vsthost/EditorSession.h"

namespace {

using vsthost::EditorHost;

VstIntPtr call(EditorHost& host, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
               void* ptr = nullptr, float opt = 0.0f) {
    // Unused arguments default to zero and a null pointer; the effect pointer is always null here.
    return host.callback(nullptr, opcode, index, value, ptr, opt);
}

bool woken(const EditorHost& host) {
    // A zero timeout checks for a pending wakeup without blocking; draining afterwards lets the
    // next check start clear.
    pollfd fd{host.wakeup().fd(), POLLIN, 0};
    const bool ready = poll(&fd, 1, 0) == 1;
    host.wakeup().drain();
    return ready;
}

TEST(EditorHostTest, KeepsTheLastSizeRequestAndWakesTheGuiThread) {
    EditorHost host;
    EXPECT_FALSE(woken(host));
    EXPECT_EQ(call(host, audioMasterSizeWindow, 300, 200), 1);
    // Both requests are accepted, but only the last is kept, and taking it leaves nothing behind.
    EXPECT_EQ(call(host, audioMasterSizeWindow, 320, 180), 1);
    EXPECT_TRUE(woken(host));
    EXPECT_EQ(host.takeSizeRequest(), std::make_pair(320, 180));
    EXPECT_EQ(host.takeSizeRequest(), std::nullopt);
}

TEST(EditorHostTest, RefusesSizesNoWindowCanHave) {
    EditorHost host;
    for (const auto& [width, height] : {std::pair<VstInt32, VstIntPtr>{0, 100}, {100, 0},
                                        {-5, 100}, {100, -5}, {8193, 100}, {100, 8193}}) {
        EXPECT_EQ(call(host, audioMasterSizeWindow, width, height), 0) << width << "x" << height;
    }
    EXPECT_EQ(host.takeSizeRequest(), std::nullopt);
    EXPECT_FALSE(woken(host));
}

TEST(EditorHostTest, KeepsEveryParameterChangeInOrder) {
    EditorHost host;
    // The parameter index arrives in index and its value in opt.
    call(host, audioMasterAutomate, 3, 0, nullptr, 1.0f);
    call(host, audioMasterAutomate, 9, 0, nullptr, 0.25f);
    EXPECT_TRUE(woken(host));
    const std::vector<vsthost::Automation> changes = host.takeAutomation();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].index, 3);
    EXPECT_EQ(changes[0].value, 1.0f);
    EXPECT_EQ(changes[1].index, 9);
    EXPECT_EQ(changes[1].value, 0.25f);
    // Taking empties the queue, so a second take finds nothing.
    EXPECT_TRUE(host.takeAutomation().empty());
}

TEST(EditorHostTest, SaysItCanSizeWindowsAndLogsNothing) {
    EditorHost host;
    std::string capability = "sizeWindow";
    // These calls are answered by the editor host, and the log stays empty.
    EXPECT_EQ(call(host, audioMasterCanDo, 0, 0, capability.data()), 1);
    EXPECT_EQ(call(host, audioMasterVersion), 2400);
    EXPECT_EQ(host.log().size(), 0u);
}

TEST(EditorSessionTextTest, AutomationLineNamesIndexValueAndDisplay) {
    // The value prints in its shortest form (1, 0.5, 0.125), and a non-empty label follows the
    // display text after a space.
    EXPECT_EQ(vsthost::EditorSession::formatAutomation(3, 1.0f, "Invert", "Inverted", ""),
              "automate 3 \"Invert\" 1 \"Inverted\"");
    EXPECT_EQ(vsthost::EditorSession::formatAutomation(0, 0.5f, "Gain", "-6.0", "dB"),
              "automate 0 \"Gain\" 0.5 \"-6.0 dB\"");
    EXPECT_EQ(vsthost::EditorSession::formatAutomation(-1, 0.125f, "", "", ""),
              "automate -1 \"\" 0.125 \"\"");
}

}  // namespace
