// SPDX-License-Identifier: MIT
// An X core font chosen by size, weight and slant: the XLFD name is built
// by fixed rules, the font loaded once and its record kept for measuring.
// Without a record every text operation with the font draws nothing.
#pragma once

#include <X11/Xlib.h>

#include "toolkit/data/datastring.h"

namespace vexa {
namespace gui {
namespace context {

class SDrawFont {
public:
    // The font of the default screen's default GC, at nominal size 10.
    explicit SDrawFont(bool);
    // `family` is an XLFD foundry-family pair such as "adobe-helvetica", or
    // null for the built-in choice of helvetica and misc-fixed.
    SDrawFont(int size, bool bold, bool italic, bool, const char* family);
    // Keeps only the description of a platform font; loads nothing.
    SDrawFont(int size, int, int, int, bool bold, bool italic, unsigned char, unsigned char,
              unsigned char, unsigned char, unsigned char, unsigned char, unsigned char, char* family);
    ~SDrawFont();
    SDrawFont(const SDrawFont&) = delete;
    SDrawFont& operator=(const SDrawFont&) = delete;

    int Ascent() const { return record ? record->ascent : 0; }
    int Descent() const { return record ? record->descent : 0; }

    int size = 10;
    data::datastring<32, char> name;
    bool bold = false;
    bool italic = false;
    Font fontId = 0;
    XFontStruct* record = nullptr;

private:
    // False for the default font, whose id belongs to the default GC.
    bool loaded = true;
    void LoadNamed(Display* display);
};

}  // namespace context
}  // namespace gui
}  // namespace vexa
