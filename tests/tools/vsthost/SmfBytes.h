// SPDX-License-Identifier: MIT
// Standard MIDI File bytes written out by hand, so that the reader can be fed
// what the writer would never produce: running status, several tracks,
// foreign chunks and broken files.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace smf {

using Bytes = std::vector<std::uint8_t>;

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline Bytes bigEndian(std::uint32_t value, int count) {
    Bytes bytes;
    for (int i = count - 1; i >= 0; --i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return bytes;
}

inline Bytes chunk(const std::string& type, const Bytes& body) {
    return Bytes(type.begin(), type.end()) + bigEndian(static_cast<std::uint32_t>(body.size()), 4) +
           body;
}

inline Bytes header(std::uint16_t format, std::uint16_t tracks, std::uint16_t division) {
    return chunk("MThd", bigEndian(format, 2) + bigEndian(tracks, 2) + bigEndian(division, 2));
}

inline Bytes track(const Bytes& body) { return chunk("MTrk", body); }

// Delta 0, end of track.
inline const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

// A format 0 file at 96 ticks per quarter note around one track body (which
// must bring its own end of track).
inline Bytes singleTrack(const Bytes& body) { return header(0, 1, 96) + track(body); }

}  // namespace smf
