// SPDX-License-Identifier: MIT
// Reading a window's "_XEventProc" address under an X error trap (the window may be gone), in
// one or two 32-bit items by word size, and calling that function with the event.
#include "tools/vsthost/EventForwarder.h"

#include <cstdint>
#include <cstring>

#include "tools/vsthost/XErrorTrap.h"

namespace vsthost {

namespace {

constexpr long kItemsPerAddress = sizeof(void*) == 8 ? 2 : 1;

}  // namespace

XEventProc findEventProc(Display* display, Window window) {
    if (window == 0) return nullptr;
    const Atom atom = XInternAtom(display, "_XEventProc", True);
    if (atom == None) return nullptr;  // nobody on this server ever named one
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    int status;
    bool failed;
    {
        XErrorTrap trap(display);
        status = XGetWindowProperty(display, window, atom, 0, kItemsPerAddress, False,
                                    AnyPropertyType, &type, &format, &items, &after, &data);
        failed = trap.failed();
    }
    std::uintptr_t address = 0;
    if (status == Success && !failed && data != nullptr && format == 32 &&
        items == static_cast<unsigned long>(kItemsPerAddress)) {
        // Xlib hands format-32 items back as longs, 32 bits used in each.
        const long* words = reinterpret_cast<const long*>(data);
        address = static_cast<std::uintptr_t>(static_cast<unsigned long>(words[0]) & 0xFFFFFFFFul);
        if (kItemsPerAddress == 2) {
            const std::uint64_t high = static_cast<unsigned long>(words[1]) & 0xFFFFFFFFul;
            address |= static_cast<std::uintptr_t>(high << 16 << 16);
        }
    }
    if (data != nullptr) XFree(data);
    if (address == 0) return nullptr;
    XEventProc proc;
    std::memcpy(&proc, &address, sizeof proc);
    return proc;
}

bool forwardEvent(Display* display, XEvent& event) {
    const XEventProc proc = findEventProc(display, event.xany.window);
    if (proc == nullptr) return false;
    proc(&event);
    return true;
}

}  // namespace vsthost
