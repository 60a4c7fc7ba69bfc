// SPDX-License-Identifier: MIT
// A loadable module with the toolkit inside, for the X error scope's unload
// test: it runs the caller's function inside one of its scopes.
#include "toolkit/gui/SXErrorScope.h"

extern "C" __attribute__((visibility("default"))) void InScope(void (*inside)(void*), void* data) {
    vexa::gui::SXErrorScope scope;
    inside(data);
}
