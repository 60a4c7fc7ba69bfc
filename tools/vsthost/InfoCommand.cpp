// SPDX-License-Identifier: MIT
// morvane-host info PLUGIN.so: loads the plug-in the way a host does when it
// scans it, prints what the host learns as "key: value" lines, and unloads it.
#include <iostream>
#include <string>
#include <vector>

#include "host/vst/aeffect.h"
#include "tools/vsthost/Command.h"
#include "tools/vsthost/Host.h"
#include "tools/vsthost/Names.h"
#include "tools/vsthost/Plugin.h"
#include "tools/vsthost/ProgramNames.h"

namespace vsthost::cli {

namespace {

// Set on the Host before loading and sent to the plug-in through effSetSampleRate, so both sides
// agree on the rate.
constexpr float kSampleRate = 44100.0f;
constexpr VstInt32 kBlockSize = 512;

// What hosts commonly ask a plug-in while scanning it.
const char* const kCapabilities[] = {
    "sendVstEvents",
    "sendVstMidiEvent",
    "receiveVstEvents",
    "receiveVstMidiEvent",
    "receiveVstTimeInfo",
    "offline",
    "midiProgramNames",
    "bypass",
    "sendVstTimeInfo",
    "plugAsChannelInsert",
    "plugAsSend",
    "mixDryWet",
    "noRealTime",
    "1in2out",
    "2in2out",
    "conformsToWindowRules",
};

// Quoting makes an empty name show as "" and keeps leading or trailing spaces visible in the
// output.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

void printLine(const std::string& key, const std::string& value) {
    std::cout << key << ": " << value << "\n";
}

// Integer fields of differing widths (VstInt32, VstIntPtr) all arrive here and are turned into
// decimal text.
void printLine(const std::string& key, long long value) { printLine(key, std::to_string(value)); }

// Fields stored in the AEffect record are read directly; everything else is asked through the
// dispatcher, so the order of queries is the order of the lines.
void printIdentity(Plugin& plugin) {
    const AEffect& effect = *plugin.effect();
    printLine("effect name", plugin.effectName());
    printLine("vendor", plugin.vendorString());
    printLine("product", plugin.productString());
    printLine("vendor version", plugin.dispatch(effGetVendorVersion));
    // The ID is shown twice: as the four characters fourCharText makes of it, and as its signed
    // decimal value.
    printLine("unique ID",
              "'" + fourCharText(effect.uniqueID) + "' (" + std::to_string(effect.uniqueID) + ")");
    printLine("plug-in version", effect.version);
    printLine("VST version", plugin.dispatch(effGetVstVersion));
    // Kept in a local so the same answer gives both the number and its name.
    const VstIntPtr category = plugin.dispatch(effGetPlugCategory);
    printLine("category", std::to_string(category) + " (" + categoryName(category) + ")");
    printLine("inputs", effect.numInputs);
    printLine("outputs", effect.numOutputs);
    printLine("initial delay", effect.initialDelay);
    // When flagNames returns no names the line reads "(none)"; the raw hex value comes first
    // either way.
    const std::vector<std::string> flags = flagNames(effect.flags);
    printLine("flags",
              hex32(effect.flags) + " (" + (flags.empty() ? "none" : join(flags, " ")) + ")");
}

// One line per index from 0 to numParams - 1; when the count is 0 or negative only the
// "parameters" line is printed.
void printParameters(Plugin& plugin) {
    const VstInt32 count = plugin.effect()->numParams;
    printLine("parameters", count);
    for (VstInt32 i = 0; i < count; ++i) {
        printLine("parameter " + std::to_string(i),
                  "name " + quoted(plugin.parameterName(i)) + ", display " +
                      quoted(plugin.parameterDisplay(i)) + ", label " +
                      quoted(plugin.parameterLabel(i)));
    }
}

void printPrograms(Plugin& plugin) {
    printLine("programs", plugin.effect()->numPrograms);
    printLine("current program", plugin.dispatch(effGetProgram));
    // The numbered lines follow the names readProgramNames returns, not the numPrograms field
    // printed above.
    const std::vector<std::string> names = readProgramNames(plugin);
    for (std::size_t i = 0; i < names.size(); ++i) {
        printLine("program " + std::to_string(i), quoted(names[i]));
    }
}

// Each capability in kCapabilities is asked in turn, and the answer is printed as a number with
// canDoAnswerName's reading of it.
void printCapabilities(Plugin& plugin) {
    for (const char* capability : kCapabilities) {
        // The dispatcher takes a non-const pointer.
        std::string text = capability;
        const VstIntPtr answer = plugin.dispatch(effCanDo, 0, 0, text.data());
        printLine(std::string("canDo ") + capability,
                  std::to_string(answer) + " (" + canDoAnswerName(answer) + ")");
    }
}

}  // namespace

// Returns commandHelp's result for a help request, usageError's for a wrong argument count,
// failure's when loading fails, otherwise kExitOk after the full report.
int runInfo(const Command& self, const std::vector<std::string>& arguments) {
    if (asksForHelp(arguments)) return commandHelp(self);
    if (arguments.size() != 1) return usageError(self, "expected one plug-in path");
    const std::string& path = arguments.front();

    Host host;
    host.setSampleRate(kSampleRate);
    host.setBlockSize(kBlockSize);
    std::string error;
    // On failure Load leaves its reason in `error`, which becomes the command's message.
    std::unique_ptr<Plugin> plugin = Plugin::Load(path, host, error);
    if (!plugin) return failure(error);

    // The start-up order a host uses: open, then sample rate (passed in the float argument) and
    // block size (passed as the value), then switch on with effMainsChanged 1, so the plug-in is
    // questioned in the state it would be in when scanned.
    plugin->dispatch(effOpen);
    plugin->dispatch(effSetSampleRate, 0, 0, nullptr, kSampleRate);
    plugin->dispatch(effSetBlockSize, 0, kBlockSize);
    plugin->dispatch(effMainsChanged, 0, 1);

    printLine("plug-in", path);
    printIdentity(*plugin);
    printParameters(*plugin);
    printPrograms(*plugin);
    printCapabilities(*plugin);
    // Everything printed so far is written out before the plug-in is switched off and unloaded.
    std::cout.flush();

    // Shutdown runs in reverse: switch off, close, then destroy the Plugin object.
    plugin->dispatch(effMainsChanged, 0, 0);
    plugin->close();
    plugin.reset();
    return kExitOk;
}

}  // namespace vsthost::cli
