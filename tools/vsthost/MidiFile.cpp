// SPDX-License-Identifier: MIT
// The MIDI file event helpers that the reader and the writer share (MidiFileReader.cpp,
// MidiFileWriter.cpp): comparison, building channel and tempo events, and the tempo list.
#include "tools/vsthost/MidiFile.h"

namespace vsthost {

// Every field takes part, payload included, so two events at the same tick with different meta
// data compare unequal.
bool operator==(const MidiFileEvent& a, const MidiFileEvent& b) {
    return a.tick == b.tick && a.status == b.status && a.metaType == b.metaType &&
           a.data1 == b.data1 && a.data2 == b.data2 && a.payload == b.payload;
}

bool operator!=(const MidiFileEvent& a, const MidiFileEvent& b) { return !(a == b); }

// Only the high nibble counts: 0xC3 gives 0xC0 and so 1 data byte, 0x90 gives 2; statuses of 0xF0
// and above also return 2, so this is meaningful only for channel statuses.
int channelDataLength(std::uint8_t status) {
    const std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

MidiFileEvent channelEvent(std::uint32_t tick, std::uint8_t status, std::uint8_t data1,
                           std::uint8_t data2) {
    MidiFileEvent event;
    event.tick = tick;
    event.status = status;
    event.data1 = data1;
    // For one-data-byte messages data2 is forced to 0, so a program change compares equal to one
    // read from a file whatever data2 the caller passed.
    event.data2 = channelDataLength(status) == 2 ? data2 : 0;
    return event;
}

MidiFileEvent tempoEvent(std::uint32_t tick, std::uint32_t microsecondsPerQuarter) {
    MidiFileEvent event;
    event.tick = tick;
    event.status = 0xFF;
    event.metaType = MidiFileEvent::kMetaTempo;
    // The tempo is stored as three big-endian bytes and only its low 24 bits survive: 500000
    // (0x07A120) becomes 07 A1 20.
    event.payload = {static_cast<std::uint8_t>(microsecondsPerQuarter >> 16),
                     static_cast<std::uint8_t>(microsecondsPerQuarter >> 8),
                     static_cast<std::uint8_t>(microsecondsPerQuarter)};
    return event;
}

// isTempo guarantees exactly three payload bytes, so the indexing below stays in range; the bytes
// are rebuilt into the value tempoEvent split, 07 A1 20 giving 500000 again.
std::vector<TempoChange> tempoChanges(const MidiFile& file) {
    std::vector<TempoChange> changes;
    for (const MidiFileEvent& event : file.events) {
        if (!event.isTempo()) continue;
        const std::uint32_t tempo = (std::uint32_t{event.payload[0]} << 16) |
                                    (std::uint32_t{event.payload[1]} << 8) | event.payload[2];
        changes.push_back({event.tick, tempo});
    }
    return changes;
}

}  // namespace vsthost
