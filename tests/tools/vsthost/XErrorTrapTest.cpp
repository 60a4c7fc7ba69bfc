// SPDX-License-Identifier: MIT
// The host's X error handler stays in place while a plug-in sharing its
// display swaps Xlib's process-wide handler: errors the host waits for are
// caught, and no error ends the process.
#include <gtest/gtest.h>

#include <X11/Xatom.h>

#include "tests/tools/vsthost/EditorTestSupport.h"
#include "tools/vsthost/XErrorTrap.h"

namespace {

using testing_support::TestDisplay;
using vsthost::installXErrorHandler;
using vsthost::XErrorTrap;

int pluginErrors = 0;

// What a plug-in's toolkit installs around its own X calls.
int pluginHandler(Display*, XErrorEvent*) {
    ++pluginErrors;
    return 0;
}

// A request on a window that is gone: it fails with BadWindow.
void askGoneWindow(Display* display, Window gone) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display, gone, XA_WM_NAME, 0, 1, False, AnyPropertyType, &type, &format,
                       &items, &after, &data);
    if (data != nullptr) XFree(data);
}

TEST(XErrorTrapTest, APluginPuttingBackTheHandlerItFoundPutsBackTheHosts) {
    TestDisplay screen;
    ASSERT_NE(screen.display, nullptr);
    const Window gone =
        XCreateSimpleWindow(screen.display, DefaultRootWindow(screen.display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(screen.display, gone);
    XSync(screen.display, False);

    installXErrorHandler();
    // The plug-in's thread takes the handler; the host's thread begins to
    // wait for an error meanwhile; the plug-in puts back what it found.
    const XErrorHandler found = XSetErrorHandler(pluginHandler);
    {
        XErrorTrap trap(screen.display);
        XSetErrorHandler(found);
        askGoneWindow(screen.display, gone);
        EXPECT_TRUE(trap.failed());
    }
    EXPECT_EQ(pluginErrors, 0);

    // Outside a trap, an error is reported and the host goes on.
    askGoneWindow(screen.display, gone);
    XSync(screen.display, False);
    XErrorTrap trap(screen.display);
    EXPECT_FALSE(trap.failed());
}

}  // namespace
