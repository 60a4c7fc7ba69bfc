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
