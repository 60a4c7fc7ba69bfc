#include "editor/images/text_logo.h"

namespace vexa {
namespace images {

// The generated file defines `const char* const text_logo[]`; scripts/make-logo
// writes it, so change the script rather than the file.
#include "editor/images/text_logo.xpm"

}  // namespace images
}  // namespace vexa
