// SPDX-License-Identifier: MIT
// Programs, names and chunks as hosts use them: effSetProgram, the name
// opcodes, effGetChunk and effSetChunk.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/VSTPluginProgramBank.h"
#include "engine_rig.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Copies the chunk that effGetChunk hands out (index 1 for the current program, 0 for the whole
// bank), so later edits to the plug-in don't show up in the returned bytes. A null pointer or a
// size of zero or less gives an empty vector.
Bytes chunk(Rig& rig, bool program) {
    void* data = nullptr;
    const VstIntPtr size = rig.dispatch(effGetChunk, program ? 1 : 0, 0, &data);
    if (!data || size <= 0) return {};
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    return Bytes(bytes, bytes + size);
}

// Takes the bytes by value, so the caller's vector stays as it was whatever the plug-in does with
// the copy. The size goes in the value argument. The answer is effSetChunk's return: 1 where the
// cases below expect acceptance, 0 where they expect refusal.
VstIntPtr load(Rig& rig, Bytes bytes, bool program) {
    return rig.dispatch(effSetChunk, program ? 1 : 0, static_cast<VstIntPtr>(bytes.size()),
                        bytes.data());
}

// Reads a little-endian 32-bit value: bytes 64 00 00 00 give 100.
int32_t int32At(const Bytes& b, size_t offset) {
    return static_cast<int32_t>(uint32_t(b[offset]) | uint32_t(b[offset + 1]) << 8 |
                                uint32_t(b[offset + 2]) << 16 | uint32_t(b[offset + 3]) << 24);
}

// Writes the value little-endian, the inverse of int32At: 20 becomes 14 00 00 00.
void putInt32(Bytes& b, size_t offset, int32_t value) {
    for (int i = 0; i < 4; ++i)
        b[offset + i] = static_cast<unsigned char>(uint32_t(value) >> (8 * i));
}

// Replaces what the newer-version message would show with a recorder.
struct MessageCapture {
    // Saves the current hook and empties the shared log before installing the recorder, so each
    // capture sees only the messages shown while it lives.
    MessageCapture() {
        saved = VSTPluginProgramBank::showMessage;
        texts().clear();
        // The recorder captures nothing and reaches the log through the function-local static in
        // texts(). Each entry reads the title, a bar, then the text.
        VSTPluginProgramBank::showMessage = [](const char* text, const char* title) {
            texts().push_back(std::string(title) + "|" + text);
        };
    }
    // Restoring the saved hook keeps the recorder from outliving the case that installed it.
    ~MessageCapture() { VSTPluginProgramBank::showMessage = saved; }
    static std::vector<std::string>& texts() {
        static std::vector<std::string> shown;
        return shown;
    }
    VSTPluginProgramBank::MessageFunction saved;
};

TEST(Programs, DefaultNames) {
    struct Case {
        int index;
        const char* name;
    };
    // Names are the 1-based index, zero-padded to three digits: index 8 gives 009, index 127 gives
    // 128.
    const Case cases[] = {{0, "001 - empty preset"},  {8, "009 - empty preset"},
                          {9, "010 - empty preset"},  {98, "099 - empty preset"},
                          {99, "100 - empty preset"}, {127, "128 - empty preset"}};
    Rig rig;
    for (const Case& c : cases) {
        char text[64] = "untouched";
        EXPECT_EQ(rig.dispatch(effGetProgramNameIndexed, c.index, 0, text), 1);
        EXPECT_STREQ(text, c.name);
    }
    // Indices outside 0..127 answer 0 and must leave the host's buffer as it was.
    for (int index : {128, -1, 100000}) {
        char text[64] = "untouched";
        EXPECT_EQ(rig.dispatch(effGetProgramNameIndexed, index, 0, text), 0) << index;
        EXPECT_STREQ(text, "untouched");
    }
    // effGetProgramName follows the selection: program 41 reads as 042.
    rig.setProgram(41);
    EXPECT_EQ(rig.text(effGetProgramName, 0), "042 - empty preset");
}

TEST(Programs, NamesAreCutTo47Characters) {
    Rig rig;
    rig.setProgram(3);
    rig.clear();
    std::string longName(60, 'x');
    // Fills the 60 characters with A to Z repeated, so a cut at the wrong place shows in the text.
    for (int i = 0; i < 60; ++i) longName[i] = static_cast<char>('A' + i % 26);
    rig.dispatch(effSetProgramName, 0, 0, &longName[0]);
    EXPECT_EQ(rig.text(effGetProgramName, 0), longName.substr(0, 47));
    EXPECT_EQ(rig.marks(), std::vector<long>{-1});
    // The rest of the stored field is clean, so saved chunks carry no residue.
    const Bytes record = chunk(rig, true);
    // The name field starts at byte 4 of a 76-byte record. The 47 kept characters fill bytes 4 to
    // 50, and byte 51 ends the field with a NUL.
    EXPECT_EQ(std::string(record.begin() + 4, record.begin() + 51), longName.substr(0, 47));
    EXPECT_EQ(record[51], 0);

    char shortName[] = "Pad";
    rig.dispatch(effSetProgramName, 0, 0, shortName);
    EXPECT_EQ(rig.text(effGetProgramNameIndexed, 3), "Pad");
    const Bytes after = chunk(rig, true);
    // After the 3 bytes of Pad at 4..6, bytes 7 through 51 must be zero: a shorter name clears
    // what the 47-character name left behind.
    EXPECT_EQ(Bytes(after.begin() + 7, after.begin() + 52), Bytes(45, 0));
}

TEST(Programs, SelectionIsLimitedToTheBank) {
    Rig rig;
    rig.setProgram(127);
    EXPECT_EQ(rig.program(), 127);
    rig.plugin->setProgram(128);  // directly, past the dispatcher's own check
    rig.plugin->setProgram(-1);
    // Both out-of-range indices are ignored, and the selection stays at 127.
    EXPECT_EQ(rig.program(), 127);
}

TEST(Programs, SwitchWithSustainOffOnProgramChangeReleasesAtTheNextBlock) {
    for (bool releaseOnSwitch : {true, false}) {
        SCOPED_TRACE(releaseOnSwitch);
        Rig rig;
        // Parameter 8 decides whether a program switch lets go of notes held by the sustain pedal;
        // both settings are tried.
        rig.set(8, releaseOnSwitch ? 1.0f : 0.0f);
        // Note 60 is released while the pedal is down, so it keeps sounding.
        rig.play({NoteOn(60), Cc(64, 127), NoteOff(60)});
        rig.plugin->SetMidiLearnArmed(true);
        rig.setProgram(3);
        // A program switch disarms MIDI learn.
        EXPECT_FALSE(rig.plugin->IsMidiLearnArmed());
        // The release comes out in the block after the switch, not during effSetProgram itself.
        // Parameter 1 then reads 0 only in the case that released the note.
        EXPECT_EQ(rig.block(), releaseOnSwitch ? Msgs{NoteOff(60)} : Msgs{});
        EXPECT_EQ(rig.get(1), releaseOnSwitch ? 0.0f : 1.0f);
    }
}

TEST(Programs, SwitchToASmallerVoiceBufferCutsTheOldestNotes) {
    Rig rig;
    rig.setProgram(1);
    // Program 1 keeps two voices; program 0 keeps its default.
    rig.set(9, Voices(2));
    rig.setProgram(0);
    rig.play({NoteOn(60), NoteOn(62), NoteOn(64)});
    rig.clear();
    rig.setProgram(1);
    EXPECT_EQ(rig.marks(), std::vector<long>{-1});
    // With three notes held and room for two, the oldest, 60, is cut in the next block, and 62 and
    // 64 stay active.
    EXPECT_EQ(rig.block(), Msgs{NoteOff(60)});
    EXPECT_EQ(rig.plugin->ActiveCount(), 2);
    rig.setProgram(0);
    // Going back to the larger buffer cuts nothing.
    EXPECT_EQ(rig.block(), Msgs{});
}

TEST(Chunks, BankLayoutOfTheDefaults) {
    Rig rig;
    const Bytes bank = chunk(rig, false);
    // The bank is 128 records of 76 bytes each: 128 × 76 = 9728.
    ASSERT_EQ(bank.size(), 9728u);
    for (int program : {0, 1, 127}) {
        SCOPED_TRACE(program);
        // Record layout as checked: a 32-bit 100 at 0, a 48-byte name at 4, controller 64 at 52,
        // voice buffer 128 at 56, single flag bytes from 60 with only byte 67 set, and zero
        // padding at 68..75.
        const size_t at = 76 * static_cast<size_t>(program);
        EXPECT_EQ(int32At(bank, at), 100);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%03d - empty preset", program + 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bank[at + 4])), expected);
        EXPECT_EQ(bank[at + 22], 0);  // 18 characters, then the NUL
        EXPECT_EQ(int32At(bank, at + 52), 64);
        EXPECT_EQ(int32At(bank, at + 56), 128);
        EXPECT_EQ(Bytes(bank.begin() + at + 60, bank.begin() + at + 67), Bytes(7, 0));
        EXPECT_EQ(bank[at + 67], 1);
        EXPECT_EQ(Bytes(bank.begin() + at + 68, bank.begin() + at + 76), Bytes(8, 0));
    }

    rig.setProgram(3);
    rig.set(6, 1.0f);
    rig.set(0, Controller(7));
    // The program chunk is the current program's record alone: here program 3, with parameter 6
    // stored in byte 65 and controller 7 at 52.
    const Bytes record = chunk(rig, true);
    ASSERT_EQ(record.size(), 76u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[4])), "004 - empty preset");
    EXPECT_EQ(int32At(record, 52), 7);
    EXPECT_EQ(record[65], 1);
}

TEST(Chunks, SizesBelowAreRefusedAboveAreLoadedWithAMessage) {
    struct Case {
        bool program;
        size_t size;
        VstIntPtr answer;
        bool message;
    };
    // One byte short is refused and leaves everything as it was. The exact size loads silently.
    // One extra byte loads too, but shows the newer-version message.
    const Case cases[] = {
        {false, 9727, 0, false}, {false, 9728, 1, false}, {false, 9729, 1, true},
        {true, 75, 0, false},    {true, 76, 1, false},    {true, 77, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.program ? "program " : "bank ") << c.size);
        MessageCapture capture;
        Rig rig;
        rig.setProgram(2);
        Bytes data = chunk(rig, c.program);
        // Program 2 sits at the start of a program chunk, 152 bytes into a bank.
        const size_t at = c.program ? 0 : 152;
        // Marks the record so a load is visible: controller 20 and the name Loaded, whose 7 copied
        // bytes include the NUL.
        putInt32(data, at + 52, 20);
        std::memcpy(&data[at + 4], "Loaded", 7);
        // Shrinks the data to the case's size, or pads it with 0xAB filler bytes.
        data.resize(c.size, 0xAB);
        rig.clear();

        EXPECT_EQ(load(rig, data, c.program), c.answer);
        EXPECT_EQ(rig.display(0), c.answer ? "20" : "64");
        EXPECT_EQ(rig.text(effGetProgramNameIndexed, 2),
                  c.answer ? "Loaded" : "003 - empty preset");
        EXPECT_EQ(rig.text(effGetProgramNameIndexed, 3), "004 - empty preset");
        EXPECT_EQ(rig.marks(), c.answer ? std::vector<long>{-1} : std::vector<long>{});
        const std::string expected = std::string("Morvane|Failed to load ") +
                                     (c.program ? "program" : "bank") +
                                     "\n(Reason: Saved with newer version\nThis version = 1.00"
                                     "\nSome settings will be lost !)";
        // Only the oversized cases record a message, exactly one, naming program or bank by the
        // chunk kind.
        EXPECT_EQ(MessageCapture::texts(),
                  c.message ? std::vector<std::string>{expected} : std::vector<std::string>{});
    }
}

TEST(Chunks, ComposedMessageForTheBank) {
    // The bank form of the message that the size test catches through the hook.
    EXPECT_STREQ(ComposeNewerVersionMessage(true).Data(),
                 "Failed to load bank\n(Reason: Saved with newer version\nThis version = 1.00\n"
                 "Some settings will be lost !)");
}

TEST(Chunks, ProgramChunkReplacesOnlyTheCurrentProgramAndCutsNothing) {
    Rig rig;
    rig.setProgram(2);
    rig.play({NoteOn(60), NoteOn(62), NoteOn(64)});
    Bytes record = chunk(rig, true);
    // Sets the voice buffer in program 2's record to 1 while three notes play.
    putInt32(record, 56, 1);
    const Bytes bankBefore = chunk(rig, false);

    EXPECT_EQ(load(rig, record, true), 1);
    EXPECT_EQ(rig.display(9), "1");
    // Loading a program chunk cuts no note, even though the new limit is below the three active
    // notes.
    EXPECT_EQ(rig.block(), Msgs{});
    EXPECT_EQ(rig.plugin->ActiveCount(), 3);

    Bytes expected = bankBefore;
    // The bank differs only in program 2's voice field, at 2 × 76 + 56 = 208.
    putInt32(expected, 152 + 56, 1);
    EXPECT_EQ(chunk(rig, false), expected);
}

TEST(Chunks, StoredBytesComeBackUnchangedAndOddValuesStayInRange) {
    Rig rig;
    Bytes bank = chunk(rig, false);
    for (size_t i = 4; i < 52; ++i) bank[i] = 'N';  // a name with no NUL
    putInt32(bank, 0, 250);                          // a future version number
    putInt32(bank, 52, 300);                         // controller out of range
    putInt32(bank, 56, -5);                          // voice buffer out of range
    bank[60] = 0x5A;
    bank[61] = 2;  // disable, neither 0 nor 1
    for (size_t i = 68; i < 76; ++i) bank[i] = 0xEE;
    putInt32(bank, 76 + 52, -40);
    putInt32(bank, 76 + 56, 1000);
    bank[76 + 65] = 0xFF;  // thru

    // Every odd value is stored as given and read back byte for byte; only what the plug-in acts
    // on is limited.
    ASSERT_EQ(load(rig, bank, false), 1);
    EXPECT_EQ(chunk(rig, false), bank);

    EXPECT_EQ(rig.text(effGetProgramName, 0), std::string(47, 'N'));
    // Controller 300 reads as the top of the range, shown as 127. The voice buffer -5 reads as 0,
    // and byte 61 holding 2 counts as disabled.
    EXPECT_EQ(rig.get(0), 1.0f);
    EXPECT_EQ(rig.display(0), "127");
    EXPECT_EQ(rig.get(9), 0.0f);
    EXPECT_EQ(rig.display(2), "Disabled");
    // A limit below 0 admits nothing.
    EXPECT_EQ(rig.play({NoteOn(60)}), Msgs{});

    rig.setProgram(1);
    // Program 1's controller -40 shows as 0, its voice buffer 1000 reads as the top, and the thru
    // byte 0xFF reads as on.
    EXPECT_EQ(rig.display(0), "0");
    EXPECT_EQ(rig.get(9), 1.0f);
    EXPECT_EQ(rig.get(6), 1.0f);
    // Controller -40 is used as controller 0, the voice limit as 128.
    EXPECT_EQ(rig.play({NoteOn(60), Cc(0, 127), NoteOff(60), Cc(5, 1)}),
              (Msgs{NoteOn(60), Cc(5, 1)}));
    // Controller 0 held note 60's release the way a pedal would; letting it go sends the NoteOff.
    EXPECT_EQ(rig.play({Cc(0, 0)}), Msgs{NoteOff(60)});

    // Switching a flag that already reads as on keeps the stored byte; off
    // writes 0.
    rig.setProgram(0);
    rig.set(2, 1.0f);
    EXPECT_EQ(chunk(rig, false)[61], 2);
    rig.set(2, 0.0f);
    EXPECT_EQ(chunk(rig, false)[61], 0);
}

TEST(Chunks, HandingBackTheLiveChunkIsHarmless) {
    Rig rig;
    rig.set(0, Controller(33));
    const Bytes before = chunk(rig, false);
    for (bool program : {false, true}) {
        void* data = nullptr;
        const VstIntPtr size = rig.dispatch(effGetChunk, program, 0, &data);
        // The plug-in's own live buffer goes straight back, so source and destination are the same
        // memory; the load must still succeed and change nothing.
        EXPECT_EQ(rig.dispatch(effSetChunk, program, size, data), 1);
    }
    EXPECT_EQ(chunk(rig, false), before);
}

TEST(Chunks, NullAndEmptyBuffersAreRefused) {
    Rig rig;
    const Bytes before = chunk(rig, false);
    Bytes data = before;
    for (bool program : {false, true}) {
        // A null buffer, a zero size and a negative size are all refused with 0, for bank and
        // program chunks alike. getChunk with nowhere to write answers 0 too.
        EXPECT_EQ(rig.plugin->setChunk(nullptr, 9728, program), 0);
        EXPECT_EQ(rig.plugin->setChunk(data.data(), 0, program), 0);
        EXPECT_EQ(rig.plugin->setChunk(data.data(), -9728, program), 0);
        EXPECT_EQ(rig.plugin->getChunk(nullptr, program), 0);
    }
    // The remaining text operations with nowhere to read or write.
    rig.plugin->setProgramName(nullptr);
    rig.plugin->getProgramName(nullptr);
    EXPECT_FALSE(rig.plugin->getProgramNameIndexed(0, 0, nullptr));
    rig.plugin->getParameterName(0, nullptr);
    rig.plugin->getParameterDisplay(0, nullptr);
    rig.plugin->getParameterLabel(0, nullptr);
    // None of the null-pointer calls touched the stored bank.
    EXPECT_EQ(chunk(rig, false), before);
}

}  // namespace
