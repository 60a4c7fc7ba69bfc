// SPDX-License-Identifier: MIT
// Reading back what a window shows, children included, as RGB pixels.
#pragma once

#include <X11/Xlib.h>

#include "tools/vsthost/PngWriter.h"

namespace vsthost {

// The window must be mapped and lie on the screen. False when the server
// refuses (an unmapped window, one partly off the screen) or the visual is
// not a true-colour one.
bool captureWindow(Display* display, Window window, RgbImage& image);

}  // namespace vsthost
