// SPDX-License-Identifier: MIT
// Building the XLFD pattern for a size, weight and slant, and loading the
// real bitmap font it names (a scaled one only where no bitmap exists).
#include "toolkit/gui/context/SDrawFont.h"

#include <string>

#include "toolkit/globals.h"
#include "toolkit/gui/SXErrorScope.h"
#include "toolkit/gui/context/SFontNames.h"

namespace vexa {
namespace gui {
namespace context {

namespace {
const char* const kTail = "-*-*-*-*-*-iso8859-1";
const char* const kLastResort = "-adobe-helvetica-bold-r-normal--34-*-*-*-*-*-iso8859-1";

// Loads a font by name. A name the server does not know raises an X error,
// which the process-wide default handler would answer by ending the host,
// so the load runs under the toolkit's reporting handler; the font then has
// neither record nor id, and text with it draws nothing.
void Load(Display* display, const char* name, Font& id, XFontStruct*& record) {
    SXErrorScope scope(display);
    id = XLoadFont(display, name);
    record = XQueryFont(display, id);
    XSync(display, False);
    if (!record) id = 0;
}

// The pattern's bitmap font where the server has one; otherwise whatever the
// server makes of the pattern, a font scaled to the size it names.
void LoadPreferringBitmap(Display* display, const char* pattern, Font& id, XFontStruct*& record) {
    const std::string bitmap = FindBitmapFont(display, pattern);
    Load(display, bitmap.empty() ? pattern : bitmap.c_str(), id, record);
}

// Loads a name the server may not know without an X error (XLoadQueryFont
// answers with no record instead); false, leaving the font alone, if not.
bool LoadIfKnown(Display* display, const char* name, Font& id, XFontStruct*& record) {
    XFontStruct* found = XLoadQueryFont(display, name);
    if (!found) return false;
    record = found;
    id = found->fid;
    return true;
}

// The pattern of the size search below.
void SearchPattern(data::datastring<32, char>& name, bool bold, int pixels) {
    name.Clear(false);
    name.Append(bold ? "-adobe-helvetica-bold" : "-adobe-helvetica-medium");
    name.Append("-r-normal--").Append(32, "%d", pixels).Append(kTail);
}
}  // namespace

SDrawFont::SDrawFont(bool) {
    Display* display = CurrentDisplay();
    if (!display) return;
    fontId = XGContextFromGC(DefaultGC(display, DefaultScreen(display)));
    record = XQueryFont(display, fontId);
    // The id names the default GC, not a font we loaded: it is not ours to
    // unload.
    loaded = false;
}

SDrawFont::SDrawFont(int requested, bool isBold, bool isItalic, bool, const char* family)
    : size(requested), bold(isBold), italic(isItalic) {
    Display* display = CurrentDisplay();
    const int n = requested + (requested >> 2);
    if (family) {
        name.Append("-").Append(family).Append("-").Append(bold ? "bold-" : "medium-");
        name.Append(italic ? "i-" : "r-").Append(bold ? "bold" : "normal").Append("--");
        name.Append(32, "%d", n).Append(kTail);
        LoadNamed(display);
        return;
    }
    if (n <= 7) {
        name.Append("-misc-fixed-medium-r-*--").Append(32, "%d", n).Append(kTail);
        LoadNamed(display);
        return;
    }
    if (n <= 12) {
        name.Append(bold ? "-adobe-helvetica-bold" : "-adobe-helvetica-medium");
        name.Append(italic ? "-o-*--" : "-r-*--").Append(32, "%d", n).Append(kTail);
        LoadNamed(display);
        return;
    }
    // Larger sizes are searched from a little above down to 13 for a real
    // bitmap font, so that a server without the exact size still gives a
    // near one. Only bitmaps count: a server with scalable fonts would
    // otherwise answer the first size tried, 4 pixels too large.
    for (int m = n + 4; m >= 13; --m) {
        SearchPattern(name, bold, m);
        if (!display) continue;
        const std::string bitmap = FindBitmapFont(display, name.Data());
        if (!bitmap.empty() && LoadIfKnown(display, bitmap.c_str(), fontId, record)) return;
    }
    if (!display) return;
    // No bitmap at any size of the search: a scalable font at exactly the
    // size wanted, where the server has one.
    SearchPattern(name, bold, n);
    if (LoadIfKnown(display, name.Data(), fontId, record)) return;
    LoadPreferringBitmap(display, kLastResort, fontId, record);
}

SDrawFont::SDrawFont(int requested, int, int, int, bool isBold, bool isItalic, unsigned char,
                     unsigned char, unsigned char, unsigned char, unsigned char, unsigned char,
                     unsigned char, char* family)
    : size(requested), bold(isBold), italic(isItalic) {
    { SDrawFont probe(requested + requested / 4, isBold, isItalic, false, family); }
    if (family) name.Append(family);
}

SDrawFont::~SDrawFont() {
    Display* display = CurrentDisplay();
    if (!display) return;
    if (fontId && loaded) XUnloadFont(display, fontId);
    if (record) XFreeFontInfo(nullptr, record, 1);
    fontId = 0;
    record = nullptr;
}

void SDrawFont::LoadNamed(Display* display) {
    if (!display) return;
    LoadPreferringBitmap(display, name.Data(), fontId, record);
}

}  // namespace context
}  // namespace gui
}  // namespace vexa
