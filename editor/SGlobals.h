// Per-instance record handed to every control of one instance's editor.
//
// Holds the id counter, the effect name and directory texts, the host window
// and cursor of the open editor, and the lock; the random-name generator
// comes with the editor's window naming.
#pragma once

#include <atomic>
#include <cstdint>

#include <X11/Xlib.h>

#include "toolkit/data/datastring.h"
#include "toolkit/threading/SMutex.h"

namespace vexa {
namespace gui {
class SCursor;
}
}  // namespace vexa

class SGlobals {
public:
    SGlobals() = default;
    SGlobals(const SGlobals&) = delete;
    SGlobals& operator=(const SGlobals&) = delete;

    std::atomic<int32_t> counter{0};
    vexa::data::datastring<32, char> effectName;
    vexa::data::datastring<32, char> directory;
    void* reserved = nullptr;
    // Locates the plug-in file's path, for SetBinaryData.
    void* binaryPath = nullptr;
    // The host window the editor is open in; 0 while closed.
    Window parentWindow = 0;
    void* reserved2 = nullptr;
    // The editor's cursor while it is open; not owned here.
    vexa::gui::SCursor* cursor = nullptr;
    vexa::threading::SMutexOS lock;
};
