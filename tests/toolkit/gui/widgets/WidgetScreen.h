// SPDX-License-Identifier: MIT
// What the label, button and image-label tests share: a host window on the
// test server, real input through XTest, an instance record, a small font,
// pixel read-back from a widget's window and a press/release that waits
// until the dispatch has handled each half.
#pragma once

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <vector>

#include "tests/toolkit/support/Input.h"
#include "tests/toolkit/support/Recorder.h"
#include "tests/toolkit/support/Wait.h"
#include "toolkit/globals.h"
#include "toolkit/gui/SEventDelivery.h"
#include "toolkit/gui/SGlobals.h"
#include "toolkit/gui/context/SColour.h"
#include "toolkit/gui/context/SDrawFont.h"
#include "toolkit/gui/context/SInput.h"

namespace testsupport {

class WidgetScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(dps, nullptr);
        ASSERT_NE(input.display, nullptr);
        ASSERT_NE(font.record, nullptr);
        XSetInputFocus(dps, PointerRoot, RevertToPointerRoot, CurrentTime);
        input.MoveTo(390, 290);  // inside the host, away from every widget
        XSync(dps, False);
    }

    // Maps the widget and waits until the server has it on screen.
    void ShowOnScreen(vexa::gui::SControl& c) {
        {
            vexa::gui::delivery::Hold hold;
            c.Show();
        }
        XSync(dps, False);
        ASSERT_TRUE(WaitFor([&] {
            XWindowAttributes a{};
            return XGetWindowAttributes(input.display, c.window, &a) && a.map_state == IsViewable;
        }));
    }

    // The pixel at (x, y) of the window as the server shows it.
    unsigned long PixelAt(Window w, int x, int y) {
        XSync(dps, False);
        XImage* image = XGetImage(input.display, w, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return ~0UL;
        unsigned long p = XGetPixel(image, 0, 0) & 0xffffff;
        XDestroyImage(image);
        return p;
    }

    // Every pixel of the top-left w x h of a drawable, row by row.
    std::vector<unsigned long> Pixels(Drawable d, int w, int h) {
        XSync(dps, False);
        std::vector<unsigned long> out;
        XImage* image = XGetImage(input.display, d, 0, 0, static_cast<unsigned>(w),
                                  static_cast<unsigned>(h), AllPlanes, ZPixmap);
        if (!image) return out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.push_back(XGetPixel(image, x, y) & 0xffffff);
        XDestroyImage(image);
        return out;
    }

    // Whether the server still has the pixmap, once our own connection's
    // requests are through.
    bool PixmapExists(Pixmap p) {
        XSync(dps, False);
        XSync(input.display, False);
        // Quietly, and under the dispatch lock: a scope of the delivery
        // thread cannot put back the handler it found over ours meanwhile.
        vexa::gui::SXErrorScope quiet(input.display, vexa::gui::SXErrorScope::kQuiet);
        Window root;
        int x, y;
        unsigned w, h, border, depth;
        return XGetGeometry(input.display, p, &root, &x, &y, &w, &h, &border, &depth) != 0;
    }

    // Reads `read` while no event is being dispatched.
    template <class Read>
    auto Settled(Read read) {
        vexa::gui::delivery::Hold hold;
        return read();
    }

    // Presses and releases X button `button` (1 left, 2 middle, 3 right)
    // where the pointer is, each half handled by the control's dispatch
    // before the next begins.
    void Press(vexa::gui::SControl& c, unsigned button) {
        using namespace vexa::gui::context;
        const int down = button == 1 ? kLeftDown : button == 2 ? kMiddleDown : kRightDown;
        input.Button(button, true);
        ASSERT_TRUE(WaitFor([&] { return Settled([&] { return c.input->state[down]; }); }));
        input.Button(button, false);
        ASSERT_TRUE(WaitFor([&] {
            return Settled([&] { return c.input->state[kReleased] && !c.input->state[down]; });
        }));
    }

    // Left, right and middle presses on `c` (pointer already over it) each
    // reach the listener as one command event from `c`: 1, 3, 2.
    void ExpectPressEvents(vexa::gui::SControl& c) {
        Press(c, 1);
        Press(c, 3);
        Press(c, 2);
        EXPECT_EQ(Commands(), (std::vector<int>{1, 3, 2}));
        for (const vexa::gui::SEvent& e : listener.Events()) EXPECT_EQ(e.source, &c);
    }

    // The second values of the command events the listener got.
    std::vector<int> Commands() {
        std::vector<int> out;
        for (const vexa::gui::SEvent& e : listener.Events()) {
            EXPECT_EQ(e.type, vexa::gui::kEventCommand);
            EXPECT_EQ(e.value1, 1);
            out.push_back(e.value2);
        }
        return out;
    }

    HostWindow host;
    Input input;
    SGlobals globals;
    Recorder listener;
    vexa::gui::context::SDrawFont font{8, false, false, false, nullptr};
    unsigned ids = 100;
};

}  // namespace testsupport
