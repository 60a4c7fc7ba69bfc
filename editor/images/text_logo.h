// SPDX-License-Identifier: MIT
// The title logo that the control panel shows at its top: a 270 x 30 XPM
// image with 263 colours, two characters a pixel, drawn by scripts/make-logo.
#pragma once

namespace vexa {
namespace images {

// XPM data: the header "270 30 263 2", 263 colour lines, 30 pixel rows. Xpm
// takes it as char**; it is never written to.
extern const char* const text_logo[];

}  // namespace images
}  // namespace vexa
