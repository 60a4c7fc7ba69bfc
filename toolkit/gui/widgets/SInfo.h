// SPDX-License-Identifier: MIT
// Shows a message to the user, titled `title`, and returns at once; the
// message stays until the user dismisses it.
#pragma once

namespace vexa {
namespace gui {

class SMessageDialog;

// Every call shows its text in the same window: one message dialog, made on
// first use and kept until the plug-in is unloaded. Without a display
// nothing is shown.
void SInfo(const char* text, const char* title);

// That window; null until SInfo first showed something.
SMessageDialog* SInfoDialog();

}  // namespace gui
}  // namespace vexa
