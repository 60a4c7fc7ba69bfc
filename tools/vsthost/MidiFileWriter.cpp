// SPDX-License-Identifier: MIT
// Writing format 0 Standard MIDI Files (see MidiFile.h).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/vsthost/MidiFile.h"

namespace vsthost {

namespace {

constexpr std::uint32_t kLargestNumber = 0x0FFFFFFF;  // four bytes of seven bits

// Writes the low `count` bytes most significant first: 480 with count 2 gives 01 E0.
void appendBigEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The caller keeps value within kLargestNumber.
void appendNumber(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    // Groups are collected least significant first and written in reverse with the continuation
    // bit on all but the last: 200 gives 0x81 0x48, and 0 gives the single byte 0x00 because of
    // the do-while.
    std::uint8_t groups[4];
    int count = 0;
    do {
        groups[count++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1) bytes.push_back(static_cast<std::uint8_t>(groups[--count] | 0x80));
    bytes.push_back(groups[0]);
}

// Length as a variable-length number, then the bytes; a payload too long for four 7-bit groups is
// refused.
bool appendPayload(std::vector<std::uint8_t>& track, const std::vector<std::uint8_t>& payload,
                   std::string& error) {
    if (payload.size() > kLargestNumber) {
        error =
            "an event of " + std::to_string(payload.size()) + " bytes is too long for a MIDI file";
        return false;
    }
    appendNumber(track, static_cast<std::uint32_t>(payload.size()));
    track.insert(track.end(), payload.begin(), payload.end());
    return true;
}

// Every event is written with its own status byte, so no running status is used.
bool appendEvent(std::vector<std::uint8_t>& track, const MidiFileEvent& event, std::string& error) {
    if (event.isChannelMessage()) {
        // Data bytes are 7 bits; a higher bit would read back as a status.
        track.push_back(event.status);
        track.push_back(event.data1 & 0x7F);
        if (channelDataLength(event.status) == 2) track.push_back(event.data2 & 0x7F);
        return true;
    }
    if (event.status == 0xF0 || event.status == 0xF7) {
        track.push_back(event.status);
        return appendPayload(track, event.payload, error);
    }
    if (event.isMeta()) {
        track.push_back(0xFF);
        track.push_back(event.metaType);
        return appendPayload(track, event.payload, error);
    }
    // Reached for statuses below 0x80 and for 0xF1 to 0xF6 and 0xF8 to 0xFE.
    char text[64];
    std::snprintf(text, sizeof text, "an event with status 0x%02x cannot be stored in a MIDI file",
                  event.status);
    error = text;
    return false;
}

}  // namespace

bool serializeMidiFile(const MidiFile& file, std::vector<std::uint8_t>& bytes, std::string& error) {
    // The same rule the reader applies: a non-zero division with the SMPTE bit clear.
    if (file.ticksPerQuarter == 0 || (file.ticksPerQuarter & 0x8000) != 0) {
        error = "time division of " + std::to_string(file.ticksPerQuarter) +
                " is not a number of ticks per quarter note";
        return false;
    }
    // A sorted copy, so callers may pass events in any order and their list is left as it was.
    std::vector<MidiFileEvent> events = file.events;
    std::stable_sort(
        events.begin(), events.end(),
        [](const MidiFileEvent& a, const MidiFileEvent& b) { return a.tick < b.tick; });

    std::vector<std::uint8_t> track;
    // Tick of the last written event; the first delta is measured from 0.
    std::uint32_t tick = 0;
    for (const MidiFileEvent& event : events) {
        // The track gets one end-of-track event of its own, at the end.
        if (event.isMeta() && event.metaType == MidiFileEvent::kMetaEndOfTrack) continue;
        // After the sort event.tick is never below tick, so the unsigned difference cannot wrap;
        // events at ticks 0 and 0x10000000 are refused.
        if (event.tick - tick > kLargestNumber) {
            error = "the events at ticks " + std::to_string(tick) + " and " +
                    std::to_string(event.tick) + " are too far apart for a MIDI file";
            return false;
        }
        appendNumber(track, event.tick - tick);
        tick = event.tick;
        if (!appendEvent(track, event, error)) return false;
    }
    // Delta 0 puts the end-of-track event at the last event's tick.
    appendNumber(track, 0);
    track.insert(track.end(), {0xFF, MidiFileEvent::kMetaEndOfTrack, 0x00});
    // The chunk length field holds only four bytes.
    if (track.size() > UINT32_MAX) {
        error = "the track is too long for a MIDI file";
        return false;
    }

    // Header chunk: MThd, length 6, format 0, one track, the division; then the MTrk chunk with
    // its length and the track bytes.
    std::vector<std::uint8_t> out;
    out.insert(out.end(), {'M', 'T', 'h', 'd'});
    appendBigEndian(out, 6, 4);
    appendBigEndian(out, 0, 2);  // format 0
    appendBigEndian(out, 1, 2);  // one track
    appendBigEndian(out, file.ticksPerQuarter, 2);
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    appendBigEndian(out, static_cast<std::uint32_t>(track.size()), 4);
    out.insert(out.end(), track.begin(), track.end());
    // `bytes` is replaced only on success.
    bytes = std::move(out);
    return true;
}

bool writeMidiFile(const std::string& path, const MidiFile& file, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!serializeMidiFile(file, bytes, error)) return false;
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr) {
        error = std::string("cannot create: ") + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    // Saved before fclose, which may change errno.
    const int writeErrno = errno;
    const bool closed = std::fclose(stream) == 0;
    if (!written || !closed) {
        // A failed write reports its own saved errno; if only the close failed, the errno fclose
        // left is used.
        error = std::string("cannot write: ") + std::strerror(written ? errno : writeErrno);
        return false;
    }
    return true;
}

}  // namespace vsthost
