// SPDX-License-Identifier: MIT
// Gives the title logo's XPM data its one definition, in the images namespace, by including the
// file that scripts/make-logo generates.
#include "editor/images/text_logo.h"

namespace vexa {
namespace images {

// The generated file defines `const char* const text_logo[]`; scripts/make-logo
// writes it, so change the script rather than the file.
#include "editor/images/text_logo.xpm"

}  // namespace images
}  // namespace vexa
