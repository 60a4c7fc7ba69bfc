// SPDX-License-Identifier: MIT
// The definitions of the process-wide state, in the order they must be built and torn down: our own
// X connection first, then the system record, then the shared GUI data with its colour table.
#include "toolkit/globals.h"

#include <cstdio>
#include <cstdlib>

#include "toolkit/gui/SStaticData.h"
#include "toolkit/system/SSystemData.h"

// The definitions below are initialised top to bottom when the shared object
// loads and destroyed bottom to top when it unloads: the shared GUI data
// goes first, then the system record, and our X connection closes last.

Display* dps = nullptr;
Display* dp = nullptr;

namespace {

class OwnDisplay {
public:
    OwnDisplay() {
        // The toolkit uses Xlib from the host's threads and its own; thread
        // support must be on before the first connection is opened.
        XInitThreads();
        const char* name = std::getenv("DISPLAY");
        dps = XOpenDisplay(name ? name : ":0.0");
        if (dps)
            XFlush(dps);
        else
            std::fputs("Error: XOpenDisplay failed.\n", stderr);
    }
    ~OwnDisplay() {
        if (dps) XCloseDisplay(dps);
        dps = nullptr;
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;
};

OwnDisplay ownDisplay;

}  // namespace

vexa::system::SSystemData sd;

namespace {
const bool systemDataFilled = [] {
    sd.getOSInfos();
    sd.getCPUInfos();
    sd.getDisplayInfos();
    return true;
}();
}  // namespace

SStaticData statdata;

namespace {
const bool coloursAdded = [] {
    statdata.AddColours();
    return true;
}();
}  // namespace

void AdoptHostDisplay(intptr_t value) {
#if defined(__i386__)
    if (!dp) dp = reinterpret_cast<Display*>(value);
#else
    (void)value;
#endif
}
