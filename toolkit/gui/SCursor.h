// SPDX-License-Identifier: MIT
// X cursors: the invisible cursor, font cursors, the editor's arrow and
// cursors from two bitmaps.
#pragma once

#include <X11/Xlib.h>

namespace vexa {
namespace gui {
namespace context {
class SDrawBitmap;
}

class SCursor {
public:
    SCursor() = default;
    // Type 0 invisible, 2 hand, 3 watch, anything else the left pointer;
    // defined on `window` when made.
    SCursor(unsigned type, int window);
    virtual ~SCursor();
    SCursor(const SCursor&) = delete;
    SCursor& operator=(const SCursor&) = delete;

    virtual void Set();
    virtual void Free();

    // The editor's 24 x 24 arrow with an orange fill; not defined anywhere.
    void CreateDefault();
    // A black cursor from two one-bit bitmaps (image and mask, the hot spot
    // inside them); deletes both. Bitmaps of another depth make no cursor.
    void Create(context::SDrawBitmap* image, context::SDrawBitmap* mask, int hotX, int hotY);

    unsigned type = 0;
    Window window = 0;
    int blank = 0;
    Cursor cursor = 0;
};

// The left pointer on the root window; remembers whether it is set.
class SCursorDefault : public SCursor {
public:
    SCursorDefault();
    void Set() override;
    void Free() override;

    bool active = false;
};

}  // namespace gui
}  // namespace vexa
