// SPDX-License-Identifier: MIT
// morvane-host editor PLUGIN.so: opens the plug-in's editor in a window of
// the host's own and runs the plug-in as a host does while the user works
// with it, until the window is closed, a time limit passes or the process
// is interrupted. Optionally loops a MIDI file into the plug-in, so that
// what the editor shows of its input moves, and saves a screenshot of the
// editor window. What the plug-in sends is checked as JACK would take it;
// with --strict an event JACK would refuse ends the run as a failure.
#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tools/vsthost/Command.h"
#include "tools/vsthost/EditorSession.h"
#include "tools/vsthost/EventOptions.h"
#include "tools/vsthost/MidiFile.h"
#include "tools/vsthost/MidiPlayer.h"
#include "tools/vsthost/PngWriter.h"
#include "tools/vsthost/TempoMap.h"
#include "tools/vsthost/WindowImage.h"

namespace vsthost::cli {

namespace {

// Longer runs are for a person, who closes the window.
constexpr double kMaxSeconds = 7 * 24 * 60 * 60;
// A screenshot given without --after is taken this many seconds after the run starts.
constexpr double kDefaultScreenshotAfter = 1.0;

// Filled by parseOptions; for after and seconds, 0 means the option was absent.
struct Options {
    std::string plugin;
    EditorSettings settings;
    EventOptions events;
    std::string midi;
    std::string screenshot;
    double after = 0.0;    // 0: not given
    double seconds = 0.0;  // 0: until the window is closed
};

bool parseOptions(const std::vector<std::string>& arguments, Options& options,
                  std::string& problem) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string value;
        // Event options are tried before this command's own; Invalid means takeEventOption has
        // already set problem.
        const EventOption eventOption = takeEventOption(arguments, i, options.events, problem);
        if (eventOption == EventOption::Invalid) return false;
        if (eventOption == EventOption::Taken) continue;
        if (isOption(argument, "--delivery")) {
            if (!optionValue(arguments, i, "--delivery", value, problem)) return false;
            if (!parseDelivery(value, options.settings.delivery)) {
                problem = "--delivery takes forward, idle or none, not '" + value + "'";
                return false;
            }
        } else if (isOption(argument, "--idle-interval")) {
            if (!optionValue(arguments, i, "--idle-interval", value, problem)) return false;
            std::uint32_t ms = 0;
            // The bounds come from kMinIdleInterval and kMaxIdleInterval, so "10" is refused with
            // the 20-to-70 range in the message.
            if (!parseNumber(value, static_cast<std::uint32_t>(kMinIdleInterval.count()),
                             static_cast<std::uint32_t>(kMaxIdleInterval.count()), ms)) {
                problem = "--idle-interval takes milliseconds from " +
                          std::to_string(kMinIdleInterval.count()) + " to " +
                          std::to_string(kMaxIdleInterval.count()) + ", not '" + value + "'";
                return false;
            }
            options.settings.idleInterval = std::chrono::milliseconds(ms);
        } else if (isOption(argument, "--midi")) {
            if (!optionValue(arguments, i, "--midi", options.midi, problem)) return false;
        } else if (isOption(argument, "--screenshot")) {
            if (!optionValue(arguments, i, "--screenshot", options.screenshot, problem))
                return false;
        } else if (isOption(argument, "--after") || isOption(argument, "--seconds")) {
            // Both options parse alike; the value goes into options.after or options.seconds
            // according to which one matched.
            const bool after = isOption(argument, "--after");
            const std::string name = after ? "--after" : "--seconds";
            if (!optionValue(arguments, i, name, value, problem)) return false;
            if (!parseSeconds(value, kMaxSeconds, after ? options.after : options.seconds)) {
                problem = name + " takes a number of seconds above 0, such as 2 or 0.5, not '" +
                          value + "'";
                return false;
            }
        } else if (!takePath(argument, paths, problem)) {
            return false;
        }
    }
    if (!onePluginPath(paths, options.plugin, problem)) return false;
    // Only a given --after can be above 0 here, because the default is applied on the next lines.
    if (options.after > 0.0 && options.screenshot.empty()) {
        problem = "--after goes with --screenshot";
        return false;
    }
    if (!options.screenshot.empty() && options.after == 0.0)
        options.after = kDefaultScreenshotAfter;
    // A limit of 0 means none, so this check applies only when --seconds was given.
    if (options.seconds > 0.0 && options.after > options.seconds) {
        problem = "the screenshot (--after) would come after the time limit (--seconds)";
        return false;
    }
    return true;
}

// The session onSignal stops; set only while an InterruptScope exists, null otherwise, in which
// case onSignal does nothing.
std::atomic<EditorSession*> interruptible{nullptr};

// Does nothing but requestStop, which EditorSession declares async-signal-safe.
void onSignal(int) {
    if (EditorSession* session = interruptible.load()) session->requestStop();
}

// Lets Ctrl-C and kill end the run as closing the window does.
class InterruptScope {
public:
    // The pointer is stored before the handlers go in, so a signal that arrives at once already
    // finds the session; the previous actions are kept for the destructor.
    explicit InterruptScope(EditorSession& session) {
        interruptible.store(&session);
        struct sigaction action {};
        action.sa_handler = &onSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &previousInt_);
        sigaction(SIGTERM, &action, &previousTerm_);
    }
    // Reverse order of the constructor: the old handlers come back first, then the pointer is
    // cleared.
    ~InterruptScope() {
        sigaction(SIGINT, &previousInt_, nullptr);
        sigaction(SIGTERM, &previousTerm_, nullptr);
        interruptible.store(nullptr);
    }
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;

private:
    struct sigaction previousInt_ {};
    struct sigaction previousTerm_ {};
};

// Text for each Ending, used in the summary and in failure messages; "?" only for a value outside
// the enum.
const char* endingText(EditorSession::Ending ending) {
    switch (ending) {
        case EditorSession::Ending::WindowClosed:
            return "the window was closed";
        case EditorSession::Ending::TimeUp:
            return "time limit";
        case EditorSession::Ending::TickStopped:
            return "stopped";
        case EditorSession::Ending::Requested:
            return "interrupted";
        case EditorSession::Ending::EventRefused:
            return "an event out of order or out of block (--strict)";
    }
    return "?";
}

}  // namespace

int runEditor(const Command& self, const std::vector<std::string>& arguments) {
    if (asksForHelp(arguments)) return commandHelp(self);
    Options options;
    std::string problem;
    if (!parseOptions(arguments, options, problem)) return usageError(self, problem);

    // The settings keep only a raw pointer to loop, and loop is declared before session, so it is
    // destroyed after it, as EditorSettings requires.
    std::unique_ptr<BlockSchedule> loop;
    if (!options.midi.empty()) {
        MidiFile file;
        std::string error;
        if (!readMidiFile(options.midi, file, error)) return failure(options.midi + ": " + error);
        const std::uint32_t rate = options.settings.sampleRate;
        const TempoMap tempo(file.ticksPerQuarter, tempoChanges(file));
        // A second of silence before the file starts again.
        loop = std::make_unique<BlockSchedule>(channelMessages(file, tempo, rate),
                                               options.settings.blockSize, rate,
                                               options.events.byteSize);
        options.settings.midiLoop = loop.get();
    }
    // Parameter changes go to standard output, refused events to standard error; --strict makes
    // the first refused event end run().
    options.settings.automationOut = &std::cout;
    options.settings.refusedOut = &std::cerr;
    options.settings.stopAtRefused = options.events.strict;

    EditorSession session(options.settings);
    std::string error;
    // Each step runs only if the one before succeeded, and error holds the first failure; the
    // session's destructor unloads whatever was loaded.
    if (!session.connect(error) || !session.load(options.plugin, error) ||
        !session.openEditor(error)) {
        return failure(error);
    }
    // frame() is non-null here because openEditor succeeded.
    std::cout << "editor open: " << session.frame()->width() << " x " << session.frame()->height()
              << ", delivery " << deliveryName(options.settings.delivery) << std::endl;

    const auto start = EditorSession::Clock::now();
    // Turns a number of seconds into a time point counted from start, e.g. at(0.5) is start plus
    // 500 ms.
    const auto at = [start](double seconds) {
        return start + std::chrono::duration_cast<EditorSession::Clock::duration>(
                           std::chrono::duration<double>(seconds));
    };
    // With a screenshot, the run stops at --after, where the picture is taken, and --seconds does
    // not bound it; otherwise --seconds applies, or no limit at all.
    const double limit = options.screenshot.empty() ? options.seconds : options.after;
    const auto until = limit > 0.0 ? at(limit) : EditorSession::Clock::time_point::max();

    EditorSession::Ending ending;
    {
        // The braces keep the signal handlers only for the length of run(); they are restored
        // before the screenshot and the report.
        InterruptScope interrupts(session);
        ending = session.run(until);
    }
    int status = kExitOk;
    if (!options.screenshot.empty()) {
        RgbImage image;
        // Only a run that reached its time limit reached --after; a closed window or an interrupt
        // leaves no picture and the command fails.
        if (ending != EditorSession::Ending::TimeUp) {
            status = failure(options.screenshot + ": no screenshot taken: " + endingText(ending));
        } else if (!captureWindow(session.display(), session.frame()->window(), image)) {
            status = failure(options.screenshot + ": the editor window could not be read back");
        } else if (!writePng(options.screenshot, image, error)) {
            status = failure(error);
        } else {
            std::cout << "screenshot: " << options.screenshot << " (" << image.width << " x "
                      << image.height << ")" << std::endl;
        }
    }
    // The counts are final once the audio has stopped; what came in the
    // last blocks is still reported.
    session.stopAudio();
    // Called after stopAudio, so that events from the last blocks are reported before the counts
    // are read.
    session.reportRefused();
    const std::uint64_t outOfOrder = session.outOfOrderEvents();
    const std::uint64_t outOfBlock = session.outOfBlockEvents();
    std::cout << "ended: " << endingText(ending) << "\n"
              << "audio blocks: " << session.audioBlocks()
              << ", idle calls: " << session.idleCalls()
              << ", forwarded events: " << session.forwardedEvents()
              << refusedSummary(outOfOrder, outOfBlock) << std::endl;
    // Comes after the capture and the counts, because unload destroys the window and stops the
    // audio.
    session.unload();
    // Under --strict, events refused in the final blocks fail the run even when run() ended for
    // another reason; an earlier failure status is kept as it is.
    if (status == kExitOk && options.events.strict && outOfOrder + outOfBlock != 0) {
        status = failure(options.plugin + ": " + endingText(EditorSession::Ending::EventRefused));
    }
    return status;
}

}  // namespace vsthost::cli
