// SPDX-License-Identifier: MIT
// Where the event dispatch puts a control's tooltip when the pointer enters
// the control: beside it on the side the record asks for, or on the
// opposite side when that would leave the screen.
#pragma once

#include "toolkit/math/geom/XConversions.h"

namespace vexa {
namespace gui {

// Where a tip of text box textW x textH goes for a control of w x h whose
// window origin lies at `origin` on the root window: above (mode 0), right
// (1), below (2) or left (3), flipped to the other side when it would leave
// `screen`; `flipped` tells whether it was. The record's offset (its flipped
// offset for a flipped tip) is added last.
Point PlaceTooltip(int mode, int w, int h, int textW, int textH, const Point& origin,
                   const Rectangle& screen, const Point& offset, const Point& flippedOffset,
                   bool& flipped);

}  // namespace gui
}  // namespace vexa
