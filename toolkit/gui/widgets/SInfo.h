// Shows a message to the user, titled `title`, and returns at once; the
// message stays until the user dismisses it.
#pragma once

namespace vexa {
namespace gui {

void SInfo(const char* text, const char* title);

}  // namespace gui
}  // namespace vexa
