// SPDX-License-Identifier: MIT
// Reading Standard MIDI Files (see MidiFile.h).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "tools/vsthost/MidiFile.h"

namespace vsthost {

namespace {

// The highest absolute tick a track may reach; deltas are checked against it so the running tick
// never wraps.
constexpr std::uint32_t kLastTick = UINT32_MAX;

std::string hexByte(std::uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", value);
    return text;
}

// Reads `count` bytes, most significant first: {0x00, 0x00, 0x01, 0xE0} gives 480; count must not
// exceed 4 or high bits are shifted out.
std::uint32_t bigEndian(const std::uint8_t* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

// Reads the events of one track chunk, never past its end.
class TrackParser {
public:
    // `data` points at the chunk body just past its 8-byte header and `fileOffset` is where that
    // body starts in the file, so reported offsets are file-absolute; events are appended to the
    // caller's vector and any reason is written to the caller's string.
    TrackParser(const std::uint8_t* data, std::size_t size, std::size_t fileOffset,
                unsigned trackNumber, std::vector<MidiFileEvent>& events, std::string& error)
        : data_(data),
          size_(size),
          fileOffset_(fileOffset),
          trackNumber_(trackNumber),
          events_(events),
          error_(error) {}

    // Reads one event at a time and stops at the first end-of-track event; running out of bytes
    // before one is found is an error.
    bool parse() {
        while (position_ < size_) {
            eventStart_ = position_;
            bool ended = false;
            if (!parseEvent(ended)) return false;
            if (ended) return true;  // whatever follows the end of the track is not read
        }
        error_ = "track " + std::to_string(trackNumber_) + ": no end-of-track event";
        return false;
    }

private:
    // Always returns false, so callers can write `return fail(...)`; the offset is that of the
    // event's first byte (eventStart_), not of the byte that failed.
    bool fail(const std::string& reason) {
        error_ = "track " + std::to_string(trackNumber_) + ", event at byte " +
                 std::to_string(fileOffset_ + eventStart_) + ": " + reason;
        return false;
    }

    bool truncated() { return fail("the track ends in the middle of the event"); }

    // Running out of bytes sets no message here; each caller turns it into truncated() or its own
    // reason.
    bool readByte(std::uint8_t& value) {
        if (position_ >= size_) return false;
        value = data_[position_++];
        return true;
    }

    // A variable-length number: at most four bytes of seven bits.
    bool readNumber(std::uint32_t& value, const char* what) {
        // Seven bits per byte, high bit meaning "more follows": 0x81 0x00 gives 128 and 0xFF 0x7F
        // gives 16383; a fifth continuation byte is refused, so the largest value is 0x0FFFFFFF.
        value = 0;
        for (int count = 0; count < 4; ++count) {
            std::uint8_t byte = 0;
            if (!readByte(byte)) return truncated();
            value = (value << 7) | (byte & 0x7Fu);
            if ((byte & 0x80) == 0) return true;
        }
        return fail(std::string(what) + " is longer than 4 bytes");
    }

    bool readPayload(std::vector<std::uint8_t>& payload) {
        std::uint32_t length = 0;
        if (!readNumber(length, "the event length")) return false;
        // Compared against the bytes left rather than summing position_ and length, which cannot
        // wrap because position_ never exceeds size_.
        if (length > size_ - position_) {
            return fail("the event's " + std::to_string(length) +
                        " bytes run past the end of the track");
        }
        payload.assign(data_ + position_, data_ + position_ + length);
        position_ += length;
        return true;
    }

    // Reads the delta, then the status (or reuses running status), then a body whose shape depends
    // on the status; only events that are kept are appended.
    bool parseEvent(bool& ended) {
        std::uint32_t delta = 0;
        if (!readNumber(delta, "the delta time")) return false;
        // Written as a subtraction so the check itself cannot wrap: with tick_ at UINT32_MAX - 5,
        // a delta of 6 is refused and 5 is accepted.
        if (delta > kLastTick - tick_) {
            return fail("the event lies beyond tick " + std::to_string(kLastTick));
        }
        tick_ += delta;

        std::uint8_t first = 0;
        if (!readByte(first)) return truncated();

        MidiFileEvent event;
        event.tick = tick_;
        // A byte below 0x80 where a status belongs means the previous channel status repeats.
        if (first < 0x80) {
            if (runningStatus_ == 0) {
                return fail("data byte " + hexByte(first) +
                            " without a status byte (no running status in effect)");
            }
            event.status = runningStatus_;
            // With running status 0x90, the bytes 00 3E 40 become a note-on at delta 0 with data
            // 0x3E and 0x40, so the byte just read must be read again as data1.
            --position_;  // the byte is the first data byte
        } else {
            event.status = first;
        }

        if (event.isChannelMessage()) {
            // Only channel messages establish running status; the branches below clear it.
            runningStatus_ = event.status;
            if (!readData(event.data1)) return false;
            if (channelDataLength(event.status) == 2 && !readData(event.data2)) return false;
        } else if (event.status == 0xF0 || event.status == 0xF7) {
            runningStatus_ = 0;  // system exclusive and meta events cancel running status
            if (!readPayload(event.payload)) return false;
        } else if (event.status == 0xFF) {
            runningStatus_ = 0;
            if (!readByte(event.metaType)) return truncated();
            if (!readPayload(event.payload)) return false;
            // The payload is read first so its declared length is checked; the end-of-track event
            // itself is not added to the list.
            if (event.metaType == MidiFileEvent::kMetaEndOfTrack) {
                ended = true;
                return true;
            }
            if (event.metaType == MidiFileEvent::kMetaTempo && !checkTempo(event)) return false;
        } else {
            // Leaves the real-time and system common statuses (0xF1 to 0xF6, 0xF8 to 0xFE), which
            // have no encoding in a track.
            return fail("status byte " + hexByte(event.status) + " cannot appear in a MIDI file");
        }
        events_.push_back(std::move(event));
        return true;
    }

    bool readData(std::uint8_t& value) {
        if (!readByte(value)) return truncated();
        if (value >= 0x80) {
            return fail("byte " + hexByte(value) +
                        " inside a channel message, where only data bytes (below 0x80) belong");
        }
        return true;
    }

    // Requiring exactly three non-zero-valued bytes means every tempo event the reader keeps
    // satisfies isTempo and has a usable tempo.
    bool checkTempo(const MidiFileEvent& event) {
        if (event.payload.size() != 3) {
            return fail("tempo event with " + std::to_string(event.payload.size()) +
                        " data bytes instead of 3");
        }
        if (event.payload[0] == 0 && event.payload[1] == 0 && event.payload[2] == 0) {
            return fail("tempo of 0 microseconds per quarter note");
        }
        return true;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t fileOffset_;
    unsigned trackNumber_;
    std::vector<MidiFileEvent>& events_;
    std::string& error_;
    // Index into data_ of the next unread byte; never exceeds size_.
    std::size_t position_ = 0;
    // Where the current event began, used only for error offsets.
    std::size_t eventStart_ = 0;
    // Absolute tick of the current event, the sum of all deltas so far in this track.
    std::uint32_t tick_ = 0;
    // The last channel status seen; 0 means none is in effect.
    std::uint8_t runningStatus_ = 0;
};

// Checks run in byte order so each read lies inside what is known to exist; headerEnd is set only
// on success.
bool parseHeader(const std::uint8_t* bytes, std::size_t size, MidiFile& file,
                 std::size_t& headerEnd, std::string& error) {
    if (size < 4 || std::memcmp(bytes, "MThd", 4) != 0) {
        error = "not a Standard MIDI File (it does not begin with MThd)";
        return false;
    }
    // Eight bytes are needed before the declared header length can be read.
    if (size < 8) {
        error = "the file ends inside its header";
        return false;
    }
    const std::uint32_t length = bigEndian(bytes + 4, 4);
    if (length < 6) {
        error = "header of " + std::to_string(length) + " bytes (at least 6 are needed)";
        return false;
    }
    // The subtraction cannot wrap because size is at least 8 here; with length at least 6, bytes 8
    // to 13 are known to exist.
    if (length > size - 8) {
        error = "the file ends inside its header";
        return false;
    }
    file.format = static_cast<std::uint16_t>(bigEndian(bytes + 8, 2));
    file.trackCount = static_cast<std::uint16_t>(bigEndian(bytes + 10, 2));
    const std::uint16_t division = static_cast<std::uint16_t>(bigEndian(bytes + 12, 2));

    if (file.format == 2) {
        error = "format 2 files (independent sequences) are not supported";
        return false;
    }
    if (file.format > 2) {
        error = "unknown format " + std::to_string(file.format);
        return false;
    }
    if (file.trackCount == 0) {
        error = "the header declares no tracks";
        return false;
    }
    if (file.format == 0 && file.trackCount != 1) {
        error = "a format 0 file must have one track, this one declares " +
                std::to_string(file.trackCount);
        return false;
    }
    // The top bit of the division word selects SMPTE timing instead of ticks per quarter note.
    if ((division & 0x8000) != 0) {
        error =
            "SMPTE time division (frames per second) is not supported, only ticks per quarter "
            "note";
        return false;
    }
    if (division == 0) {
        error = "time division of 0 ticks per quarter note";
        return false;
    }
    file.ticksPerQuarter = division;
    // Longer headers are allowed; what follows the known fields is skipped.
    headerEnd = 8 + std::size_t{length};
    return true;
}

}  // namespace

// Everything is built in a local MidiFile, so the caller's `file` is left untouched when parsing
// fails.
bool parseMidiFile(const std::uint8_t* bytes, std::size_t size, MidiFile& file,
                   std::string& error) {
    MidiFile parsed;
    std::size_t position = 0;
    if (!parseHeader(bytes, size, parsed, position, error)) return false;

    std::vector<MidiFileEvent> events;
    unsigned tracksRead = 0;
    // Only MTrk chunks count toward the declared track total; bytes left after the last track are
    // not read.
    while (tracksRead < parsed.trackCount) {
        // position never exceeds size, since every chunk's length is checked before it is skipped,
        // so this subtraction cannot wrap.
        if (size - position < 8) {
            error = "the file ends after " + std::to_string(tracksRead) + " of " +
                    std::to_string(parsed.trackCount) + " tracks";
            return false;
        }
        const std::uint8_t* chunk = bytes + position;
        const std::uint32_t length = bigEndian(chunk + 4, 4);
        const std::size_t start = position + 8;
        // Compared against the bytes left, so a huge declared length cannot make start + length
        // overflow.
        if (length > size - start) {
            error = "the chunk at byte " + std::to_string(position) + " declares " +
                    std::to_string(length) + " bytes but the file has only " +
                    std::to_string(size - start) + " more";
            return false;
        }
        // Chunks of other types may be added to the format; readers skip them.
        if (std::memcmp(chunk, "MTrk", 4) == 0) {
            ++tracksRead;
            // Each track's events are appended in order; the merge below is stable.
            TrackParser track(bytes + start, length, start, tracksRead, events, error);
            if (!track.parse()) return false;
        }
        position = start + length;
    }

    // Tracks were appended one after another, so a stable sort by tick gives the merged order: at
    // equal ticks track 1's events precede track 2's, each in file order.
    std::stable_sort(
        events.begin(), events.end(),
        [](const MidiFileEvent& a, const MidiFileEvent& b) { return a.tick < b.tick; });
    parsed.events = std::move(events);
    file = std::move(parsed);
    return true;
}

bool readMidiFile(const std::string& path, MidiFile& file, std::string& error) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(path.c_str(), "rb"),
                                                           &std::fclose);
    if (!stream) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    // Read in pieces up to one byte past the limit, so that pipes and files
    // whose size is unknown in advance are bounded the same way.
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[65536];
    for (;;) {
        // Read in 64 KiB pieces; a piece shorter than the buffer means end of file or a read
        // error.
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, stream.get());
        bytes.insert(bytes.end(), buffer, buffer + got);
        // Checked after every piece, so memory held stays within the limit plus one piece.
        if (bytes.size() > kMaxMidiFileBytes) {
            error = "the file is larger than " + std::to_string(kMaxMidiFileBytes >> 20) + " MiB";
            return false;
        }
        if (got < sizeof buffer) break;
    }
    // The short read may have come from an error rather than the end; ferror tells which.
    if (std::ferror(stream.get())) {
        error = std::string("cannot read: ") + std::strerror(errno);
        return false;
    }
    return parseMidiFile(bytes.data(), bytes.size(), file, error);
}

}  // namespace vsthost
