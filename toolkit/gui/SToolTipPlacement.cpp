// SPDX-License-Identifier: MIT
// Placing a tooltip: its window is the text box plus margins, set 3 pixels
// off the control on the side asked for and flipped to the other side when
// it would cross that edge of the screen.
#include "toolkit/gui/SToolTipPlacement.h"

namespace vexa {
namespace gui {

Point PlaceTooltip(int mode, int w, int h, int textW, int textH, const Point& origin,
                   const Rectangle& screen, const Point& offset, const Point& flippedOffset,
                   bool& flipped) {
    const int TW = textW + 48;
    const int TH = textH + 16;
    flipped = false;
    auto at = [&](int x, int y) {
        const Point& moved = flipped ? flippedOffset : offset;
        return Point(origin.x + x + moved.x, origin.y + y + moved.y);
    };
    Point p;
    switch (mode) {
        case 0:
            p = at((w - TW) >> 1, -TH - 3);
            if (p.y < screen.top) {
                flipped = true;
                p = at((w - TW) >> 1, h + 3);
            }
            break;
        case 1:
            p = at(w + 3, (h - TH) >> 1);
            if (p.x + textW > screen.right) {
                flipped = true;
                p = at(-TW - 3, (h - TH) >> 1);
            }
            break;
        case 2:
            p = at((w - TW) >> 1, h + 3);
            if (p.y + textH > screen.bottom) {
                flipped = true;
                p = at((w - TW) >> 1, -TH - 3);
            }
            break;
        case 3:
            p = at(-TW - 3, (h - TH) >> 1);
            if (p.x < screen.left) {
                flipped = true;
                p = at(w + 3, (h - TH) >> 1);
            }
            break;
        default:
            p = at(0, 0);
            break;
    }
    return p;
}

}  // namespace gui
}  // namespace vexa
