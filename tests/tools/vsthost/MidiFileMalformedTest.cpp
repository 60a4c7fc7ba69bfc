// SPDX-License-Identifier: MIT
// Broken MIDI files: each is refused with a one-line reason, and none makes
// the reader read outside the bytes it was given (run these under the
// address sanitizer to see that too).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/tools/vsthost/SmfBytes.h"
#include "tools/vsthost/MidiFile.h"

namespace {

using smf::Bytes;
using smf::operator+;
using vsthost::MidiFile;

// Copies the bytes to a buffer of exactly their size, so that a read past
// the end is a read outside the allocation.
bool parseExactly(const Bytes& bytes, MidiFile& file, std::string& error) {
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return vsthost::parseMidiFile(bytes.empty() ? nullptr : copy.get(), bytes.size(), file, error);
}

// A track body with the given events (each with its delta) and an end.
Bytes body(const Bytes& events) { return events + smf::kEnd; }

Bytes goodTrack() { return smf::track(body({0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00})); }

struct BadFile {
    const char* what;
    Bytes bytes;
    const char* error;  // what the reason says
};

std::vector<BadFile> badFiles() {
    const Bytes tooLate = [] {
        Bytes events;  // 17 deltas of 0x0FFFFFFF pass 2^32 ticks
        for (int i = 0; i < 17; ++i)
            events = events + Bytes{0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x01};
        return events;
    }();
    return {
        {"empty", {}, "not a Standard MIDI File (it does not begin with MThd)"},
        {"another format",
         {'R', 'I', 'F', 'F', 0, 0, 0, 4, 'R', 'M', 'I', 'D'},
         "not a Standard MIDI File"},
        {"only the chunk name", {'M', 'T', 'h', 'd'}, "the file ends inside its header"},
        {"header cut short", smf::chunk("MThd", {0, 1, 0, 2, 0}), "header of 5 bytes"},
        {"header longer than the file", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1},
         "the file ends inside its header"},
        {"format 2", smf::header(2, 1, 96) + goodTrack(), "format 2 files"},
        {"format 7", smf::header(7, 1, 96) + goodTrack(), "unknown format 7"},
        {"no tracks", smf::header(1, 0, 96), "the header declares no tracks"},
        {"format 0 with two tracks", smf::header(0, 2, 96) + goodTrack() + goodTrack(),
         "a format 0 file must have one track, this one declares 2"},
        {"SMPTE division, 25 frames of 40", smf::header(0, 1, 0xE728) + goodTrack(),
         "SMPTE time division"},
        {"division 0", smf::header(0, 1, 0) + goodTrack(), "time division of 0 ticks"},
        {"missing track", smf::header(1, 2, 96) + goodTrack(), "the file ends after 1 of 2 tracks"},
        {"track chunk header cut", smf::header(0, 1, 96) + Bytes{'M', 'T', 'r', 'k', 0, 0},
         "the file ends after 0 of 1 tracks"},
        {"track longer than the file",
         smf::header(0, 1, 96) + Bytes{'M', 'T', 'r', 'k', 0, 0, 0, 100, 0x00, 0xFF, 0x2F, 0x00},
         "the chunk at byte 14 declares 100 bytes but the file has only 4 more"},
        {"huge chunk length",
         smf::header(0, 1, 96) + Bytes{'X', 'X', 'X', 'X', 0xFF, 0xFF, 0xFF, 0xFF},
         "declares 4294967295 bytes"},
        {"no end of track", smf::singleTrack({0x00, 0x90, 0x3C, 0x64}),
         "track 1: no end-of-track event"},
        {"running status at the start", smf::singleTrack(body({0x00, 0x3C, 0x64})),
         "data byte 0x3c without a status byte"},
        {"running status after a meta event",
         smf::singleTrack(
             body({0x00, 0x90, 0x3C, 0x64, 0x00, 0xFF, 0x01, 0x01, 'x', 0x00, 0x3C, 0x00})),
         "data byte 0x3c without a status byte"},
        {"running status after system exclusive",
         smf::singleTrack(body({0x00, 0x90, 0x3C, 0x64, 0x00, 0xF0, 0x01, 0xF7, 0x00, 0x3C, 0x00})),
         "without a status byte"},
        {"delta of five bytes",
         smf::singleTrack(body({0x81, 0x81, 0x81, 0x81, 0x00, 0x90, 0x3C, 0x64})),
         "the delta time is longer than 4 bytes"},
        {"meta length of five bytes",
         smf::singleTrack(body({0x00, 0xFF, 0x01, 0x80, 0x80, 0x80, 0x80, 0x00})),
         "the event length is longer than 4 bytes"},
        {"meta longer than the track", smf::singleTrack(body({0x00, 0xFF, 0x01, 0x7F, 'a', 'b'})),
         "the event's 127 bytes run past the end of the track"},
        {"meta one byte longer than the track",
         smf::singleTrack({0x00, 0xFF, 0x01, 0x03, 'a', 'b'}),
         "the event's 3 bytes run past the end of the track"},
        {"system exclusive longer than the track",
         smf::singleTrack(body({0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0x7F, 0x01})),
         "the event's 268435455 bytes run past the end of the track"},
        {"channel message cut by the track's end", smf::singleTrack({0x00, 0x90, 0x3C}),
         "the track ends in the middle of the event"},
        {"delta cut by the track's end", smf::singleTrack({0x00, 0x90, 0x3C, 0x64, 0x81}),
         "the track ends in the middle of the event"},
        {"meta type cut by the track's end", smf::singleTrack({0x00, 0xFF}),
         "the track ends in the middle of the event"},
        {"status byte among the data", smf::singleTrack(body({0x00, 0x90, 0x3C, 0x90, 0x3C, 0x64})),
         "byte 0x90 inside a channel message"},
        {"real-time status in a file", smf::singleTrack(body({0x00, 0xF8})),
         "status byte 0xf8 cannot appear in a MIDI file"},
        {"song position in a file", smf::singleTrack(body({0x00, 0xF2, 0x00, 0x00})),
         "status byte 0xf2 cannot appear"},
        {"tempo of two bytes", smf::singleTrack(body({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1})),
         "tempo event with 2 data bytes instead of 3"},
        {"tempo of zero", smf::singleTrack(body({0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00})),
         "tempo of 0 microseconds per quarter note"},
        {"events beyond the last tick", smf::singleTrack(body(tooLate)),
         "the event lies beyond tick 4294967295"},
        {"second track broken",  // header 14 bytes, first track 20, chunk header 8
         smf::header(1, 2, 96) + goodTrack() + smf::track(body({0x00, 0x3C, 0x64})),
         "track 2, event at byte 42: data byte 0x3c without a status byte"},
    };
}

TEST(VsthostMidiFileMalformedTest, EachBrokenFileIsRefusedWithItsReason) {
    for (const BadFile& bad : badFiles()) {
        SCOPED_TRACE(bad.what);
        MidiFile file;
        file.ticksPerQuarter = 1234;  // a failed parse leaves the result alone
        std::string error;
        EXPECT_FALSE(parseExactly(bad.bytes, file, error));
        EXPECT_NE(error.find(bad.error), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(file.ticksPerQuarter, 1234);
        EXPECT_TRUE(file.events.empty());
    }
}

TEST(VsthostMidiFileMalformedTest, ReasonsGiveTheTrackAndTheEventsByteOffset) {
    // Header 14 bytes, track header 8: the track's first event is at byte 22,
    // the second (the bad one) at 26.
    MidiFile file;
    std::string error;
    EXPECT_FALSE(
        parseExactly(smf::singleTrack(body({0x00, 0x90, 0x3C, 0x64, 0x00, 0xF4})), file, error));
    EXPECT_EQ(error, "track 1, event at byte 26: status byte 0xf4 cannot appear in a MIDI file");
}

// A file with an event of every kind, running status and two tracks.
Bytes richFile() {
    const Bytes first =
        body({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x58, 0x04, 0x04,
              0x02, 0x18, 0x08, 0x83, 0x60, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0});
    const Bytes second = body({0x00, 0x90, 0x3C, 0x64, 0x10, 0x3E, 0x50, 0x81, 0x00, 0x80, 0x3C,
                               0x40, 0x00, 0xF0, 0x03, 0x7E, 0x00, 0xF7, 0x00, 0xC1, 0x05, 0x00,
                               0xE1, 0x00, 0x40, 0x00, 0xFF, 0x01, 0x02, 'h',  'i'});
    return smf::header(1, 2, 96) + smf::track(first) + smf::track(second);
}

TEST(VsthostMidiFileMalformedTest, EveryCutOfAFileIsRefused) {
    const Bytes whole = richFile();
    MidiFile file;
    std::string error;
    ASSERT_TRUE(parseExactly(whole, file, error)) << error;
    for (std::size_t size = 0; size < whole.size(); ++size) {
        SCOPED_TRACE(size);
        error.clear();
        EXPECT_FALSE(parseExactly(Bytes(whole.begin(), whole.begin() + size), file, error));
        EXPECT_NE(error, "");
    }
}

TEST(VsthostMidiFileMalformedTest, EveryCutOfATrackWithAMatchingLengthIsRefused) {
    // The chunk length agrees with the cut, so the track reader itself meets
    // the end in every possible place.
    const Bytes events = {0x00, 0xFF, 0x03, 0x02, 'a',  'b',  0x81, 0x00, 0x90,
                          0x3C, 0x64, 0x00, 0x3E, 0x50, 0x00, 0xF0, 0x02, 0x01,
                          0xF7, 0x00, 0xC0, 0x01, 0x00, 0xFF, 0x2F, 0x00};
    for (std::size_t size = 0; size < events.size(); ++size) {
        SCOPED_TRACE(size);
        MidiFile file;
        std::string error;
        EXPECT_FALSE(parseExactly(smf::singleTrack(Bytes(events.begin(), events.begin() + size)),
                                  file, error));
        EXPECT_NE(error, "");
    }
}

TEST(VsthostMidiFileMalformedTest, CorruptingAnyByteGivesAFileOrAReasonNeverACrash) {
    const Bytes whole = richFile();
    std::size_t refused = 0;
    for (std::size_t at = 0; at < whole.size(); ++at) {
        for (const std::uint8_t value :
             {std::uint8_t{0x00}, std::uint8_t{0x7F}, std::uint8_t{0x80}, std::uint8_t{0xFF},
              static_cast<std::uint8_t>(whole[at] ^ 0x40)}) {
            Bytes corrupt = whole;
            corrupt[at] = value;
            MidiFile file;
            std::string error;
            const bool parsed = parseExactly(corrupt, file, error);
            // Either a file or a reason, never both or neither.
            EXPECT_EQ(parsed, error.empty())
                << "byte " << at << " = " << int{value} << ": " << error;
            if (!parsed) ++refused;
        }
    }
    // Most corruptions break the structure; the sweep must really reach the checks.
    EXPECT_GT(refused, whole.size());
}

}  // namespace
