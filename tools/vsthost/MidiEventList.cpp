// SPDX-License-Identifier: MIT
// The list's storage laid out once, and the events written into it in place.
#include "tools/vsthost/MidiEventList.h"

#include <algorithm>
#include <cstring>

namespace vsthost {

MidiEventList::MidiEventList(std::size_t capacity, VstInt32 byteSize)
    : byteSize_(byteSize), events_(capacity) {
    // The record declares two pointer slots; the list runs on past them.
    const std::size_t header = (sizeof(VstEvents) + sizeof(VstIntPtr) - 1) / sizeof(VstIntPtr);
    storage_.assign(header + capacity, 0);
    VstEvents* events = reinterpret_cast<VstEvents*>(storage_.data());
    VstEvent** entries = VstEventEntries(events);
    for (std::size_t i = 0; i < capacity; ++i) {
        entries[i] = reinterpret_cast<VstEvent*>(&events_[i]);
    }
}

bool MidiEventList::add(VstInt32 offset, const std::uint8_t* bytes, std::size_t size) {
    if (count_ == events_.size()) return false;
    VstMidiEvent& event = events_[count_++];
    event = VstMidiEvent{};
    event.type = kVstMidiType;
    event.byteSize = byteSize_;
    event.deltaFrames = offset;
    std::memcpy(event.midiData, bytes, std::min<std::size_t>(size, 3));
    return true;
}

VstEvents* MidiEventList::list() {
    VstEvents* events = reinterpret_cast<VstEvents*>(storage_.data());
    events->numEvents = static_cast<VstInt32>(count_);
    events->reserved = 0;
    return events;
}

}  // namespace vsthost
