// SPDX-License-Identifier: MIT
// Reading X logical font descriptions (XLFD names) as the server lists them,
// and picking a real bitmap font for a pattern.
//
// A server offers every scalable font, and every bitmap font on a font path
// entry without ":unscaled", at any pixel size a pattern asks for. Which of
// those answer a pattern depends on the font packages a desktop has, so the
// toolkit takes the bitmap instances only, where they exist, and its text
// keeps its size and shape whatever fonts are installed.
#pragma once

#include <X11/Xlib.h>

#include <string>

namespace vexa {
namespace gui {
namespace context {

// Field `index` of an XLFD name (1 foundry, 2 family, ..., 7 pixel size,
// 9 horizontal resolution, 12 average width, 13 and 14 the charset), or
// an empty string when the name has fewer fields.
std::string XlfdField(const char* name, int index);

// True for a name the server made up for a scaled instance: its average
// width is 0. Real bitmap fonts have their glyphs' average width there.
bool IsScaledInstance(const char* name);

// The bitmap font the server lists for `pattern`, by its full name, or an
// empty string when it lists none. Several may match (the same size from
// the 75 and 100 dpi sets): the one of the highest resolution wins, as a
// default font path lists the 100 dpi set first, then the first by name, so
// that the choice does not depend on the order of the font path.
std::string FindBitmapFont(Display* display, const char* pattern);

}  // namespace context
}  // namespace gui
}  // namespace vexa
