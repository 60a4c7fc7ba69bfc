#include "toolkit/gui/widgets/SInfo.h"

#include <cstdio>

namespace vexa {
namespace gui {

// Stand-in until the message window exists: the message goes to standard
// error as one block, headed by its title.
void SInfo(const char* text, const char* title) {
    std::fprintf(stderr, "%s: %s\n", title ? title : "", text ? text : "");
}

}  // namespace gui
}  // namespace vexa
