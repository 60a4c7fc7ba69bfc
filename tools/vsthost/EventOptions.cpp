// SPDX-License-Identifier: MIT
// Taking --strict and --byte-size (24 or 32 only) from a command line, and the summary text of
// the refused-event counts.
#include "tools/vsthost/EventOptions.h"

#include "tools/vsthost/ArgumentText.h"

namespace vsthost::cli {

// --strict takes no value. --byte-size gets its value through optionValue, which may move i past a
// separate value argument; on failure `problem` is already set.
EventOption takeEventOption(const std::vector<std::string>& arguments, std::size_t& i,
                            EventOptions& options, std::string& problem) {
    const std::string& argument = arguments[i];
    if (argument == "--strict") {
        options.strict = true;
        return EventOption::Taken;
    }
    if (!isOption(argument, "--byte-size")) return EventOption::NotOne;
    std::string value;
    if (!optionValue(arguments, i, "--byte-size", value, problem)) return EventOption::Invalid;
    std::uint32_t size = 0;
    // parseNumber bounds the value between the two byte-size constants. isHostByteSize then turns
    // away any in-range value it does not accept, and both failures share one message.
    if (!parseNumber(value, static_cast<std::uint32_t>(kVstMidiEventByteSize),
                     static_cast<std::uint32_t>(kWholeMidiEventByteSize), size) ||
        !isHostByteSize(static_cast<VstInt32>(size))) {
        problem = "--byte-size takes 32 (the whole event, as most hosts fill it in) or 24 (the "
                  "documented size), not '" +
                  value + "'";
        return EventOption::Invalid;
    }
    options.byteSize = static_cast<VstInt32>(size);
    return EventOption::Taken;
}

// Each part starts with ", " so the result can be appended to a summary line as it is. For
// example, (3, 0) gives ", out of order: 3".
std::string refusedSummary(std::uint64_t outOfOrder, std::uint64_t outOfBlock) {
    std::string text;
    if (outOfOrder != 0) text += ", out of order: " + std::to_string(outOfOrder);
    if (outOfBlock != 0) text += ", out of block: " + std::to_string(outOfBlock);
    return text;
}

}  // namespace vsthost::cli
