// SPDX-License-Identifier: MIT
// Standard MIDI Files: reading formats 0 and 1 into one list of events in
// time order, and writing a list of events as a format 0 file.
//
// The reader trusts nothing in the file: every length is checked against the
// bytes that are really there, and a file that breaks the format is refused
// with a one-line reason that names the track and byte offset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/vsthost/TempoMap.h"

namespace vsthost {

// One event at its absolute time in ticks.
struct MidiFileEvent {
    std::uint32_t tick = 0;
    // 0x80 to 0xEF: a channel message (status with channel);
    // 0xF0, 0xF7: a system exclusive message or escape, `payload` being the
    //   bytes after its length;
    // 0xFF: a meta event of type `metaType` with `payload` as its data.
    std::uint8_t status = 0;
    std::uint8_t metaType = 0;
    // Channel messages; data2 stays 0 for program change and channel pressure.
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
    std::vector<std::uint8_t> payload;

    bool isChannelMessage() const { return status >= 0x80 && status < 0xF0; }
    bool isMeta() const { return status == 0xFF; }
    bool isTempo() const { return isMeta() && metaType == kMetaTempo && payload.size() == 3; }

    static constexpr std::uint8_t kMetaTempo = 0x51;
    static constexpr std::uint8_t kMetaEndOfTrack = 0x2F;
};

bool operator==(const MidiFileEvent& a, const MidiFileEvent& b);
bool operator!=(const MidiFileEvent& a, const MidiFileEvent& b);

// 1 for program change (0xC0) and channel pressure (0xD0), else 2.
int channelDataLength(std::uint8_t status);

MidiFileEvent channelEvent(std::uint32_t tick, std::uint8_t status, std::uint8_t data1,
                           std::uint8_t data2 = 0);
MidiFileEvent tempoEvent(std::uint32_t tick, std::uint32_t microsecondsPerQuarter);

struct MidiFile {
    std::uint16_t format = 0;
    std::uint16_t ticksPerQuarter = 480;
    std::uint16_t trackCount = 1;
    // All tracks merged by tick; at equal ticks the lower track comes first,
    // and within a track the file's order is kept. End-of-track events mark
    // the structure only and are not listed.
    std::vector<MidiFileEvent> events;
};

// Larger files are refused before reading, which bounds the memory a
// file can make the reader use.
constexpr std::size_t kMaxMidiFileBytes = 16u << 20;

bool parseMidiFile(const std::uint8_t* bytes, std::size_t size, MidiFile& file, std::string& error);
bool readMidiFile(const std::string& path, MidiFile& file, std::string& error);

// A format 0 file with the division of `file` and one track: the events in
// time order (equal ticks keep their order), each with its own status byte,
// then an end-of-track event at the last tick. Fails if an event has no
// status the format can store or two events lie more than 0x0FFFFFFF ticks
// apart (the largest delta a file can hold).
bool serializeMidiFile(const MidiFile& file, std::vector<std::uint8_t>& bytes, std::string& error);
bool writeMidiFile(const std::string& path, const MidiFile& file, std::string& error);

// The file's tempo events, in its merged order.
std::vector<TempoChange> tempoChanges(const MidiFile& file);

}  // namespace vsthost
