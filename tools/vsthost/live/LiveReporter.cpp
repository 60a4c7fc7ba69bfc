// SPDX-License-Identifier: MIT
// The lines for connections, period changes, xruns and the process
// callback's notes.
#include "tools/vsthost/live/LiveReporter.h"

#include <iostream>
#include <string>

namespace vsthost {

// Connection lines and the period change go to standard output and are flushed before anything is
// written to standard error, so they come out first when both streams share a terminal.
void LiveReporter::print() {
    for (const std::string& line : client_.takeConnectionLines()) std::cout << line << "\n";
    // Zero means the period length has not changed since the last call; after several changes only
    // the latest length is printed.
    if (const std::uint32_t frames = process_.takeNewBlockSize()) {
        std::cout << "period: now " << frames << " frames\n";
    }
    std::cout.flush();
    LiveNote note;
    while (process_.notes().pop(note)) std::cerr << "morvane-host: " << describe(note) << "\n";
    // Notes the ring had no room for are not listed; only their count is printed.
    if (const std::uint64_t dropped = process_.notes().takeDropped()) {
        std::cerr << "morvane-host: " << dropped
                  << " more problems in the audio thread, not listed\n";
    }
    if (const std::uint64_t outside = process_.takeEventsOutsideBlocks()) {
        std::cerr << "morvane-host: the plug-in sent " << outside
                  << " events outside JACK's process callback; dropped\n";
    }
    const std::uint64_t xruns = client_.xruns();
    if (xruns != xruns_) {
        // xruns_ is the total already reported, so a total of 7 with 5 reported prints "2 xruns
        // ... (7 so far)", and a difference of 1 prints "xrun".
        const std::uint64_t now = xruns - xruns_;
        std::cerr << "morvane-host: " << (now == 1 ? std::string("xrun") : std::to_string(now) + " xruns")
                  << ": JACK missed a period (" << xruns << " so far)\n";
        xruns_ = xruns;
    }
    std::cerr.flush();
}

}  // namespace vsthost
