// SPDX-License-Identifier: MIT
// The layout a message dialog must have for a text block of W x H pixels.
#pragma once

#include <gtest/gtest.h>

#include "tests/toolkit/support/ServerView.h"
#include "toolkit/globals.h"
#include "toolkit/gui/widgets/SButton.h"
#include "toolkit/gui/widgets/SLabel.h"
#include "toolkit/gui/widgets/SMessageDialog.h"

namespace testsupport {

// A message dialog sized for a text block W x H: the labels 10 pixels in
// from the sides, the button centred 10 below the message label and 20
// above the bottom; the server agrees with the recorded geometry.
inline void ExpectMessageLayout(Display* x, vexa::gui::SMessageDialog& d, int W, int H) {
    EXPECT_EQ(d.rect.Width(), W + 64);
    EXPECT_EQ(d.rect.Height(), H + 128);
    EXPECT_EQ(d.titleLabel->rect, Rect(10, 10, 10 + W + 44, 30));
    EXPECT_EQ(d.messageLabel->rect, Rect(10, 40, 10 + W + 44, 40 + H + 38));
    const int buttonX = ((W + 64) >> 1) - 20;
    EXPECT_EQ(d.button->rect, Rect(buttonX, H + 88, buttonX + 40, H + 108));
    XSync(dps, False);
    XSync(x, False);
    EXPECT_EQ(ServerGeometry(x, d.window).Width(), W + 64);
    EXPECT_EQ(ServerGeometry(x, d.window).Height(), H + 128);
    EXPECT_EQ(ServerGeometry(x, d.button->window), d.button->rect);
    EXPECT_EQ(ServerGeometry(x, d.messageLabel->window), d.messageLabel->rect);
}

}  // namespace testsupport
