// SPDX-License-Identifier: MIT
// The live command's JACK client: opened on a server that must already run
// (it never starts one), with a MIDI input, a MIDI output and two audio
// ports each way, connected to other clients' ports on request. What JACK
// tells it from its own threads (connections made or broken, xruns, the
// server going away) is kept for the main thread, which is woken to print it.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "tools/vsthost/Wakeup.h"
#include "tools/vsthost/live/LiveProcess.h"

namespace vsthost {

class LiveClient {
public:
    // `wakeup` is woken for each notification; it must outlive the client.
    explicit LiveClient(const Wakeup& wakeup);
    // Deactivates and closes the client.
    ~LiveClient();

    LiveClient(const LiveClient&) = delete;
    LiveClient& operator=(const LiveClient&) = delete;

    // Opens the client as `name` (JACK appends a number when the name is
    // taken) and registers its ports. False with a one-line `error`, such
    // as when no server is running.
    bool open(const std::string& name, std::string& error);

    std::string name() const;
    std::uint32_t sampleRate() const;
    std::uint32_t bufferSize() const;
    const LivePorts& ports() const { return ports_; }
    // "NAME:midi_in" and so on.
    std::string portName(const jack_port_t* port) const;

    // Runs `process` from JACK's callbacks from now until deactivate().
    bool activate(LiveProcess& process, std::string& error);
    // Returns once no period runs any more.
    void deactivate();

    // Connects the MIDI port `port` of another client to our MIDI input, or
    // our MIDI output to it. False with a one-line `error` when there is no
    // such port, it carries no MIDI or goes the wrong way, or JACK refuses.
    bool connectToInput(const std::string& port, std::string& error);
    bool connectOutputTo(const std::string& port, std::string& error);

    // Main thread. Lines such as "connected: a2j:keyboard -> morvane:midi_in"
    // since the last call.
    std::vector<std::string> takeConnectionLines();
    std::uint64_t xruns() const { return xruns_.load(); }
    // True once the server has shut down or dropped the client; `reason`
    // gets what JACK said.
    bool shutDown(std::string* reason = nullptr) const;

    // Checks a client name for the command line: not empty, no ':', within
    // JACK's length. False with a `problem`.
    static bool validName(const std::string& name, std::string& problem);

private:
    static int onProcess(jack_nframes_t frames, void* self);
    static int onBufferSize(jack_nframes_t frames, void* self);
    static int onXrun(void* self);
    static void onConnect(jack_port_id_t a, jack_port_id_t b, int connect, void* self);
    static void onShutdown(jack_status_t code, const char* reason, void* self);

    bool connectPorts(const std::string& ours, const std::string& theirs, bool toInput,
                      std::string& error);

    const Wakeup& wakeup_;
    jack_client_t* client_ = nullptr;
    LivePorts ports_;
    LiveProcess* process_ = nullptr;
    bool active_ = false;

    std::atomic<std::uint64_t> xruns_{0};
    std::mutex linesMutex_;
    std::vector<std::string> lines_;
    std::atomic<bool> shutDown_{false};
    char shutdownReason_[256] = {};
};

}  // namespace vsthost
