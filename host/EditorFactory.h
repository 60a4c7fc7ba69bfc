// SPDX-License-Identifier: MIT
// How the shell gets its editor without knowing what the editor is: the
// floors above the shell define a factory and hand it to the plug-in's
// constructor. The factory also reports the host the editor identified, so
// the shell is told the host rather than asking its editor.
#pragma once

#include "host/AEffEditor.h"

class SGlobals;
class SPlugin;

struct MadeEditor {
    // Null when there is no memory for one; the plug-in then has no editor.
    AEffEditor* editor = nullptr;
    // A HostType value.
    int hostType = 0;
};

// Called once, from the shell's constructor. A factory that refuses the host
// says so through loadError, as a construction does.
using EditorFactory = MadeEditor (*)(SPlugin* plugin, SGlobals* globals, int& loadError);
