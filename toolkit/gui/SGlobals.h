// SPDX-License-Identifier: MIT
// Per-instance record handed to every control of one instance's editor.
//
// Holds the id counter, the effect name and directory texts, the host window
// and cursor of the open editor, the lock, and the generator that makes the
// names of the editor's windows unique.
#pragma once

#include <atomic>
#include <cstdint>

#include <X11/Xlib.h>

#include "toolkit/data/datastring.h"
#include "toolkit/math/random/SRandomMarsaglia.h"
#include "toolkit/threading/SMutex.h"

namespace vexa {
namespace gui {
class SCursor;
}
}  // namespace vexa

class SGlobals {
public:
    // Seeds the generator from the time-stamp counter, read after a short
    // sleep so that instances made back to back still differ.
    SGlobals();
    SGlobals(const SGlobals&) = delete;
    SGlobals& operator=(const SGlobals&) = delete;

    // Sets effectName to the file name (with its extension) and directory
    // to the directory of the path text `binaryPath` points at; nothing
    // while it is null.
    void SetBinaryData();

    // Seeds the generator whose numbers make window names unique. Done with
    // the time-stamp counter at construction.
    void SeedNames(unsigned seed);

    std::atomic<int32_t> counter{0};
    vexa::data::datastring<32, char> effectName;
    vexa::data::datastring<32, char> directory;
    void* reserved = nullptr;
    // The plug-in file's path text, for SetBinaryData.
    void* binaryPath = nullptr;
    // The host window the editor is open in; 0 while closed.
    Window parentWindow = 0;
    void* reserved2 = nullptr;
    // The editor's cursor while it is open; not owned here.
    vexa::gui::SCursor* cursor = nullptr;
    vexa::threading::SMutexOS lock;
    vexa::math::random::generator::SRandomMarsaglia random;
};
