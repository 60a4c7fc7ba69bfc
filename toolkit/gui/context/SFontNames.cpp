// SPDX-License-Identifier: MIT
// XLFD fields and the choice of a bitmap font among the names a server lists.
#include "toolkit/gui/context/SFontNames.h"

#include <cstdlib>
#include <cstring>

namespace vexa {
namespace gui {
namespace context {

namespace {
// Enough for the bitmap sizes of one pattern, which a server lists twice
// when a directory is on its font path scaled and unscaled.
constexpr int kMostListed = 256;
}  // namespace

std::string XlfdField(const char* name, int index) {
    if (!name || index < 1) return std::string();
    const char* at = name;
    for (int field = 0; field < index; ++field) {
        at = std::strchr(at, '-');
        if (!at) return std::string();
        ++at;
    }
    const char* end = std::strchr(at, '-');
    return end ? std::string(at, end) : std::string(at);
}

bool IsScaledInstance(const char* name) {
    return XlfdField(name, 12) == "0";
}

std::string FindBitmapFont(Display* display, const char* pattern) {
    if (!display || !pattern) return std::string();
    int count = 0;
    char** names = XListFonts(display, pattern, kMostListed, &count);
    std::string best;
    long bestResolution = -1;
    for (int i = 0; i < count; ++i) {
        const char* name = names[i];
        // An alias or a name the server could not describe tells us nothing
        // about the glyphs behind it.
        if (XlfdField(name, 12).empty() || IsScaledInstance(name)) continue;
        const long resolution = std::strtol(XlfdField(name, 9).c_str(), nullptr, 10);
        if (resolution > bestResolution ||
            (resolution == bestResolution && std::strcmp(name, best.c_str()) < 0)) {
            best = name;
            bestResolution = resolution;
        }
    }
    if (names) XFreeFontNames(names);
    return best;
}

}  // namespace context
}  // namespace gui
}  // namespace vexa
