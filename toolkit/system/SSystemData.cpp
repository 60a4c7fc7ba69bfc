// SPDX-License-Identifier: MIT
// Gathering the kernel, processor and monitor records into one, the check against what the
// plug-in needs, and the two text reports: what a machine lacks, or what it has.
#include "toolkit/system/SSystemData.h"

#include "toolkit/gui/SDisplay.h"

namespace vexa {
namespace system {

namespace {

// Frames the top and bottom of both reports, on a line of its own.
const char kRule[] = "========================================";  // 40
// Carries its own line ends, so appending it puts the dashes on a separate line between report
// sections.
const char kThinRule[] = "\n---------------------------------------\n";  // 39 between line ends
// sizeof counts the terminating zero, hence the 1 subtracted here and the 3 (two line ends plus
// the zero) below.
static_assert(sizeof kRule - 1 == 40, "the reports' rule is 40 characters");
static_assert(sizeof kThinRule - 3 == 39, "the reports' thin rule is 39 characters");

// Enough for any formatted int.
const unsigned kNumber = 32;

const char* Availability(bool available) {
    return available ? "available" : "not available";
}

}  // namespace

// Both records read from the same proc root; each constructor turns a null root into "/proc".
SSystemData::SSystemData(const char* procRoot) : os(procRoot), cpu(procRoot) {}

// Written out so that the monitor layout goes first, before the texts.
SSystemData::~SSystemData() {
    display.reset();
}

// Each call queries the kernel again and replaces osText, so the text and the flag describe the
// latest read.
bool SSystemData::getOSInfos() {
    os.QueryFeatures();
    osText.Clear(false);
    osText.Append(os.text);
    osQualifies = os.qualifies;
    return osQualifies;
}

// The four flags test bits set by substring search in cpuinfo, so hasSSE is also true wherever
// "sse2" or "ssse3" appears.
void SSystemData::getCPUInfos() {
    cpu.QueryFeatures();
    cpuMHz = cpu.mhz;
    cpuReserved = cpu.reserved;
    cpuCount = cpu.count;
    cpuText.Clear(false);
    cpuText.Append("CPU Type: ").Append(cpu.vendor);
    cpuText.Append("\nCPU Model: ").Append(cpu.model);
    cpuText.Append("\nCPU Count: ").Append(kNumber, "%i", static_cast<int>(cpuCount));
    hasSSE = (cpu.features & kFeatureSSE) != 0;
    hasSSE2 = (cpu.features & kFeatureSSE2) != 0;
    hasMMX = (cpu.features & kFeatureMMX) != 0;
    has3DNow = (cpu.features & kFeature3DNow) != 0;
}

void SSystemData::getDisplayInfos() {
    // A second call keeps the layout already gathered; nothing refreshes it for the object's
    // lifetime.
    if (display) return;
    display.reset(new gui::SDisplay);
    display->AllMonitorRects();
}

const gui::SDisplay* SSystemData::DisplayInfos() const {
    return display.get();
}

// needSSE2 wins over needSSE: Qualifies(false, true) still demands MMX, SSE and SSE2 together.
bool SSystemData::Qualifies(bool needSSE, bool needSSE2) const {
    if (needSSE2) return osQualifies && hasMMX && hasSSE && hasSSE2;
    if (needSSE) return osQualifies && hasMMX && hasSSE;
    return osQualifies && hasMMX;
}

data::datastring<32, char> SSystemData::ErrorMessage(bool needSSE, bool needSSE2) const {
    data::datastring<32, char> text;
    text.Append(kRule).Append("\n").Append("\nE R R O R\n\n");
    text.Append("This Computer doesn't meet\n");
    text.Append("the following necessary reqs\n");
    text.Append("to operate this software:\n");
    // The kernel text appears only when the kernel failed its test and the text holds more than
    // one character.
    if (!osQualifies && osText.Length() > 1) text.Append(osText.Data());
    text.Append("\n");
    // A missing MMX is always listed; SSE and SSE2 only when the caller asked for that extension.
    if (!hasMMX) text.Append("\nMMX: not available.");
    if (needSSE && !hasSSE) text.Append("\nSSE: not available.");
    if (needSSE2 && !hasSSE2) text.Append("\nSSE2: not available.");
    text.Append("\n").Append(kRule).Append("\n");
    return text;
}

data::datastring<32, char> SSystemData::FeatureMessage() const {
    data::datastring<32, char> text;
    text.Append(kRule).Append("\n").Append("\nS Y S T E M\n\n").Append(kRule).Append("\n");
    text.Append(osText.Data());
    text.Append(kThinRule);
    text.Append(cpuText.Data());
    text.Append("\n[ MMX: ").Append(Availability(hasMMX)).Append(" ]");
    text.Append("\n[ SSE: ").Append(Availability(hasSSE)).Append(" ]");
    text.Append("\n[ SSE2: ").Append(Availability(hasSSE2)).Append(" ]");
    text.Append(kThinRule);

    // Without gathered monitors the desktop reads 0 x 0 and none are listed.
    const gui::SDisplay none;
    const gui::SDisplay& monitors = display ? *display : none;
    text.Append("Screensize: ")
        .Append(kNumber, "%i", monitors.bounds.Width())
        .Append(" x ")
        .Append(kNumber, "%i", monitors.bounds.Height());
    // split adds an estimation note ahead of the monitor list.
    if (monitors.split) text.Append("\nestimation (due to lack of information): ");
    int number = 1;
    for (const gui::Rectangle& m : monitors.monitors) {
        // Monitors are numbered from 1, e.g. "Display 1: 1920 x 1080 @ [X=0, Y=0]" for a 1920-wide
        // monitor at the origin.
        text.Append(kNumber, "\nDisplay %i: ", number++)
            .Append(kNumber, "%i", m.Width())
            .Append(" x ")
            .Append(kNumber, "%i", m.Height())
            .Append(kNumber, " @ [X=%i", m.left)
            .Append(kNumber, ", Y=%i]", m.top);
    }
    text.Append("\n").Append(kRule).Append("\n");
    return text;
}

}  // namespace system
}  // namespace vexa
