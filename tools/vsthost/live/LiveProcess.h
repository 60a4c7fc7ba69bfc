// SPDX-License-Identifier: MIT
// The plug-in run from JACK's process callback, one JACK period per block:
// the period's MIDI to effProcessEvents at its offsets (an empty list when
// there is none, as Carla and Ardour call it), the audio inputs copied in,
// processReplacing straight into JACK's audio outputs, and what the plug-in
// sent written to the MIDI output (see OutgoingEvents). Everything the
// callback uses is made beforehand: it allocates nothing, takes no lock of
// ours and prints nothing, handing what the musician should hear of to the
// main thread through a lock-free ring.
#pragma once

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/vsthost/LiveNote.h"
#include "tools/vsthost/MidiEventList.h"
#include "tools/vsthost/OutgoingEvents.h"
#include "tools/vsthost/Plugin.h"

namespace vsthost {

// The client's ports, registered by LiveClient.
struct LivePorts {
    static constexpr int kAudioChannels = 2;
    jack_port_t* midiIn = nullptr;
    jack_port_t* midiOut = nullptr;
    jack_port_t* audioIn[kAudioChannels] = {};
    jack_port_t* audioOut[kAudioChannels] = {};
};

class LiveProcess {
public:
    // Incoming events passed per block; more are noted and dropped.
    static constexpr std::size_t kMaxEventsIn = 1024;

    // Takes the plug-in's outgoing events through its host's event sink
    // until destroyed. The plug-in must be open and resumed, with the rate
    // and block size of the server; its host must outlive this object.
    LiveProcess(Plugin& plugin, const LivePorts& ports);
    ~LiveProcess();

    LiveProcess(const LiveProcess&) = delete;
    LiveProcess& operator=(const LiveProcess&) = delete;

    // Makes the buffers for periods of `frames`. False, with a one-line
    // `error`, for a plug-in with more channels than a host should allocate.
    bool prepare(std::uint32_t frames, std::string& error);

    // JACK's process callback.
    int process(jack_nframes_t frames);
    // JACK's buffer size callback, on JACK's notification thread while no
    // period runs: new buffers, and the plug-in suspended, told the new
    // block size and resumed.
    int bufferSizeChanged(jack_nframes_t frames);

    // Main thread: what the callback noted, and the plug-in's events it
    // could not place in a block.
    LiveNoteRing& notes() { return notes_; }
    std::uint64_t takeEventsOutsideBlocks() { return outgoing_.takeOutsideBlocks(); }
    // Main thread: the new period length when it changed since the last
    // call, else 0.
    std::uint32_t takeNewBlockSize() { return newBlockSize_.exchange(0); }

private:
    void readMidiIn(jack_nframes_t frames);
    void silence(jack_nframes_t frames);

    Plugin& plugin_;
    // The plug-in's host, kept apart: it outlives the plug-in, which may be
    // unloaded before this object goes.
    Host& host_;
    LivePorts ports_;
    MidiEventList incoming_;
    OutgoingEvents outgoing_;
    LiveNoteRing notes_;

    std::size_t inputs_ = 0;   // channels handed to the plug-in, at least 2
    std::size_t outputs_ = 0;  // the same for its outputs
    std::uint32_t capacity_ = 0;  // frames each channel buffer holds
    std::uint32_t blockSize_ = 0;
    // The plug-in's input channels, and its outputs past JACK's two.
    std::vector<float> samples_;
    std::vector<float*> inputPointers_;
    std::vector<float*> outputPointers_;
    std::uint64_t block_ = 0;
    std::atomic<std::uint32_t> newBlockSize_{0};
};

}  // namespace vsthost
