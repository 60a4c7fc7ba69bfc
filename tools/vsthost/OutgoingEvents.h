// SPDX-License-Identifier: MIT
// What a plug-in sends during one block of a live host, kept as it comes and
// then written to a JACK MIDI port under JACK's rule: within a period, no
// event earlier than the last one written, and none outside the period.
//
// Where Carla and Ardour lose an event that breaks the rule (and Carla the
// rest of the list), this one moves it to the nearest frame JACK takes: an
// event out of order goes out at the frame of the last one written, one past
// the end at the period's last frame, one before the start at the first it
// can. So every event reaches the synth, in the order the plug-in sent them,
// and a Note Off sent after its Note On still comes after it. Each move is
// noted for the musician.
//
// The lists arrive through the host's callback (EventSink). Only those sent
// from the thread running the block, between beginBlock and endBlock, belong
// to it; others are counted and dropped. Nothing here allocates once made.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/vst/aeffect.h"
#include "tools/vsthost/Host.h"
#include "tools/vsthost/LiveNote.h"

namespace vsthost {

// Where the events go: a JACK MIDI port in the live command.
class MidiOutput {
public:
    virtual ~MidiOutput() = default;
    // False when the event did not fit (JACK's buffer is full).
    virtual bool write(std::uint32_t offset, const std::uint8_t* bytes, std::size_t size) = 0;
};

// How many bytes the message that starts with `status` has on the wire, as
// JACK carries it; 0 for a data byte, system exclusive (it does not fit in a
// VstMidiEvent) and undefined status bytes.
std::size_t wireLength(std::uint8_t status);

class OutgoingEvents : public EventSink {
public:
    // Events kept per block; more are counted and dropped.
    static constexpr std::size_t kCapacity = 1024;

    OutgoingEvents();

    // On the thread that runs the block, before the plug-in gets its events.
    void beginBlock();
    // On the same thread, after processing: writes what was kept to `out`
    // for a block of `frames` frames (as above) and notes every event moved,
    // lost or dropped in `notes`, as block number `block`.
    void endBlock(std::uint64_t block, std::uint32_t frames, MidiOutput& out,
                  LiveNoteRing& notes);

    void receive(const VstEvents& list) override;

    // Events sent from another thread, or between blocks, since the last call.
    std::uint64_t takeOutsideBlocks() { return outside_.exchange(0, std::memory_order_relaxed); }

private:
    // The first 32 bytes of each event, as hosts copy them: a whole
    // VstMidiEvent, and the header of any other kind.
    std::vector<VstMidiEvent> kept_;
    std::size_t count_ = 0;
    std::uint32_t overflow_ = 0;
    std::atomic<std::uint64_t> outside_{0};
};

}  // namespace vsthost
