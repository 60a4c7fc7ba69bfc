// SPDX-License-Identifier: MIT
// The brush's destructor, kept here so that the header need not know
// SDrawBitmap: a brush owns its stipple and deletes it.
#include "toolkit/gui/context/SDrawBrush.h"

#include "toolkit/gui/context/SDrawBitmap.h"

namespace vexa {
namespace gui {
namespace context {

SDrawBrush::~SDrawBrush() {
    delete stipple;
}

}  // namespace context
}  // namespace gui
}  // namespace vexa
