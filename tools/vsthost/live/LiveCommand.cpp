// SPDX-License-Identifier: MIT
// morvane-host live PLUGIN.so: the plug-in between JACK MIDI ports, for a
// musician without a DAW (a keyboard into it, its output into a synth). The
// plug-in runs in JACK's process callback (LiveProcess); this thread loads
// it, restores and saves its state (--state), makes the connections asked
// for, shows its editor unless told not to, and prints what happens, one
// line each, until the window is closed, a signal arrives or the server
// goes away.
#include <poll.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "tools/vsthost/AtomicFile.h"
#include "tools/vsthost/BankChunk.h"
#include "tools/vsthost/Command.h"
#include "tools/vsthost/EditorSession.h"
#include "tools/vsthost/StopSignals.h"
#include "tools/vsthost/Wakeup.h"
#include "tools/vsthost/live/LiveClient.h"
#include "tools/vsthost/live/LivePlugin.h"
#include "tools/vsthost/live/LiveProcess.h"
#include "tools/vsthost/live/LiveReporter.h"

namespace vsthost::cli {

namespace {

// How often the main thread prints what the audio side noted, at the latest.
constexpr std::chrono::milliseconds kReportEvery(20);

// An empty `state` means that no --state was given; the editor is shown unless --no-editor is
// given.
struct Options {
    std::string plugin;
    std::string name = "morvane";
    std::vector<std::string> connectIn;
    std::vector<std::string> connectOut;
    std::string state;
    bool editor = true;
};

bool parseOptions(const std::vector<std::string>& arguments, Options& options,
                  std::string& problem) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::string value;
        if (isOption(argument, "--name")) {
            // A repeated --name overwrites the earlier one, and each value is checked, so a bad
            // name is a usage error before JACK is touched.
            if (!optionValue(arguments, i, "--name", options.name, problem)) return false;
            if (!LiveClient::validName(options.name, problem)) return false;
        } else if (isOption(argument, "--connect-in") || isOption(argument, "--connect-out")) {
            const bool in = isOption(argument, "--connect-in");
            if (!optionValue(arguments, i, in ? "--connect-in" : "--connect-out", value, problem))
                return false;
            (in ? options.connectIn : options.connectOut).push_back(value);
        } else if (isOption(argument, "--state")) {
            if (!optionValue(arguments, i, "--state", options.state, problem)) return false;
        } else if (argument == "--no-editor") {
            options.editor = false;
        } else if (!takePath(argument, paths, problem)) {
            return false;
        }
    }
    if (!onePluginPath(paths, options.plugin, problem)) return false;
    return true;
}

// Why the run ended, once it has; nullptr while it goes on.
const char* stopReason(const StopSignals& signals, const LiveClient& client) {
    // A caught signal is named in preference to a server shutdown when both have happened.
    if (const int signal = signals.caught()) return StopSignals::name(signal);
    if (client.shutDown()) return "the JACK server shut down";
    return nullptr;
}

bool restoreState(const Options& options, Plugin& plugin, std::string& error) {
    // This fails before anything is read, because a plug-in without chunks could neither load nor
    // save the file.
    if (!keepsChunks(plugin)) {
        error = options.plugin + " keeps no chunk, so --state has nothing to save";
        return false;
    }
    std::vector<std::uint8_t> chunk;
    switch (readWholeFile(options.state, chunk, error)) {
        case ReadResult::Failed:
            return false;
        // A missing file is not an error: the run goes on with the plug-in's own state, and
        // saveState creates the file on exit.
        case ReadResult::Missing:
            std::cout << "state: no file " << options.state << " yet; it is written on exit"
                      << std::endl;
            return true;
        case ReadResult::Read:
            break;
    }
    if (!setBankChunk(plugin, chunk)) {
        error = "the plug-in refused the state in " + options.state + "; the file is left as it is";
        return false;
    }
    std::cout << "state: loaded " << chunk.size() << " bytes from " << options.state << std::endl;
    return true;
}

bool saveState(const Options& options, Plugin& plugin, std::string& error) {
    std::vector<std::uint8_t> chunk;
    if (!getBankChunk(plugin, chunk)) {
        error = "the plug-in gave no state to save; " + options.state + " is left as it is";
        return false;
    }
    // The chunk is only written after the plug-in has given one, so a refusal leaves the old file
    // in place.
    if (!writeFileAtomically(options.state, chunk.data(), chunk.size(), error)) return false;
    std::cout << "state: saved " << chunk.size() << " bytes to " << options.state << std::endl;
    return true;
}

}  // namespace

int runLive(const Command& self, const std::vector<std::string>& arguments) {
    if (asksForHelp(arguments)) return commandHelp(self);
    Options options;
    std::string problem;
    if (!parseOptions(arguments, options, problem)) return usageError(self, problem);

    std::string error;
    Wakeup wakeup;
    LiveClient client(wakeup);
    // The client is opened first, so the plug-in is loaded at the server's rate and period.
    if (!client.open(options.name, error)) return failure(error);
    const std::uint32_t rate = client.sampleRate();
    const std::uint32_t frames = client.bufferSize();

    LivePlugin loaded;
    if (!loaded.load(options.plugin, options.editor, rate, frames, error)) {
        return failure(error);
    }
    Plugin& plugin = loaded.plugin();
    if (!options.state.empty() && !restoreState(options, plugin, error)) return failure(error);

    // The process is built after the state is restored; prepare sizes its buffers before any
    // period can run.
    LiveProcess process(plugin, client.ports());
    if (!process.prepare(frames, error)) return failure(options.plugin + ": " + error);
    StopSignals signals(wakeup);
    // Activation comes after prepare, so the first period finds the buffers in place.
    if (!client.activate(process, error)) return failure(error);
    // However this function returns, the periods stop before the process
    // and the plug-in they use are destroyed.
    struct Deactivation {
        LiveClient& client;
        ~Deactivation() { client.deactivate(); }
    } deactivation{client};
    std::cout << "live: " << plugin.effectName() << " as JACK client '" << client.name()
              << "', " << rate << " Hz, " << frames << " frames a period" << std::endl;
    // Connections are made after activation; if one fails, the guard stops the periods on the way
    // out.
    for (const std::string& port : options.connectIn) {
        if (!client.connectToInput(port, error)) return failure(error);
    }
    for (const std::string& port : options.connectOut) {
        if (!client.connectOutputTo(port, error)) return failure(error);
    }

    LiveReporter reporter(client, process);
    const char* reason = nullptr;
    if (EditorSession* session = loaded.session()) {
        if (!session->openEditor(error)) return failure(error);
        std::cout << "editor open: " << session->frame()->width() << " x "
                  << session->frame()->height() << std::endl;
        std::cout << "running: close the window or press Ctrl-C to stop" << std::endl;
        // Runs with no deadline; the callback prints what has been noted and keeps the session
        // going while no stop reason exists.
        const EditorSession::Ending ending = session->run(
            EditorSession::Clock::time_point::max(),
            [&] {
                reporter.print();
                return stopReason(signals, client) == nullptr;
            },
            kReportEvery);
        // When the session ends some other way, stopReason may be null, and "stopped" is then
        // printed.
        reason = ending == EditorSession::Ending::WindowClosed ? "the window was closed"
                                                                : stopReason(signals, client);
    } else {
        std::cout << "running: press Ctrl-C to stop" << std::endl;
        while ((reason = stopReason(signals, client)) == nullptr) {
            reporter.print();
            // Waits up to kReportEvery, or until a notification or signal wakes the descriptor;
            // draining it lets the next poll block again.
            pollfd fd = {wakeup.fd(), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(kReportEvery.count()));
            wakeup.drain();
        }
    }
    std::string detail;
    // The detail is shown only when the server went away and JACK gave a reason.
    if (client.shutDown(&detail) && !detail.empty()) {
        std::cout << "stopping: " << reason << " (" << detail << ")" << std::endl;
    } else {
        std::cout << "stopping: " << (reason != nullptr ? reason : "stopped") << std::endl;
    }

    // No period runs past this point; what the last ones noted is printed.
    client.deactivate();
    reporter.print();
    // Losing the server makes the exit status a failure even if the state is saved afterwards.
    int status = client.shutDown() ? kExitFailure : kExitOk;
    if (EditorSession* session = loaded.session()) session->closeEditor();
    // The state is saved after the editor closes and before unload, while the plug-in can still
    // give its chunk; a failed save replaces the status.
    if (!options.state.empty() && !saveState(options, plugin, error)) status = failure(error);
    // After the plug-in is unloaded, the guard's deactivate on return does nothing, because the
    // client is already inactive.
    loaded.unload();
    return status;
}

}  // namespace vsthost::cli
