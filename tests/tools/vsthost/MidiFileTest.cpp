// SPDX-License-Identifier: MIT
// Reading and writing Standard MIDI Files: running status, every kind of
// event, the merge of format 1 tracks, and what the writer puts out.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/tools/vsthost/SmfBytes.h"
#include "tests/tools/vsthost/TestFiles.h"
#include "tools/vsthost/MidiFile.h"

namespace {

using smf::Bytes;
using smf::operator+;
using vsthost::channelEvent;
using vsthost::MidiFile;
using vsthost::MidiFileEvent;
using vsthost::tempoEvent;

MidiFile parse(const Bytes& bytes) {
    MidiFile file;
    std::string error;
    EXPECT_TRUE(vsthost::parseMidiFile(bytes.data(), bytes.size(), file, error)) << error;
    EXPECT_EQ(error, "");
    return file;
}

Bytes serialize(const MidiFile& file) {
    Bytes bytes;
    std::string error;
    EXPECT_TRUE(vsthost::serializeMidiFile(file, bytes, error)) << error;
    return bytes;
}

MidiFileEvent meta(std::uint32_t tick, std::uint8_t type, Bytes payload) {
    MidiFileEvent event;
    event.tick = tick;
    event.status = 0xFF;
    event.metaType = type;
    event.payload = std::move(payload);
    return event;
}

MidiFileEvent sysex(std::uint32_t tick, std::uint8_t status, Bytes payload) {
    MidiFileEvent event;
    event.tick = tick;
    event.status = status;
    event.payload = std::move(payload);
    return event;
}

TEST(VsthostMidiFileTest, ReadsEveryChannelMessageWithAndWithoutRunningStatus) {
    const Bytes body = {
        0x00, 0x90, 0x3C, 0x64,  // note on
        0x10, 0x3E, 0x50,        // running: note on
        0x10, 0x80, 0x3C, 0x40,  // note off
        0x00, 0x3E, 0x00,        // running: note off
        0x00, 0xC2, 0x05,        // program change, one data byte
        0x10, 0x07,              // running: program change
        0x00, 0xD3, 0x40,        // channel pressure
        0x00, 0xE4, 0x00, 0x40,  // pitch bend
        0x05, 0x7F, 0x7F,        // running: pitch bend
        0x00, 0xAF, 0x3C, 0x20,  // key pressure, channel 16
        0x00, 0xB0, 0x40, 0x7F,  // control change
        0x00, 0xFF, 0x2F, 0x00,
    };
    const MidiFile file = parse(smf::singleTrack(body));
    const std::vector<MidiFileEvent> expected = {
        channelEvent(0, 0x90, 0x3C, 0x64),  channelEvent(16, 0x90, 0x3E, 0x50),
        channelEvent(32, 0x80, 0x3C, 0x40), channelEvent(32, 0x80, 0x3E, 0x00),
        channelEvent(32, 0xC2, 0x05),       channelEvent(48, 0xC2, 0x07),
        channelEvent(48, 0xD3, 0x40),       channelEvent(48, 0xE4, 0x00, 0x40),
        channelEvent(53, 0xE4, 0x7F, 0x7F), channelEvent(53, 0xAF, 0x3C, 0x20),
        channelEvent(53, 0xB0, 0x40, 0x7F),
    };
    EXPECT_EQ(file.events, expected);
    EXPECT_EQ(file.format, 0);
    EXPECT_EQ(file.trackCount, 1);
    EXPECT_EQ(file.ticksPerQuarter, 96);
}

TEST(VsthostMidiFileTest, KeepsSystemExclusiveAndMetaEvents) {
    const Bytes body = {
        0x00, 0xFF, 0x03, 0x04, 'L',  'e',  'a',  'd',   // track name
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,        // tempo 500000
        0x0A, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7,  // system exclusive
        0x00, 0xF7, 0x02, 0xF8, 0xFA,                    // escape
        0x00, 0xFF, 0x7F, 0x00,                          // empty sequencer-specific
        0x00, 0xFF, 0x2F, 0x00,
    };
    const std::vector<MidiFileEvent> expected = {
        meta(0, 0x03, {'L', 'e', 'a', 'd'}),
        tempoEvent(0, 500000),
        sysex(10, 0xF0, {0x7E, 0x7F, 0x09, 0x01, 0xF7}),
        sysex(10, 0xF7, {0xF8, 0xFA}),
        meta(10, 0x7F, {}),
    };
    const MidiFile file = parse(smf::singleTrack(body));
    EXPECT_EQ(file.events, expected);
    ASSERT_EQ(vsthost::tempoChanges(file).size(), 1u);
    EXPECT_EQ(vsthost::tempoChanges(file)[0].microsecondsPerQuarter, 500000u);
}

TEST(VsthostMidiFileTest, ReadsDeltaTimesOfOneToFourBytes) {
    struct Case {
        Bytes delta;
        std::uint32_t tick;
    };
    const Case cases[] = {
        {{0x00}, 0},
        {{0x7F}, 127},
        {{0x81, 0x00}, 128},
        {{0xFF, 0x7F}, 16383},
        {{0x81, 0x80, 0x00}, 16384},
        {{0xC0, 0x80, 0x80, 0x00}, 0x08000000},
        {{0xFF, 0xFF, 0xFF, 0x7F}, 0x0FFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        const MidiFile file =
            parse(smf::singleTrack(c.delta + Bytes{0x90, 0x3C, 0x64} + smf::kEnd));
        ASSERT_EQ(file.events.size(), 1u);
        EXPECT_EQ(file.events[0].tick, c.tick);
    }
}

TEST(VsthostMidiFileTest, MergesFormat1TracksByTimeKeepingTrackOrderAtEqualTicks) {
    const Bytes tempoTrack = {
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 0: 500000
        0x60, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0,  // 96: 600000
        0x00, 0xFF, 0x2F, 0x00,
    };
    const Bytes melody = {
        0x00, 0x90, 0x48, 0x50,  // 0
        0x60, 0x80, 0x48, 0x00,  // 96
        0x68, 0x91, 0x4A, 0x50,  // 200
        0x00, 0xFF, 0x2F, 0x00,
    };
    const Bytes bass = {
        0x00, 0x92, 0x30, 0x40,  // 0
        0x60, 0x30, 0x00,        // 96, running status
        0x36, 0xB2, 0x07, 0x64,  // 150
        0x00, 0xFF, 0x2F, 0x00,
    };
    const MidiFile file = parse(smf::header(1, 3, 480) + smf::track(tempoTrack) +
                                smf::track(melody) + smf::track(bass));
    const std::vector<MidiFileEvent> expected = {
        tempoEvent(0, 500000),
        channelEvent(0, 0x90, 0x48, 0x50),
        channelEvent(0, 0x92, 0x30, 0x40),
        tempoEvent(96, 600000),
        channelEvent(96, 0x80, 0x48, 0x00),
        channelEvent(96, 0x92, 0x30, 0x00),
        channelEvent(150, 0xB2, 0x07, 0x64),
        channelEvent(200, 0x91, 0x4A, 0x50),
    };
    EXPECT_EQ(file.events, expected);
    EXPECT_EQ(file.format, 1);
    EXPECT_EQ(file.trackCount, 3);
    EXPECT_EQ(file.ticksPerQuarter, 480);

    const std::vector<vsthost::TempoChange> changes = vsthost::tempoChanges(file);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].tick, 96u);
    EXPECT_EQ(changes[1].microsecondsPerQuarter, 600000u);
}

TEST(VsthostMidiFileTest, SkipsForeignChunksLongerHeadersAndBytesAfterTheEnd) {
    // A header of 8 bytes, a chunk of an unknown type before the track, bytes
    // after the track's end inside its chunk, and trailing bytes after it all.
    const Bytes file = smf::chunk("MThd", Bytes{0, 0, 0, 1, 0, 96, 0xAA, 0xBB}) +
                       smf::chunk("XFIH", Bytes{1, 2, 3}) +
                       smf::track(Bytes{0x00, 0x90, 0x3C, 0x64} + smf::kEnd + Bytes{0x55, 0x66}) +
                       Bytes{0, 0, 0};
    const MidiFile parsed = parse(file);
    EXPECT_EQ(parsed.events, std::vector<MidiFileEvent>{channelEvent(0, 0x90, 0x3C, 0x64)});
}

TEST(VsthostMidiFileTest, WritesFormat0WithoutRunningStatus) {
    MidiFile file;
    file.ticksPerQuarter = 96;
    file.events = {tempoEvent(0, 500000), channelEvent(0, 0x90, 0x3C, 0x64),
                   channelEvent(200, 0x90, 0x3C, 0x00), channelEvent(200, 0xC1, 0x05)};
    const Bytes expected =
        smf::header(0, 1, 96) +
        smf::track({
            0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00,
            0x90, 0x3C, 0x64, 0x81, 0x48, 0x90, 0x3C, 0x00,  // 200 = 0x81 0x48, status repeated
            0x00, 0xC1, 0x05, 0x00, 0xFF, 0x2F, 0x00,
        });
    EXPECT_EQ(serialize(file), expected);
}

TEST(VsthostMidiFileTest, WriterOrdersByTickStablyAndMakesItsOwnEndOfTrack) {
    MidiFile file;
    file.ticksPerQuarter = 96;
    file.events = {channelEvent(50, 0x90, 0x40, 0x64),
                   channelEvent(10, 0x90, 0x3C, 0x64),
                   meta(20, MidiFileEvent::kMetaEndOfTrack, {}),
                   channelEvent(50, 0x80, 0x3C, 0x00),
                   channelEvent(10, 0x90, 0x3E, 0x64),
                   channelEvent(60, 0xB0, 0xC0, 0xFF)};  // data bytes above 7 bits
    const MidiFile read = parse(serialize(file));
    const std::vector<MidiFileEvent> expected = {
        channelEvent(10, 0x90, 0x3C, 0x64), channelEvent(10, 0x90, 0x3E, 0x64),
        channelEvent(50, 0x90, 0x40, 0x64), channelEvent(50, 0x80, 0x3C, 0x00),
        channelEvent(60, 0xB0, 0x40, 0x7F),
    };
    EXPECT_EQ(read.events, expected);
}

TEST(VsthostMidiFileTest, RoundTripKeepsEveryEvent) {
    MidiFile file;
    file.ticksPerQuarter = 960;
    file.events = {
        meta(0, 0x03, {'P', 'i', 'a', 'n', 'o'}),
        tempoEvent(0, 400000),
        channelEvent(0, 0x90, 60, 100),
        channelEvent(0, 0xB0, 64, 127),
        channelEvent(480, 0x80, 60, 0),
        sysex(480, 0xF0, Bytes(200, 0x11) + Bytes{0xF7}),  // length needs two bytes
        channelEvent(960, 0xE5, 0x00, 0x40),
        channelEvent(960, 0xD5, 0x30),
        tempoEvent(1920, 750000),
        channelEvent(1920, 0xA3, 61, 12),
        channelEvent(1920, 0xCF, 127),
        channelEvent(1920 + 0x0FFFFFFF, 0xB0, 64, 0),  // the largest gap a file can hold
    };
    const MidiFile read = parse(serialize(file));
    EXPECT_EQ(read.events, file.events);
    EXPECT_EQ(read.ticksPerQuarter, 960);
    EXPECT_EQ(read.format, 0);
    EXPECT_EQ(read.trackCount, 1);
}

TEST(VsthostMidiFileTest, WriterRefusesWhatAFileCannotHold) {
    struct Case {
        const char* what;
        std::uint16_t division;
        std::vector<MidiFileEvent> events;
        const char* error;
    };
    const Case cases[] = {
        {"gap too large",
         96,
         {channelEvent(0, 0x90, 60, 1), channelEvent(0x10000000, 0x80, 60, 0)},
         "too far apart"},
        {"gap from the start too large",
         96,
         {channelEvent(0x10000000, 0x90, 60, 1)},
         "too far apart"},
        {"no status", 96, {channelEvent(0, 0x00, 60, 1)}, "status 0x00"},
        {"real-time status", 96, {channelEvent(0, 0xF8, 0, 0)}, "status 0xf8"},
        {"SMPTE division", 0xE728, {}, "not a number of ticks per quarter note"},
        {"no division", 0, {}, "not a number of ticks per quarter note"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MidiFile file;
        file.ticksPerQuarter = c.division;
        file.events = c.events;
        Bytes bytes = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(vsthost::serializeMidiFile(file, bytes, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(bytes, (Bytes{1, 2, 3}));
    }
}

TEST(VsthostMidiFileTest, ReadsAndWritesFiles) {
    const std::string path = testing_support::tempPath("song.mid");
    MidiFile file;
    file.ticksPerQuarter = 120;
    file.events = {tempoEvent(0, 600000), channelEvent(0, 0x90, 60, 100),
                   channelEvent(120, 0x80, 60, 0)};
    std::string error;
    ASSERT_TRUE(vsthost::writeMidiFile(path, file, error)) << error;
    MidiFile read;
    ASSERT_TRUE(vsthost::readMidiFile(path, read, error)) << error;
    EXPECT_EQ(read.events, file.events);
    EXPECT_EQ(read.ticksPerQuarter, 120);
    std::remove(path.c_str());
}

TEST(VsthostMidiFileTest, FileErrorsNameTheCause) {
    const std::string missing = testing_support::tempPath("missing.mid");
    const std::string unwritable = testing_support::tempPath("no-such-directory") + "/out.mid";
    MidiFile file;
    std::string error;
    EXPECT_FALSE(vsthost::readMidiFile(missing, file, error));
    EXPECT_EQ(error, "cannot open: No such file or directory");
    EXPECT_FALSE(vsthost::writeMidiFile(unwritable, file, error));
    EXPECT_EQ(error, "cannot create: No such file or directory");
}

TEST(VsthostMidiFileTest, RefusesFilesAboveTheSizeLimitBeforeParsing) {
    // A valid file padded with trailing bytes, which a reader would otherwise skip.
    const std::string path = testing_support::tempPath("huge.mid");
    Bytes bytes = smf::singleTrack(smf::kEnd);
    bytes.resize(vsthost::kMaxMidiFileBytes + 1, 0);
    testing_support::writeBytes(path, bytes);
    MidiFile file;
    std::string error;
    EXPECT_FALSE(vsthost::readMidiFile(path, file, error));
    EXPECT_EQ(error, "the file is larger than 16 MiB");

    bytes.resize(vsthost::kMaxMidiFileBytes);
    testing_support::writeBytes(path, bytes);
    EXPECT_TRUE(vsthost::readMidiFile(path, file, error)) << error;
    std::remove(path.c_str());
}

}  // namespace
