// SPDX-License-Identifier: MIT
// Opening the JACK client without ever starting a server, its ports, its
// callbacks, and connecting it to the ports named on the command line.
#include "tools/vsthost/live/LiveClient.h"

#include <fcntl.h>
#include <jack/midiport.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vsthost {

namespace {

// libjack prints several lines of its own for a missing server; the command
// prints one line instead, and JACK's messages otherwise go out marked.
void quietJackError(const char*) {}

// The error function used once the client is open, so JACK's own messages carry the command's
// prefix.
void markedJackError(const char* message) {
    std::fprintf(stderr, "morvane-host: JACK: %s\n", message);
}

// Standard error sent to /dev/null while it lives. Opening a client, the
// 32-bit libjack's database library writes there itself when the metadata
// database was made by 64-bit JACK processes ("BDB1539 Build signature
// doesn't match environment"); libjack carries on without its metadata,
// which this client does not use, and the line would only puzzle a
// musician. Nothing else runs yet that could lose a message by it.
class QuietStandardError {
public:
    QuietStandardError() {
        // Flushes first so that text already buffered for standard error reaches the real stream,
        // not /dev/null.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only when both the saved copy and /dev/null were opened; otherwise standard
        // error stays as it was.
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        // After dup2, descriptor 2 holds its own reference, so the /dev/null descriptor can be
        // closed at once.
        if (null >= 0) close(null);
    }
    ~QuietStandardError() {
        std::fflush(stderr);
        // Nothing to restore when dup failed, because the stream was never redirected.
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

std::string noServerMessage() {
    // An empty JACK_DEFAULT_SERVER is treated like an unset one, and then no server name appears
    // in the message.
    const char* server = std::getenv("JACK_DEFAULT_SERVER");
    const std::string which =
        server != nullptr && *server != '\0' ? std::string("named '") + server + "' " : "";
    return "no JACK server " + which +
           "is running (start one with jackd, or use PipeWire's JACK); nothing was started";
}

}  // namespace

LiveClient::LiveClient(const Wakeup& wakeup) : wakeup_(wakeup) {}

LiveClient::~LiveClient() {
    // Deactivating first stops the callbacks before the client they use is closed.
    deactivate();
    if (client_ == nullptr) return;
    // Closing a client whose server is gone makes libjack complain that it
    // is gone, which the musician has already been told.
    if (shutDown_.load()) jack_set_error_function(&quietJackError);
    jack_client_close(client_);
}

bool LiveClient::validName(const std::string& name, std::string& problem) {
    // Client names are limited to one less than the size JACK reports, which leaves room for the
    // terminating NUL.
    const std::size_t longest = static_cast<std::size_t>(jack_client_name_size() - 1);
    // ':' is rejected because full port names have the form "client:port".
    if (name.empty() || name.find(':') != std::string::npos || name.size() > longest) {
        problem = "--name takes a JACK client name of 1 to " + std::to_string(longest) +
                  " characters without ':', not '" + name + "'";
        return false;
    }
    return true;
}

bool LiveClient::open(const std::string& name, std::string& error) {
    // Errors and info stay silent while opening, so that a missing server yields only the single
    // line built below. Afterwards only errors are switched to the marked printer.
    jack_set_error_function(&quietJackError);
    jack_set_info_function(&quietJackError);
    jack_status_t status{};
    {
        QuietStandardError quiet;
        // JackNoStartServer makes the open fail rather than start a server; `status` gets the
        // failure bits examined below.
        client_ = jack_client_open(name.c_str(), JackNoStartServer, &status);
    }
    jack_set_error_function(&markedJackError);
    if (client_ == nullptr) {
        // Failures of the server are reported as a missing server; any other refusal shows the raw
        // status in hex, for example 33 as "0x21".
        if ((status & (JackServerFailed | JackServerError)) != 0) {
            error = noServerMessage();
        } else {
            char code[16];
            std::snprintf(code, sizeof code, "0x%x", static_cast<unsigned>(status));
            error = "JACK refused a client named '" + name + "' (status " + code + ")";
        }
        return false;
    }
    // A buffer size of 0 is passed, as is usual for JACK's built-in MIDI and audio types.
    const auto registerPort = [this](const char* port, const char* type, unsigned long flags) {
        return jack_port_register(client_, port, type, flags, 0);
    };
    ports_.midiIn = registerPort("midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
    ports_.midiOut = registerPort("midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput);
    const char* const audioIn[] = {"audio_in_1", "audio_in_2"};
    const char* const audioOut[] = {"audio_out_1", "audio_out_2"};
    // Every port is tried even after one fails; the open client is left for the destructor to
    // close.
    bool registered = ports_.midiIn != nullptr && ports_.midiOut != nullptr;
    for (int c = 0; c < LivePorts::kAudioChannels; ++c) {
        ports_.audioIn[c] = registerPort(audioIn[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput);
        ports_.audioOut[c] = registerPort(audioOut[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
        registered = registered && ports_.audioIn[c] != nullptr && ports_.audioOut[c] != nullptr;
    }
    if (!registered) {
        // Uses the name JACK actually gave, which may carry an appended number, not the requested
        // one.
        error = "JACK refused to register the ports of client '" + this->name() + "'";
        return false;
    }
    // These notification callbacks are set now; the process and buffer-size callbacks wait for
    // activate, which also supplies the process.
    jack_set_xrun_callback(client_, &onXrun, this);
    jack_set_port_connect_callback(client_, &onConnect, this);
    jack_on_info_shutdown(client_, &onShutdown, this);
    return true;
}

// Gives an empty name before a successful open.
std::string LiveClient::name() const { return client_ ? jack_get_client_name(client_) : ""; }

std::uint32_t LiveClient::sampleRate() const { return jack_get_sample_rate(client_); }

std::uint32_t LiveClient::bufferSize() const { return jack_get_buffer_size(client_); }

std::string LiveClient::portName(const jack_port_t* port) const { return jack_port_name(port); }

bool LiveClient::activate(LiveProcess& process, std::string& error) {
    // process_ must be set before jack_activate, because onProcess dereferences it as soon as
    // periods start.
    process_ = &process;
    jack_set_process_callback(client_, &onProcess, this);
    jack_set_buffer_size_callback(client_, &onBufferSize, this);
    if (jack_activate(client_) != 0) {
        error = "JACK could not activate client '" + name() + "'";
        return false;
    }
    // Set only on success, so deactivate does nothing for a client that never ran.
    active_ = true;
    return true;
}

void LiveClient::deactivate() {
    // Repeated calls do nothing; both the destructor and runLive's guard call it after an explicit
    // deactivate.
    if (!active_) return;
    active_ = false;
    // A server that is gone has no periods left to stop.
    if (!shutDown_.load()) jack_deactivate(client_);
}

bool LiveClient::connectToInput(const std::string& port, std::string& error) {
    return connectPorts(portName(ports_.midiIn), port, true, error);
}

bool LiveClient::connectOutputTo(const std::string& port, std::string& error) {
    return connectPorts(portName(ports_.midiOut), port, false, error);
}

bool LiveClient::connectPorts(const std::string& ours, const std::string& theirs, bool toInput,
                              std::string& error) {
    const std::string option = toInput ? "--connect-in" : "--connect-out";
    jack_port_t* port = jack_port_by_name(client_, theirs.c_str());
    if (port == nullptr) {
        error = option + ": no JACK port named '" + theirs + "'";
        return false;
    }
    if (std::strcmp(jack_port_type(port), JACK_DEFAULT_MIDI_TYPE) != 0) {
        error = option + ": '" + theirs + "' is not a MIDI port";
        return false;
    }
    // Feeding our input needs their port to be an output, and feeding theirs needs an input.
    const int direction = toInput ? JackPortIsOutput : JackPortIsInput;
    if ((jack_port_flags(port) & direction) == 0) {
        error = option + ": '" + theirs + "' " +
                (toInput ? "takes MIDI in; name one that sends it" : "sends MIDI; name one that takes it");
        return false;
    }
    // jack_connect takes the source first, so the order of the two names depends on the direction.
    const std::string& source = toInput ? theirs : ours;
    const std::string& destination = toInput ? ours : theirs;
    const int result = jack_connect(client_, source.c_str(), destination.c_str());
    // EEXIST counts as success, so asking for a connection that already exists is not an error.
    if (result != 0 && result != EEXIST) {
        error = option + ": JACK could not connect '" + source + "' to '" + destination + "'";
        return false;
    }
    return true;
}

std::vector<std::string> LiveClient::takeConnectionLines() {
    std::lock_guard<std::mutex> lock(linesMutex_);
    std::vector<std::string> lines;
    // Swapping hands over all lines gathered so far and leaves lines_ empty; the lock is held only
    // for the swap.
    lines.swap(lines_);
    return lines;
}

bool LiveClient::shutDown(std::string* reason) const {
    // onShutdown writes the reason before setting this flag, so a reader that sees true also sees
    // the complete text.
    if (!shutDown_.load()) return false;
    if (reason != nullptr) *reason = shutdownReason_;
    return true;
}

int LiveClient::onProcess(jack_nframes_t frames, void* self) {
    // Runs on JACK's process thread; activate sets process_ before the first period.
    return static_cast<LiveClient*>(self)->process_->process(frames);
}

int LiveClient::onBufferSize(jack_nframes_t frames, void* self) {
    return static_cast<LiveClient*>(self)->process_->bufferSizeChanged(frames);
}

int LiveClient::onXrun(void* self) {
    LiveClient* client = static_cast<LiveClient*>(self);
    // Only counts and wakes; the main thread reads the count through xruns().
    client->xruns_.fetch_add(1);
    client->wakeup_.wake();
    return 0;
}

void LiveClient::onConnect(jack_port_id_t a, jack_port_id_t b, int connect, void* self) {
    // JACK's notification thread, not the process thread: it may allocate.
    LiveClient* client = static_cast<LiveClient*>(self);
    jack_port_t* first = jack_port_by_id(client->client_, a);
    jack_port_t* second = jack_port_by_id(client->client_, b);
    // A port that is already gone has no id to resolve, so its notification is dropped.
    if (first == nullptr || second == nullptr) return;
    // Connections between two other clients' ports are ignored.
    if (!jack_port_is_mine(client->client_, first) && !jack_port_is_mine(client->client_, second)) {
        return;
    }
    // Orders the pair so that each line reads from the sending port to the receiving one.
    if ((jack_port_flags(first) & JackPortIsOutput) == 0) std::swap(first, second);
    const std::string line = std::string(connect ? "connected: " : "disconnected: ") +
                             jack_port_name(first) + " -> " + jack_port_name(second);
    {
        std::lock_guard<std::mutex> lock(client->linesMutex_);
        client->lines_.push_back(line);
    }
    // Wakes the main thread only after the lock is released and the line is stored.
    client->wakeup_.wake();
}

void LiveClient::onShutdown(jack_status_t, const char* reason, void* self) {
    LiveClient* client = static_cast<LiveClient*>(self);
    // The reason is cut to 255 characters; a missing reason is stored as empty, and runLive then
    // prints no detail.
    std::snprintf(client->shutdownReason_, sizeof client->shutdownReason_, "%s",
                  reason != nullptr ? reason : "");
    client->shutDown_.store(true);
    client->wakeup_.wake();
}

}  // namespace vsthost
