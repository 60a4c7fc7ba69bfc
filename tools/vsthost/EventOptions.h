// SPDX-License-Identifier: MIT
// The options that process and editor share about the MIDI exchanged with
// the plug-in: the byteSize of the events the host sends (--byte-size) and
// whether an event the plug-in sends out of order or out of block is an
// error (--strict); and how the counts of such events end a summary line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/vst/aeffect.h"
#include "tools/vsthost/BlockSchedule.h"

namespace vsthost::cli {

struct EventOptions {
    VstInt32 byteSize = kWholeMidiEventByteSize;
    bool strict = false;
};

enum class EventOption {
    NotOne,   // arguments[i] is none of these options; nothing was touched
    Taken,    // it was, and went into the options
    Invalid,  // it was, with a value missing or wrong: see `problem`
};

// For an option loop: takes arguments[i], and its value (moving i on), if
// it is one of these options.
EventOption takeEventOption(const std::vector<std::string>& arguments, std::size_t& i,
                            EventOptions& options, std::string& problem);

// ", out of order: N, out of block: M", each part only when its count is
// not 0: nothing at all for a plug-in that behaves.
std::string refusedSummary(std::uint64_t outOfOrder, std::uint64_t outOfBlock);

}  // namespace vsthost::cli
