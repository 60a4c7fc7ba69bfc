// SPDX-License-Identifier: MIT
// One JACK period through the plug-in: MIDI and audio in, processing, MIDI
// out in JACK's order; and the buffers, made before the first period and
// again when JACK changes the period length.
#include "tools/vsthost/live/LiveProcess.h"

#include <jack/midiport.h>

#include <algorithm>
#include <cstring>

#include "tools/vsthost/MidiPlayer.h"

namespace vsthost {

namespace {

// A period's MIDI output buffer as OutgoingEvents writes to it.
class JackMidiOutput : public MidiOutput {
public:
    explicit JackMidiOutput(void* buffer) : buffer_(buffer) {}
    bool write(std::uint32_t offset, const std::uint8_t* bytes, std::size_t size) override {
        return jack_midi_event_write(buffer_, offset, bytes, size) == 0;
    }

private:
    void* buffer_;
};

float* audioBuffer(jack_port_t* port, jack_nframes_t frames) {
    return static_cast<float*>(jack_port_get_buffer(port, frames));
}

}  // namespace

LiveProcess::LiveProcess(Plugin& plugin, const LivePorts& ports)
    : plugin_(plugin), host_(plugin.host()), ports_(ports), incoming_(kMaxEventsIn) {
    host_.setEventSink(&outgoing_);
}

LiveProcess::~LiveProcess() { host_.setEventSink(nullptr); }

bool LiveProcess::prepare(std::uint32_t frames, std::string& error) {
    const AEffect* effect = plugin_.effect();
    if (effect == nullptr) {
        error = "the plug-in is closed";
        return false;
    }
    if (!channelCountsSupported(*effect, error)) return false;
    inputs_ = static_cast<std::size_t>(std::max<VstInt32>(LivePorts::kAudioChannels, effect->numInputs));
    outputs_ = static_cast<std::size_t>(std::max<VstInt32>(LivePorts::kAudioChannels, effect->numOutputs));
    capacity_ = frames;
    blockSize_ = frames;
    samples_.assign((inputs_ + outputs_) * capacity_, 0.0f);
    inputPointers_.assign(inputs_, nullptr);
    outputPointers_.assign(outputs_, nullptr);
    for (std::size_t c = 0; c < inputs_; ++c) inputPointers_[c] = samples_.data() + c * capacity_;
    // The first outputs are JACK's own buffers, set every period; the rest
    // are ours.
    for (std::size_t c = 0; c < outputs_; ++c) {
        outputPointers_[c] = samples_.data() + (inputs_ + c) * capacity_;
    }
    return true;
}

void LiveProcess::readMidiIn(jack_nframes_t frames) {
    incoming_.clear();
    void* buffer = jack_port_get_buffer(ports_.midiIn, frames);
    const std::uint32_t count = jack_midi_get_event_count(buffer);
    std::uint32_t overflow = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0) continue;
        if (event.size > 3) {
            LiveNote note;
            note.kind = LiveNote::Kind::NotPassed;
            note.block = block_;
            note.count = static_cast<std::uint32_t>(event.size);
            notes_.push(note);
        } else if (!incoming_.add(static_cast<VstInt32>(event.time), event.buffer, event.size)) {
            ++overflow;
        }
    }
    if (overflow != 0) {
        LiveNote note;
        note.kind = LiveNote::Kind::TooManyIn;
        note.block = block_;
        note.count = overflow;
        note.limit = static_cast<std::uint32_t>(incoming_.capacity());
        notes_.push(note);
    }
}

void LiveProcess::silence(jack_nframes_t frames) {
    for (jack_port_t* port : ports_.audioOut) {
        std::memset(audioBuffer(port, frames), 0, sizeof(float) * frames);
    }
    jack_midi_clear_buffer(jack_port_get_buffer(ports_.midiOut, frames));
}

int LiveProcess::process(jack_nframes_t frames) {
    // JACK announces every new length first (bufferSizeChanged); a longer
    // period without one would overrun our buffers.
    if (frames > capacity_) {
        silence(frames);
        ++block_;
        return 0;
    }
    readMidiIn(frames);
    outgoing_.beginBlock();
    plugin_.dispatch(effProcessEvents, 0, 0, incoming_.list());

    const std::size_t bytes = sizeof(float) * frames;
    // Copies, not JACK's input buffers: a plug-in may write into its inputs,
    // and a JACK input buffer may be another client's output.
    for (std::size_t c = 0; c < inputs_; ++c) {
        if (c < LivePorts::kAudioChannels) {
            std::memcpy(inputPointers_[c], audioBuffer(ports_.audioIn[c], frames), bytes);
        } else {
            std::memset(inputPointers_[c], 0, bytes);
        }
    }
    for (std::size_t c = 0; c < LivePorts::kAudioChannels; ++c) {
        float* out = audioBuffer(ports_.audioOut[c], frames);
        // A plug-in with fewer outputs leaves the rest silent.
        std::memset(out, 0, bytes);
        outputPointers_[c] = out;
    }
    plugin_.processReplacing(inputPointers_.data(), outputPointers_.data(),
                             static_cast<VstInt32>(frames));

    void* midiOut = jack_port_get_buffer(ports_.midiOut, frames);
    jack_midi_clear_buffer(midiOut);
    JackMidiOutput output(midiOut);
    outgoing_.endBlock(block_++, frames, output, notes_);
    return 0;
}

int LiveProcess::bufferSizeChanged(jack_nframes_t frames) {
    if (frames == blockSize_ || frames == 0) return 0;
    if (frames > capacity_) {
        std::string ignored;
        if (!prepare(frames, ignored)) return 1;
    }
    plugin_.dispatch(effMainsChanged, 0, 0);
    plugin_.dispatch(effSetBlockSize, 0, static_cast<VstIntPtr>(frames));
    host_.setBlockSize(static_cast<VstInt32>(frames));
    plugin_.dispatch(effMainsChanged, 0, 1);
    blockSize_ = frames;
    newBlockSize_.store(frames);
    return 0;
}

}  // namespace vsthost
