// SPDX-License-Identifier: MIT
// morvane-host process run as a program on the fake plug-in, which sends
// back every event it gets: the output file must hold the input's channel
// events at the input's ticks, with the input's tempo map. Told to, the
// fake says which byteSize its events came with, or sends them back out
// of order or out of block, which the host must report, count and, with
// --strict, fail on.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/vsthost/FakePlugins.h"
#include "tests/tools/vsthost/SmfBytes.h"
#include "tests/tools/vsthost/Subprocess.h"
#include "tests/tools/vsthost/TestFiles.h"
#include "tests/tools/vsthost/fakes/FakeEcho.h"
#include "tools/vsthost/MidiFile.h"

namespace {

using namespace testing_support;
using smf::Bytes;
using smf::operator+;
using vsthost::MidiFile;
using vsthost::MidiFileEvent;

// The macro supplies the path of the built program under test.
const std::string kHost = MORVANE_HOST_PATH;
const std::string kPedalSmall = kFixtures + "/pedal-small.mid";

// The arguments are taken by value, so putting the program path at the front does not touch the
// caller's vector.
ProcessResult runHost(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kHost);
    return runProcess(arguments);
}

// A read failure fails the current test without stopping it, and the possibly empty file is still
// returned.
MidiFile readFile(const std::string& path) {
    MidiFile file;
    std::string error;
    EXPECT_TRUE(vsthost::readMidiFile(path, file, error)) << path << ": " << error;
    return file;
}

// Keeps channel messages in file order. Comparing input and output through this filter ignores the
// system exclusive and text events, which are not sent to the plug-in.
std::vector<MidiFileEvent> onlyChannelEvents(const MidiFile& file) {
    std::vector<MidiFileEvent> events;
    for (const MidiFileEvent& event : file.events) {
        if (event.isChannelMessage()) events.push_back(event);
    }
    return events;
}

// Keeps tempo events in file order, for comparing tempo maps.
std::vector<MidiFileEvent> onlyTempoEvents(const MidiFile& file) {
    std::vector<MidiFileEvent> events;
    for (const MidiFileEvent& event : file.events) {
        if (event.isTempo()) events.push_back(event);
    }
    return events;
}

// Format 0 at 480 ticks a beat: three tempos, every kind of channel message
// on several channels, and system exclusive and text events that are not
// sent to the plug-in.
Bytes everyKindFile() {
    return smf::header(0, 1, 480) +
           smf::track({
               0x00, 0xFF, 0x03, 0x03, 'A',  'l',  'l',  0x00, 0xFF, 0x51, 0x03,
               0x0F, 0x42, 0x40,  // 60 bpm
               0x00, 0xC3, 0x10, 0x00, 0x93, 0x3C, 0x64, 0x00, 0xF0, 0x03, 0x7E,
               0x00, 0xF7, 0x83, 0x60, 0xA3, 0x3C, 0x30,  // 480
               0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90,  // 240 bpm
               0x81, 0x70, 0xD3, 0x22,                    // 720
               0x01, 0xE3, 0x00, 0x60,                    // 721
               0x00, 0x7F, 0x7F,                          // running pitch bend
               0x83, 0x60, 0xB9, 0x07, 0x50,              // 1201
               0x00, 0x83, 0x3C, 0x00, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 120 bpm
               0x8F, 0x00, 0x9F, 0x24, 0x01,                                      // 3121
               0x00, 0x24, 0x00, 0x00, 0xFF, 0x2F, 0x00,
           });
}

// Each run must exit 0 with nothing on standard error and only the summary on standard output. The
// written file must be format 0 at the input's division, holding exactly the input's channel and
// tempo events.
TEST(MorvaneHostProcessTest, EchoWritesTheInputsChannelEventsWithItsTempoMap) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::string summary;
    };
    const std::string everyKind = tempPath("every-kind.mid");
    writeBytes(everyKind, everyKindFile());
    // The pedal file's last event is at 2.05 s, the other's at 3.376 s; each run
    // adds a second and rounds up to whole blocks.
    const std::pair<std::string, std::vector<Case>> inputs[] = {
        {kPedalSmall,
         {{"defaults", {}, "events in: 13, events out: 13, blocks: 263"},
          {"small blocks, 48 kHz",
           {"--block", "64", "--rate", "48000"},
           "events in: 13, events out: 13, blocks: 2288"},
          {"large blocks, 22.05 kHz",
           {"--rate", "22050", "--block", "4096"},
           "events in: 13, events out: 13, blocks: 17"}}},
        {everyKind, {{"defaults", {}, "events in: 10, events out: 10, blocks: 377"}}},
    };
    // Block counts follow the default rate and block size of 44100 Hz and 512 frames. For example,
    // pedal-small's 2.05 s plus one second is about 134,500 samples, or 262.7 blocks, so 263. At
    // 48 kHz in 64-frame blocks the same 3.05 s is 146,400 samples, or 2287.5 blocks, so 2288.
    for (const auto& [input, cases] : inputs) {
        const MidiFile in = readFile(input);
        for (const Case& c : cases) {
            SCOPED_TRACE(input + ", " + c.what);
            // Every case writes to the same path, which is removed at the end of each iteration so
            // a later case cannot pass on a stale file.
            const std::string out = tempPath("echo.mid");
            std::vector<std::string> arguments = {"process", kFakePlugin, input, out};
            arguments.insert(arguments.end(), c.options.begin(), c.options.end());
            const ProcessResult result = runHost(arguments);
            ASSERT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(result.out, c.summary + "\n");

            const MidiFile written = readFile(out);
            // The output is format 0 whatever the input's format.
            EXPECT_EQ(written.format, 0);
            EXPECT_EQ(written.ticksPerQuarter, in.ticksPerQuarter);
            EXPECT_EQ(onlyChannelEvents(written), onlyChannelEvents(in));
            EXPECT_EQ(onlyTempoEvents(written), onlyTempoEvents(in));
            // The two filters alone would pass a file with extra events of other kinds; comparing
            // the total rules those out.
            EXPECT_EQ(written.events.size(),
                      onlyChannelEvents(in).size() + onlyTempoEvents(in).size());
            std::remove(out.c_str());
        }
    }
    std::remove(everyKind.c_str());
}

// --print lists every event that came back: its time in seconds, its bytes in hex and a decoded
// description, then the summary.
TEST(MorvaneHostProcessTest, PrintListsWhatCameBack) {
    const std::string out = tempPath("echo.mid");
    const ProcessResult result = runHost({"process", kFakePlugin, kPedalSmall, out, "--print"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Times from the tempo map: 229.6875 samples a tick to tick 192, then 275.625.
    EXPECT_EQ(result.out,
              "0.000  90 3c 64  note on ch1 60 vel 100\n"
              "0.250  80 3c 40  note off ch1 60 vel 64\n"
              "0.500  b0 40 7f  control ch1 64 value 127\n"
              "0.500  90 40 5a  note on ch1 64 vel 90\n"
              "0.500  90 43 5a  note on ch1 67 vel 90\n"
              "0.625  90 40 00  note on ch1 64 vel 0\n"
              "0.625  90 43 00  note on ch1 67 vel 0\n"
              "1.000  90 48 50  note on ch1 72 vel 80\n"
              "1.150  80 48 40  note off ch1 72 vel 64\n"
              "1.600  b0 40 00  control ch1 64 value 0\n"
              "1.600  e0 00 40  pitch bend ch1 0\n"
              "1.900  90 3e 46  note on ch1 62 vel 70\n"
              "2.050  80 3e 40  note off ch1 62 vel 64\n"
              "events in: 13, events out: 13, blocks: 263\n");
    std::remove(out.c_str());
}

// The input has only a tempo and a system exclusive message, so nothing is sent and nothing
// returns. The run lasts just the added second: 44,101 samples over 512-frame blocks is 86.1, so
// 87 blocks.
TEST(MorvaneHostProcessTest, AFileWithoutChannelEventsPlaysOneSecondAndKeepsItsTempo) {
    const std::string in = tempPath("tempo-only.mid");
    const std::string out = tempPath("out.mid");
    writeBytes(in, smf::singleTrack({0x00, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0, 0x00, 0xF0, 0x01,
                                     0xF7, 0x00, 0xFF, 0x2F, 0x00}));
    const ProcessResult result = runHost({"process", kFakePlugin, in, out, "--print"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "events in: 0, events out: 0, blocks: 87\n");
    const MidiFile written = readFile(out);
    // Only the tempo is written; the system exclusive message is dropped.
    EXPECT_EQ(written.events, std::vector<MidiFileEvent>{vsthost::tempoEvent(0, 600000)});
    std::remove(in.c_str());
    std::remove(out.c_str());
}

// At --rate 19200 a tick of this file (96 a quarter note, 120 bpm) is 100
// samples: a note at tick 12, block 2 at offset 176, and an instruction to
// the fake at tick 13, offset 276. With the second of tail the run is
// (1300 + 1 + 19200) / 512 = 40.04, so 41 blocks.
const std::vector<std::string> kHundredSamplesATick = {"--rate", "19200"};

// Each instruction gets its own file name, so files for different cases do not collide.
std::string instructionFile(fake_echo::Instruction what) {
    const std::string path = tempPath("instruction-" + std::to_string(what) + ".mid");
    writeBytes(path, smf::singleTrack({0x0C, 0x90, 0x3C, 0x40, 0x01, fake_echo::kInstructionStatus,
                                       fake_echo::kInstruction, what, 0x00, 0xFF, 0x2F, 0x00}));
    return path;
}

// With no option, the events go out with byteSize 32; 24 must be accepted both as a separate value
// and in the --byte-size=24 form.
TEST(MorvaneHostProcessTest, SendsEventsWithByteSize32UnlessAskedFor24) {
    struct Case {
        std::vector<std::string> options;
        std::string told;  // the fake's answer, its value the byteSize
    };
    const Case cases[] = {
        {{}, "bf 66 20  control ch16 102 value 32\n"},
        {{"--byte-size", "32"}, "bf 66 20  control ch16 102 value 32\n"},
        {{"--byte-size", "24"}, "bf 66 18  control ch16 102 value 24\n"},
        {{"--byte-size=24"}, "bf 66 18  control ch16 102 value 24\n"},
    };
    const std::string in = instructionFile(fake_echo::kTellByteSize);
    const std::string out = tempPath("out.mid");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        std::vector<std::string> arguments = {"process", kFakePlugin, in, out, "--print"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ProcessResult result = runHost(arguments);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // The search text starts with the two spaces that follow the time column, so it matches
        // where an echoed event's bytes begin.
        EXPECT_NE(result.out.find("  " + c.told), std::string::npos) << result.out;
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
}

// Each instruction makes the fake add or misplace an event in block 2. Without --strict the run
// still succeeds, reports that event on standard error and counts it in the summary. With --strict
// the same run exits 1 after block 2, prints nothing on standard output and leaves no output file.
TEST(MorvaneHostProcessTest, ReportsAndCountsEventsJackWouldRefuseAndFailsOnThemWithStrict) {
    struct Case {
        fake_echo::Instruction instruction;
        std::string report;   // on standard error, one line; empty when all is well
        std::string summary;  // the summary line without --strict
    };
    // Repeating offset 276, even from a second event list, is in order, while offset 0 after 276
    // is not, in the same list or a second one. Valid offsets run from 0 to 511 in a 512-frame
    // block, so 512 and -1 are both out of block.
    const Case cases[] = {
        {fake_echo::kThenSameInASecondList, "", "events in: 2, events out: 3, blocks: 41"},
        {fake_echo::kThenZero,
         "block 2: event at offset 0 after one at 276 (out of order)",
         "events in: 2, events out: 3, blocks: 41, out of order: 1"},
        {fake_echo::kThenZeroInASecondList,
         "block 2: event at offset 0 after one at 276 (out of order)",
         "events in: 2, events out: 3, blocks: 41, out of order: 1"},
        {fake_echo::kPastTheEnd,
         "block 2: event at offset 512 outside the block's 512 frames (out of block)",
         "events in: 2, events out: 2, blocks: 41, out of block: 1"},
        {fake_echo::kBeforeTheStart,
         "block 2: event at offset -1 outside the block's 512 frames (out of block)",
         "events in: 2, events out: 2, blocks: 41, out of block: 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        const std::string in = instructionFile(c.instruction);
        const std::string out = tempPath("out.mid");
        // The expected standard error is the report with the program's prefix and a newline, or
        // nothing when the case is clean.
        const std::string reported = c.report.empty() ? "" : "morvane-host: " + c.report + "\n";
        std::vector<std::string> arguments = {"process", kFakePlugin, in, out};
        arguments.insert(arguments.end(), kHundredSamplesATick.begin(),
                         kHundredSamplesATick.end());

        ProcessResult result = runHost(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, reported);
        EXPECT_EQ(result.out, c.summary + "\n");
        // Whatever JACK would refuse is still written.
        EXPECT_TRUE(std::ifstream(out).good());
        std::remove(out.c_str());

        // The same arguments plus --strict; the clean case must behave exactly as it did without
        // it.
        arguments.push_back("--strict");
        result = runHost(arguments);
        if (c.report.empty()) {
            EXPECT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(result.out, c.summary + "\n");
        } else {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_EQ(result.err, reported + "morvane-host: " + kFakePlugin +
                                      ": stopped after block 2, which sent an event out of "
                                      "order or out of block (--strict)\n");
            EXPECT_EQ(result.out, "");
            // A strict failure must not leave the output file behind.
            EXPECT_FALSE(std::ifstream(out).good()) << "written after a failed run";
        }
        std::remove(out.c_str());
        std::remove(in.c_str());
    }
}

// Each failure must exit 1 with nothing on standard output and exactly one line on standard error.
// That line is compared whole, or only by its start when the rest depends on details such as byte
// counts.
TEST(MorvaneHostProcessTest, FailuresExitWithOneLine) {
    const std::string missing = tempPath("missing.mid");
    const std::string smpte = tempPath("smpte.mid");
    const std::string truncated = tempPath("truncated.mid");
    const std::string out = tempPath("out.mid");
    const std::string unwritable = tempPath("no-such-directory") + "/out.mid";
    // The header's division field asks for SMPTE time, which the program refuses with the message
    // below.
    writeBytes(smpte, smf::header(0, 1, 0xE728) + smf::track(smf::kEnd));
    Bytes cut = everyKindFile();
    // Halving the file cuts its track chunk short, so the chunk right after the 14-byte header
    // declares more bytes than remain.
    cut.resize(cut.size() / 2);
    writeBytes(truncated, cut);
    struct Case {
        std::vector<std::string> arguments;
        std::string line;  // the whole line, or its start when `prefixOnly`
        bool prefixOnly;
    };
    // The cases cover a missing input, an unsupported division, a truncated input, a plug-in
    // without an entry point and an output in a directory that does not exist.
    const Case cases[] = {
        {{kFakePlugin, missing, out},
         "morvane-host: " + missing + ": cannot open: No such file or directory",
         false},
        {{kFakePlugin, smpte, out},
         "morvane-host: " + smpte +
             ": SMPTE time division (frames per second) is not supported, only ticks per quarter "
             "note",
         false},
        {{kFakePlugin, truncated, out},
         "morvane-host: " + truncated + ": the chunk at byte 14 declares",
         true},
        {{kFakeNoEntry, kPedalSmall, out},
         "morvane-host: cannot load " + kFakeNoEntry + ": no VST 2 entry point",
         true},
        {{kFakePlugin, kPedalSmall, unwritable},
         "morvane-host: " + unwritable + ": cannot create: No such file or directory",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> arguments = {"process"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult result = runHost(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        ASSERT_FALSE(result.err.empty());
        EXPECT_EQ(result.err.back(), '\n');
        const std::string line = result.err.substr(0, result.err.size() - 1);
        EXPECT_EQ(line.find('\n'), std::string::npos) << result.err;
        if (c.prefixOnly) {
            EXPECT_EQ(line.rfind(c.line, 0), 0u) << line;
        } else {
            EXPECT_EQ(line, c.line);
        }
    }
    // Nothing half-written is left when the input or the plug-in fails.
    EXPECT_FALSE(std::ifstream(out).good());
    // Only the files this test created are removed; the output file was never written, as the
    // check above shows.
    for (const std::string& path : {smpte, truncated}) std::remove(path.c_str());
}

// Usage errors exit 2 with their message on standard error and nothing on standard output. --help
// also exits 2 but prints the usage on standard output. No case may create the output file.
TEST(MorvaneHostProcessTest, UsageErrorsAndHelpExitWithTwo) {
    const std::string in = kPedalSmall;
    const std::string out = tempPath("unused.mid");
    struct Case {
        std::vector<std::string> arguments;
        bool onStandardOutput;
        std::string text;
    };
    // Numbers must be plain whole numbers in range, so 0, 65537, "12x", "-5" and "44100.5" are
    // refused, and --byte-size accepts only 32 or 24. --strict takes no value, so "--strict=yes"
    // counts as an unknown option.
    const Case cases[] = {
        {{}, false, "expected a plug-in path, an input and an output MIDI file"},
        {{kFakePlugin, in}, false, "expected a plug-in path, an input and an output MIDI file"},
        {{kFakePlugin, in, out, out}, false, "expected a plug-in path"},
        {{kFakePlugin, in, out, "--block"}, false, "--block needs a value"},
        {{kFakePlugin, in, out, "--block", "0"},
         false,
         "--block takes a number of frames from 1 to 65536, not '0'"},
        {{kFakePlugin, in, out, "--block", "65537"}, false, "not '65537'"},
        {{kFakePlugin, in, out, "--block", "12x"}, false, "not '12x'"},
        {{kFakePlugin, in, out, "--block", "-5"}, false, "not '-5'"},
        {{kFakePlugin, in, out, "--rate", "999"},
         false,
         "--rate takes a sample rate in Hz from 1000 to 1000000, not '999'"},
        {{kFakePlugin, in, out, "--rate", "44100.5"}, false, "not '44100.5'"},
        {{kFakePlugin, in, out, "--verbose"}, false, "unknown option '--verbose'"},
        {{kFakePlugin, in, out, "--byte-size"}, false, "--byte-size needs a value"},
        {{kFakePlugin, in, out, "--byte-size", "25"},
         false,
         "--byte-size takes 32 (the whole event, as most hosts fill it in) or 24 (the "
         "documented size), not '25'"},
        {{kFakePlugin, in, out, "--byte-size=0"}, false, "--byte-size takes 32"},
        {{kFakePlugin, in, out, "--byte-size", "320"}, false, "not '320'"},
        {{kFakePlugin, in, out, "--byte-size", "-24"}, false, "not '-24'"},
        {{kFakePlugin, in, out, "--strict=yes"}, false, "unknown option '--strict=yes'"},
        {{"--help"},
         true,
         "morvane-host process PLUGIN.so IN.mid OUT.mid [--block FRAMES] [--rate HZ] "
         "[--byte-size 32|24] [--strict] [--print]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> arguments = {"process"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult result = runHost(arguments);
        EXPECT_EQ(result.exitCode, 2);
        // Whichever stream is expected to carry the text must contain it, and the other must stay
        // empty.
        const std::string& shown = c.onStandardOutput ? result.out : result.err;
        const std::string& quiet = c.onStandardOutput ? result.err : result.out;
        EXPECT_NE(shown.find(c.text), std::string::npos) << shown;
        EXPECT_EQ(quiet, "");
    }
    EXPECT_FALSE(std::ifstream(out).good());
}

// The program's own --help lists the process command's usage indented by two spaces, and also
// exits 2.
TEST(MorvaneHostProcessTest, TheProgramsUsageListsTheCommand) {
    const ProcessResult result = runHost({"--help"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.out.find("  morvane-host process PLUGIN.so IN.mid OUT.mid [--block FRAMES] "
                              "[--rate HZ] [--byte-size 32|24] [--strict] [--print]\n"),
              std::string::npos)
        << result.out;
}

}  // namespace
