// SPDX-License-Identifier: MIT
// A VstEvents list of MIDI events whose room is taken once, when it is made,
// for a host that builds a list every period on a thread that must not
// allocate (the live command's JACK process callback).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/vst/aeffect.h"
#include "tools/vsthost/BlockSchedule.h"

namespace vsthost {

class MidiEventList {
public:
    // Room for `capacity` events; every event added carries `byteSize`.
    explicit MidiEventList(std::size_t capacity, VstInt32 byteSize = kWholeMidiEventByteSize);

    MidiEventList(const MidiEventList&) = delete;
    MidiEventList& operator=(const MidiEventList&) = delete;

    void clear() { count_ = 0; }
    // A MIDI event (type 1, the rest zero) at `offset` with the first `size`
    // bytes of `bytes` (at most 3 are kept). False, changing nothing, when
    // the list is full.
    bool add(VstInt32 offset, const std::uint8_t* bytes, std::size_t size);

    std::size_t size() const { return count_; }
    std::size_t capacity() const { return events_.size(); }
    // The list as effProcessEvents takes it, valid until the next add or clear.
    VstEvents* list();

private:
    VstInt32 byteSize_;
    std::size_t count_ = 0;
    std::vector<VstMidiEvent> events_;
    // The VstEvents record followed by one pointer per event, each aimed at
    // its slot of events_ once and for all.
    std::vector<VstIntPtr> storage_;
};

}  // namespace vsthost
