// SPDX-License-Identifier: MIT
// What the live command writes to JACK of what a plug-in sends in one block:
// events in order at their offsets, each event that breaks JACK's order
// moved to the nearest frame JACK takes and noted, whole messages of the
// right length, and notes for what cannot go out; lists from other threads
// or between blocks kept out. Also the wire lengths and the noted lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tools/vsthost/Host.h"
#include "tools/vsthost/OutgoingEvents.h"

namespace {

using vsthost::LiveNote;
using vsthost::LiveNoteRing;
using vsthost::OutgoingEvents;

// One call to write, kept as its offset and an exact copy of the bytes; operator== lets whole
// vectors of these be compared in EXPECT_EQ.
struct Written {
    std::uint32_t offset;
    std::vector<std::uint8_t> bytes;
    bool operator==(const Written& other) const {
        return offset == other.offset && bytes == other.bytes;
    }
};

// Takes what it is given until `room` events are in, as a JACK buffer fills.
class RecordingOutput : public vsthost::MidiOutput {
public:
    explicit RecordingOutput(std::size_t room = 1000) : room_(room) {}
    // Once room events are stored, it returns false and records nothing, which stands for a full
    // output buffer; the default room of 1000 never fills in these tests.
    bool write(std::uint32_t offset, const std::uint8_t* bytes, std::size_t size) override {
        if (written.size() == room_) return false;
        written.push_back({offset, std::vector<std::uint8_t>(bytes, bytes + size)});
        return true;
    }
    std::vector<Written> written;

private:
    std::size_t room_;
};

// The offset is signed so that cases can send negative offsets. The type defaults to MIDI and can
// be set to the sysex type to test dropping.
struct Sent {
    VstInt32 offset;
    std::vector<std::uint8_t> bytes;
    VstInt32 type = kVstMidiType;
};

// One VstEvents list of `events`, sent through `sink`.
void sendList(vsthost::EventSink& sink, const std::vector<Sent>& events) {
    // records and storage must outlive the receive call, because the list holds pointers into
    // records and its entries are written into storage through VstEventEntries.
    std::vector<VstMidiEvent> records(events.size());
    std::vector<char> storage(sizeof(VstEvents) + events.size() * sizeof(VstEvent*));
    VstEvents* list = reinterpret_cast<VstEvents*>(storage.data());
    list->numEvents = static_cast<VstInt32>(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        records[i].type = events[i].type;
        records[i].byteSize = kVstMidiEventByteSize;
        records[i].deltaFrames = events[i].offset;
        // At most four bytes are copied; unused midiData bytes stay zero from the
        // value-initialised records.
        for (std::size_t b = 0; b < events[i].bytes.size() && b < 4; ++b) {
            records[i].midiData[b] = static_cast<char>(events[i].bytes[b]);
        }
        VstEventEntries(list)[i] = reinterpret_cast<VstEvent*>(&records[i]);
    }
    sink.receive(*list);
}

// Pops until the ring is empty, so a second call returns nothing.
std::vector<std::string> takeLines(LiveNoteRing& notes) {
    std::vector<std::string> lines;
    LiveNote note;
    while (notes.pop(note)) lines.push_back(describe(note));
    return lines;
}

const std::vector<std::uint8_t> kOn = {0x90, 60, 100};
const std::vector<std::uint8_t> kOff = {0x80, 60, 0};

TEST(VsthostOutgoingEventsTest, WritesInJacksOrderMovingWhatBreaksIt) {
    struct Case {
        const char* what;
        std::vector<std::vector<Sent>> lists;
        std::size_t room;
        std::vector<Written> written;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"in order, equal offsets and the last frame pass as they are",
         {{{0, kOn}, {0, kOff}, {100, kOn}, {255, kOff}}},
         1000,
         {{0, kOn}, {0, kOff}, {100, kOn}, {255, kOff}},
         {}},
        {"out of order: at the frame of the last one written",
         {{{40, kOn}, {10, kOff}, {50, kOn}}},
         1000,
         {{40, kOn}, {40, kOff}, {50, kOn}},
         {"block 9: event at offset 10 after one at 40 (out of order), sent at offset 40"}},
        {"out of order across two lists",
         {{{200, kOn}}, {{0, kOff}}},
         1000,
         {{200, kOn}, {200, kOff}},
         {"block 9: event at offset 0 after one at 200 (out of order), sent at offset 200"}},
        {"past the end: at the last frame, which later events then follow",
         {{{10, kOn}, {256, kOff}, {300, kOn}, {20, kOff}}},
         1000,
         {{10, kOn}, {255, kOff}, {255, kOn}, {255, kOff}},
         {"block 9: event at offset 256 outside the block's 256 frames (out of block), sent at "
          "offset 255",
          "block 9: event at offset 300 outside the block's 256 frames (out of block), sent at "
          "offset 255",
          "block 9: event at offset 20 after one at 255 (out of order), sent at offset 255"}},
        {"before the start: at the frame of the last one written",
         {{{-1, kOn}, {30, kOn}, {-5, kOff}}},
         1000,
         {{0, kOn}, {30, kOn}, {30, kOff}},
         {"block 9: event at offset -1 outside the block's 256 frames (out of block), sent at "
          "offset 0",
          "block 9: event at offset -5 outside the block's 256 frames (out of block), sent at "
          "offset 30"}},
        {"each message as long as its status says",
         {{{1, {0xC3, 5, 0x7F}}, {2, {0xD0, 9, 0x7F}}, {3, {0xF8, 1, 2}}, {4, {0xF2, 1, 2}},
           {5, {0xF3, 7, 9}}, {6, {0xE1, 0, 64}}}},
         1000,
         {{1, {0xC3, 5}}, {2, {0xD0, 9}}, {3, {0xF8}}, {4, {0xF2, 1, 2}}, {5, {0xF3, 7}},
          {6, {0xE1, 0, 64}}},
         {}},
        {"what is no whole MIDI message is dropped and noted, and does not move the mark",
         {{{5, {0x3C, 1, 2}}, {6, {0xF0, 0x7E, 0x7F}}, {7, kOn, kVstSysExType}, {8, kOn}}},
         1000,
         {{8, kOn}},
         {"block 9: the plug-in sent a message beginning with 0x3C, which is not a whole MIDI "
          "message; dropped",
          "block 9: the plug-in sent a message beginning with 0xF0, which is not a whole MIDI "
          "message; dropped",
          "block 9: the plug-in sent an event of type 6, which a JACK MIDI port cannot carry; "
          "dropped"}},
        {"a full buffer: the rest are lost and counted",
         {{{10, kOn}, {20, kOff}, {30, kOn}, {40, kOff}}},
         2,
         {{10, kOn}, {20, kOff}},
         {"block 9: JACK's MIDI output buffer was full, 2 events lost"}},
    };
    // Each case gets a fresh OutgoingEvents, output and ring, and follows the required order of
    // beginBlock, the lists, then endBlock. Block 9 of 256 frames is why every line says "block 9"
    // and the last frame is 255. Traced cases: 10 after 40 goes out at 40. 256 and 300 are clamped
    // to 255, and 20 after that is out of order against the mark of 255. -1 becomes 0, and -5
    // after 30 goes at 30. With room 2, four events leave 2 lost.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OutgoingEvents outgoing;
        RecordingOutput output(c.room);
        LiveNoteRing notes;
        outgoing.beginBlock();
        for (const std::vector<Sent>& list : c.lists) sendList(outgoing, list);
        outgoing.endBlock(9, 256, output, notes);
        EXPECT_EQ(output.written, c.written);
        EXPECT_EQ(takeLines(notes), c.lines);
        // Every list here was sent between beginBlock and endBlock on this thread, so none are
        // counted as outside a block.
        EXPECT_EQ(outgoing.takeOutsideBlocks(), 0u);
    }
}

// The six counted events are 2 before the block, 3 from another thread, and 1 after it. Only the
// event at offset 3 is written, and taking the count resets it to 0.
TEST(VsthostOutgoingEventsTest, KeepsOnlyWhatTheBlocksThreadSendsWithinIt) {
    OutgoingEvents outgoing;
    RecordingOutput output;
    LiveNoteRing notes;
    sendList(outgoing, {{1, kOn}, {2, kOff}});  // before any block
    outgoing.beginBlock();
    sendList(outgoing, {{3, kOn}});
    // The thread is joined before endBlock, so its list arrives while the block is open but from a
    // different thread.
    std::thread([&] { sendList(outgoing, {{4, kOn}, {5, kOff}, {6, kOn}}); }).join();
    outgoing.endBlock(0, 256, output, notes);
    sendList(outgoing, {{7, kOff}});  // after it
    EXPECT_EQ(output.written, (std::vector<Written>{{3, kOn}}));
    EXPECT_EQ(outgoing.takeOutsideBlocks(), 6u);
    EXPECT_EQ(outgoing.takeOutsideBlocks(), 0u);
    EXPECT_TRUE(takeLines(notes).empty());
}

// The order mark starts again in each block, so offset 0 after 200 in the previous block is in
// order.
TEST(VsthostOutgoingEventsTest, EachBlockStartsEmpty) {
    OutgoingEvents outgoing;
    LiveNoteRing notes;
    RecordingOutput first;
    outgoing.beginBlock();
    sendList(outgoing, {{200, kOn}});
    outgoing.endBlock(0, 256, first, notes);
    RecordingOutput second;
    outgoing.beginBlock();
    sendList(outgoing, {{0, kOff}});  // in order: the mark starts again at 0
    outgoing.endBlock(1, 256, second, notes);
    EXPECT_EQ(first.written, (std::vector<Written>{{200, kOn}}));
    EXPECT_EQ(second.written, (std::vector<Written>{{0, kOff}}));
    EXPECT_TRUE(takeLines(notes).empty());
}

TEST(VsthostOutgoingEventsTest, KeepsAFixedNumberPerBlockAndCountsTheRest) {
    OutgoingEvents outgoing;
    // The room of 1 << 20 keeps the output from limiting; the cut comes from kCapacity, which the
    // note shows as 1024.
    RecordingOutput output(1u << 20);
    LiveNoteRing notes;
    outgoing.beginBlock();
    sendList(outgoing, std::vector<Sent>(OutgoingEvents::kCapacity + 3, Sent{7, kOn}));
    outgoing.endBlock(2, 256, output, notes);
    EXPECT_EQ(output.written.size(), OutgoingEvents::kCapacity);
    EXPECT_EQ(takeLines(notes), std::vector<std::string>{
                                    "block 2: the plug-in sent 3 events beyond the 1024 a block "
                                    "keeps; dropped"});
}

// With a sink, the host hands it every list instead of checking it; without
// one, its own check sees them again.
TEST(VsthostOutgoingEventsTest, TheHostHandsItEveryListInsteadOfCheckingIt) {
    // Logging is off, and the host's check gets a block of 256 so it can judge the lists it is
    // given.
    vsthost::Host host;
    host.setLogging(false);
    host.eventCheck().beginBlock(0, 256);
    OutgoingEvents outgoing;
    host.setEventSink(&outgoing);
    std::vector<VstMidiEvent> records(2);
    for (std::size_t i = 0; i < 2; ++i) {
        records[i].type = kVstMidiType;
        records[i].deltaFrames = i == 0 ? 12 : 3;  // the second out of order
        records[i].midiData[0] = static_cast<char>(0x90);
        records[i].midiData[1] = static_cast<char>(64 + i);
        records[i].midiData[2] = 1;
    }
    std::vector<char> storage(sizeof(VstEvents));
    VstEvents* list = reinterpret_cast<VstEvents*>(storage.data());
    list->numEvents = 2;
    for (std::size_t i = 0; i < 2; ++i) {
        VstEventEntries(list)[i] = reinterpret_cast<VstEvent*>(&records[i]);
    }

    outgoing.beginBlock();
    // With a sink set, the list goes to outgoing and the host's own check sees nothing, so it
    // stays at 0.
    host.callback(nullptr, audioMasterProcessEvents, 0, 0, list, 0.0f);
    EXPECT_EQ(host.eventCheck().outOfOrder(), 0u);
    host.setEventSink(nullptr);
    host.callback(nullptr, audioMasterProcessEvents, 0, 0, list, 0.0f);
    // With no sink, the same list reaches the host's check, which counts the 3 after 12. outgoing
    // got the list only once, so only two events are written.
    EXPECT_EQ(host.eventCheck().outOfOrder(), 1u);
    RecordingOutput output;
    LiveNoteRing notes;
    outgoing.endBlock(0, 256, output, notes);
    // The second event, sent at 3, is moved to 12, the frame of the last one written.
    EXPECT_EQ(output.written, (std::vector<Written>{{12, {0x90, 64, 1}}, {12, {0x90, 65, 1}}}));
}

TEST(VsthostOutgoingEventsTest, WireLengthFollowsTheStatusByte) {
    struct Row {
        std::uint8_t status;
        std::size_t length;
    };
    const Row rows[] = {
        {0x00, 0}, {0x7F, 0}, {0x80, 3}, {0x9F, 3}, {0xA0, 3}, {0xB5, 3}, {0xC0, 2}, {0xCF, 2},
        {0xD7, 2}, {0xE0, 3}, {0xF0, 0}, {0xF1, 2}, {0xF2, 3}, {0xF3, 2}, {0xF4, 0}, {0xF5, 0},
        {0xF6, 1}, {0xF7, 0}, {0xF8, 1}, {0xFA, 1}, {0xFE, 1}, {0xFF, 1},
    };
    // A length of 0 marks bytes that cannot start a whole short message: data bytes below 0x80,
    // 0xF0, 0xF4, 0xF5 and 0xF7. Real-time bytes and 0xF6 take 1, program, channel pressure, 0xF1
    // and 0xF3 take 2, and the rest take 3.
    for (const Row& row : rows) {
        EXPECT_EQ(vsthost::wireLength(row.status), row.length) << std::hex << int(row.status);
    }
}

// limit is set only on TooManyIn, because only that text names a limit; NotPassed uses count as
// the message's byte length.
TEST(VsthostOutgoingEventsTest, NotesAboutIncomingMessagesReadClearly) {
    LiveNote tooLong;
    tooLong.kind = LiveNote::Kind::NotPassed;
    tooLong.block = 4;
    tooLong.count = 12;
    LiveNote tooMany;
    tooMany.kind = LiveNote::Kind::TooManyIn;
    tooMany.block = 5;
    tooMany.count = 7;
    tooMany.limit = 1024;
    EXPECT_EQ(describe(tooLong),
              "block 4: a 12-byte message came in, longer than the 3 bytes of a VST 2 MIDI "
              "event; not passed to the plug-in");
    EXPECT_EQ(describe(tooMany),
              "block 5: 7 incoming events beyond the 1024 a block passes; not passed to the "
              "plug-in");
}

}  // namespace
