// SPDX-License-Identifier: MIT
// The five pedal options (parameters 10 to 14) through the AEffect record:
// for each, blocks of MIDI with their offsets go in and what comes back is
// compared, message by message and offset by offset. Rows without the option
// show what the same playing gives without it.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine_rig.h"

namespace {

// Short names for the option parameters, used in each Case's list of options and in hooks that
// flip them between blocks; kDisable, kKill and kThru are not pedal options but are combined with
// them in several cases.
constexpr int kKeys = VSTPlugin::kKeysSurviveUp;
constexpr int kSostenuto = VSTPlugin::kSostenuto;
constexpr int kPerChannel = VSTPlugin::kPedalPerChannel;
constexpr int kVelocity = VSTPlugin::kKeepReleaseVelocity;
constexpr int kFlush = VSTPlugin::kAllNotesOffFlush;
constexpr int kThru = VSTPlugin::kMidiThru;
constexpr int kDisable = VSTPlugin::kDisable;
constexpr int kKill = VSTPlugin::kKillOnLimit;

// A Note Off with a release velocity.
Msg Release(int note, int velocity, int channel = 0, int delta = 0) {
    // 0x80 | channel gives a Note Off status on that channel, so channel must stay within 0 to 15;
    // e.g. Release(60, 45, 0, 2) releases note 60 with velocity 45 two frames into the block,
    // which NoteOff with its fixed 0 cannot express.
    return {0x80 | channel, note, velocity, delta};
}

// One block: what the panel or the host does first, if anything, the
// block's input and what must come back; then parameter 1, if given.
struct Step {
    // The block's messages, each with its own offset, as handed to Rig::play.
    Msgs in;
    // Compared as a whole with what play returns, so missing, extra or reordered messages and
    // wrong offsets all fail.
    Msgs out;
    // Checked against kSustain read back as a float after the block, so 1 means 1.0f and 0 means
    // 0.0f.
    int sustain = -1;  // 1 on, 0 off, -1 not looked at
    // Runs on the rig just before this block is played, so a panel action, parameter change or
    // voice limit it makes applies to this block's input.
    std::function<void(Rig&)> before = nullptr;
};

// One scenario whose steps run in order on a single rig, so held, captured and sounding notes
// carry from one block to the next.
struct Case {
    const char* what;
    // Each is set to 1.0f once, before the first block and before any step's hook.
    std::vector<int> on;  // parameters switched on before the first block
    std::vector<Step> steps;
};

// afterEachBlock, when given, runs after every block's checks, letting a caller inspect what the
// host received without changing the cases.
void Play(const Case& c, const std::function<void(Rig&)>& afterEachBlock = nullptr) {
    // The outer trace names the case and the inner one its block, counted from 1, so a failure
    // shows which block of which case broke.
    SCOPED_TRACE(c.what);
    // A fresh rig per call keeps every case independent of the ones before it.
    Rig rig;
    for (int parameter : c.on) rig.set(parameter, 1.0f);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "block " << i + 1);
        const Step& step = c.steps[i];
        // The hook runs before play, so a step with empty input and a hook shows exactly what that
        // action alone sends out.
        if (step.before) step.before(rig);
        EXPECT_EQ(rig.play(step.in), step.out);
        // Only 0 and 1 are checked; the default -1 skips the sustain reading for this block.
        if (step.sustain >= 0) {
            EXPECT_EQ(rig.get(VSTPlugin::kSustain), static_cast<float>(step.sustain));
        }
        // Checked after every block whatever the case expects: the plugin's note counters must
        // agree with its tables.
        EXPECT_TRUE(rig.plugin->NoteCountersMatchTables());
        if (afterEachBlock) afterEachBlock(rig);
    }
}

// Setting kVoiceBuffer to Voices(1) leaves room for a single note; the cases show a further Note
// On dropped unless kKill is on, when it steals.
void OneVoice(Rig& rig) {
    rig.set(VSTPlugin::kVoiceBuffer, Voices(1));
}

// The release is marked pending before parameter 1 goes to 0; the held notes then go out in the
// next block played, which is why steps using this have empty input and the released Note Offs as
// output.
void SustainButtonOff(Rig& rig) {
    // What the panel's button does.
    rig.plugin->SetReleasePending();
    // Parameter 1 is the sustain itself, so the steps using this also read it back as 0.
    rig.set(VSTPlugin::kSustain, 0.0f);
}

// A held note struck again and kept down, as in a legato pedal change.
const Step kRestruckUnderThePedal = {
    {NoteOn(60), Cc(64, 127, 0, 1), NoteOff(60, 0, 2), NoteOn(60, 80, 0, 3)},
    {NoteOn(60), NoteOff(60, 0, 3), NoteOn(60, 80, 0, 3)}};

// With kKeys a note that the sustain holds but whose key went down again keeps sounding past the
// pedal-up and ends only when that key comes up; the second case shows the default, where the
// pedal-up at offset 10 cuts the restruck 60 and its later key-up at 5 sends nothing.
TEST(PedalOptions, KeysDownSurviveUp) {
    // Restrikes and steals both end the sounding note at the new Note On's offset, ahead of it, so
    // 60 struck again at 4 gives NoteOff(60) at 4 then NoteOn(60) at 4.
    const Case cases[] = {
        {"a common tone of a legato pedal change sounds on until its key comes up",
         {kKeys},
         {{{NoteOn(60), Cc(64, 127, 0, 1), NoteOff(60, 0, 2), NoteOn(60, 80, 0, 3),
            Cc(64, 0, 0, 10)},
           {NoteOn(60), NoteOff(60, 0, 3), NoteOn(60, 80, 0, 3)}, 0},
          {{NoteOff(60, 0, 5)}, {NoteOff(60, 0, 5)}}}},
        {"without it: stacked on the key, and cut at the pedal-up",
         {},
         {{{NoteOn(60), Cc(64, 127, 0, 1), NoteOff(60, 0, 2), NoteOn(60, 80, 0, 3),
            Cc(64, 0, 0, 10)},
           {NoteOn(60), NoteOn(60, 80, 0, 3), NoteOff(60, 0, 10)}, 0},
          {{NoteOff(60, 0, 5)}, {}}}},
        {"a note struck again while it sounds ends first, at the same offset",
         {kKeys},
         {{{NoteOn(60), NoteOn(60, 70, 0, 4), NoteOff(60, 0, 8)},
           {NoteOn(60), NoteOff(60, 0, 4), NoteOn(60, 70, 0, 4), NoteOff(60, 0, 8)}}}},
        {"keys already up are released at the pedal-up as without it",
         {kKeys},
         {{{NoteOn(60), NoteOn(62, 100, 0, 1), Cc(64, 127, 0, 2), NoteOff(60, 0, 3),
            NoteOff(62, 0, 4), Cc(64, 0, 0, 20)},
           {NoteOn(60), NoteOn(62, 100, 0, 1), NoteOff(60, 0, 20), NoteOff(62, 0, 20)}}}},
        {"a restrike at the voice limit ends first too",
         {kKeys},
         {{{NoteOn(60), NoteOn(60, 90, 0, 3), NoteOn(62, 100, 0, 5)},
           {NoteOn(60), NoteOff(60, 0, 3), NoteOn(60, 90, 0, 3)}, -1, OneVoice}}},
        {"a steal is as without it",
         {kKeys, kKill},
         {{{NoteOn(60), NoteOn(62, 100, 0, 2)},
           {NoteOn(60), NoteOff(60, 0, 2), NoteOn(62, 100, 0, 2)}, -1, OneVoice}}},
        {"the panel's sustain off keeps a key that is down sounding",
         {kKeys},
         {kRestruckUnderThePedal,
          {{}, {}, 0, SustainButtonOff},
          {{NoteOff(60, 0, 7)}, {NoteOff(60, 0, 7)}}}},
        {"the panic ends it all the same",
         {kKeys},
         {kRestruckUnderThePedal,
          {{}, Join({NoteOff(60)}, PanicMessages()), 0,
           [](Rig& rig) { rig.set(VSTPlugin::kMidiPanic, 1.0f); }},
          {{NoteOff(60, 0, 7)}, {}}}},
    };
    // Each case gets its own Rig through Play, so no held note leaks between cases.
    for (const Case& c : cases) Play(c);
}

// The sostenuto captures only notes whose keys are down as CC 66 goes down, holding them until it
// comes up; in the first case 60 is captured at 1, 62 struck at 3 is not, so its Off passes at 4
// while 60 ends at 9.
TEST(PedalOptions, SostenutoOnCc66) {
    // A note held by both pedals ends at whichever pedal comes up last, and a pedal sending again
    // while down, as 100 then 110, captures nothing new.
    const Case cases[] = {
        {"it holds the notes whose keys are down when it goes down, until it comes up",
         {kSostenuto},
         {{{NoteOn(60), Cc(66, 127, 0, 1), NoteOff(60, 0, 2), NoteOn(62, 100, 0, 3),
            NoteOff(62, 0, 4), Cc(66, 0, 0, 9)},
           {NoteOn(60), NoteOn(62, 100, 0, 3), NoteOff(62, 0, 4), NoteOff(60, 0, 9)}, 0}}},
        {"a key already up is not captured, even while the sustain holds its note",
         {kSostenuto},
         {{{NoteOn(60), Cc(64, 127, 0, 1), NoteOff(60, 0, 2), Cc(66, 127, 0, 3),
            Cc(64, 0, 0, 5), Cc(66, 0, 0, 7)},
           {NoteOn(60), NoteOff(60, 0, 5)}}}},
        {"held by both pedals, it ends when the sostenuto, last, comes up",
         {kSostenuto},
         {{{NoteOn(60), Cc(66, 127, 0, 1), Cc(64, 127, 0, 2), NoteOff(60, 0, 3),
            Cc(64, 0, 0, 4), Cc(66, 0, 0, 6)},
           {NoteOn(60), NoteOff(60, 0, 6)}}}},
        {"held by both pedals, it ends when the sustain, last, comes up",
         {kSostenuto},
         {{{NoteOn(60), Cc(66, 127, 0, 1), Cc(64, 127, 0, 2), NoteOff(60, 0, 3),
            Cc(66, 0, 0, 4), Cc(64, 0, 0, 6)},
           {NoteOn(60), NoteOff(60, 0, 6)}}}},
        {"a pedal that keeps sending while down captures nothing more",
         {kSostenuto},
         {{{NoteOn(60), Cc(66, 100, 0, 1), NoteOn(62, 100, 0, 2), Cc(66, 110, 0, 3),
            NoteOff(62, 0, 4), NoteOff(60, 0, 5), Cc(66, 0, 0, 6)},
           {NoteOn(60), NoteOn(62, 100, 0, 2), NoteOff(62, 0, 4), NoteOff(60, 0, 6)}}}},
        {"a captured note whose key is still down sounds on after it comes up",
         {kSostenuto},
         {{{NoteOn(60), Cc(66, 127, 0, 1), Cc(66, 0, 0, 2)}, {NoteOn(60)}},
          {{NoteOff(60, 0, 5)}, {NoteOff(60, 0, 5)}}}},
        {"CC 66 is consumed, even with thru",
         {kSostenuto, kThru},
         {{{Cc(66, 127, 0, 1), Cc(66, 0, 0, 2), Cc(67, 127, 0, 3)}, {Cc(67, 127, 0, 3)}}}},
        {"without it CC 66 is a controller like any other",
         {kThru},
         {{{NoteOn(60), Cc(66, 127, 0, 1), NoteOff(60, 0, 2), Cc(66, 0, 0, 3)},
           {NoteOn(60), Cc(66, 127, 0, 1), NoteOff(60, 0, 2), Cc(66, 0, 0, 3)}}}},
        {"where CC 66 is the sustaining controller it stays the sustain pedal",
         {kSostenuto},
         {{{NoteOn(60), Cc(66, 127, 0, 1), NoteOff(60, 0, 2), NoteOn(62, 100, 0, 3),
            NoteOff(62, 0, 4), Cc(66, 0, 0, 9)},
           {NoteOn(60), NoteOn(62, 100, 0, 3), NoteOff(60, 0, 9), NoteOff(62, 0, 9)}, 0,
           [](Rig& rig) { rig.set(VSTPlugin::kCcNumber, Controller(66)); }}}},
        {"disabled, CC 66 is a controller like any other",
         {kSostenuto, kDisable, kThru},
         {{{NoteOn(60), Cc(66, 127, 0, 1), NoteOff(60, 0, 2)},
           {NoteOn(60), Cc(66, 127, 0, 1), NoteOff(60, 0, 2)}}}},
        {"switched off while it holds a note, the note ends",
         {kSostenuto},
         {{{NoteOn(60), Cc(66, 127, 0, 1), NoteOff(60, 0, 2)}, {NoteOn(60)}},
          {{}, {NoteOff(60)}, -1, [](Rig& rig) { rig.set(kSostenuto, 0.0f); }}}},
    };
    for (const Case& c : cases) Play(c);
}

// With kPerChannel a pedal holds only its own channel's notes; in the third case channel 1's
// pedal-up at 9 releases 62, while 60 on channel 0 waits for channel 0's pedal-up in the next
// block and parameter 1 reads 1 until then.
TEST(PedalOptions, PedalPerChannel) {
    // The last case shows that switching the option off while channel 0's pedal is down makes that
    // pedal hold channel 1's 61 too, and a pedal-up on channel 4 then releases it.
    const Case cases[] = {
        {"each channel's pedal holds that channel's notes only",
         {kPerChannel},
         {{{NoteOn(60, 100, 0), NoteOn(60, 100, 1, 1), Cc(64, 127, 0, 2), NoteOff(60, 0, 3),
            NoteOff(60, 1, 4), Cc(64, 0, 0, 9)},
           {NoteOn(60, 100, 0), NoteOn(60, 100, 1, 1), NoteOff(60, 1, 4), NoteOff(60, 0, 9)},
           0}}},
        {"without it any channel's pedal holds every channel",
         {},
         {{{NoteOn(60, 100, 0), NoteOn(60, 100, 1, 1), Cc(64, 127, 0, 2), NoteOff(60, 0, 3),
            NoteOff(60, 1, 4), Cc(64, 0, 0, 9)},
           {NoteOn(60, 100, 0), NoteOn(60, 100, 1, 1), NoteOff(60, 0, 9), NoteOff(60, 1, 9)},
           0}}},
        {"a channel's pedal-up releases its own notes; parameter 1 is on while any is down",
         {kPerChannel},
         {{{NoteOn(60, 100, 0), NoteOn(62, 100, 1, 1), Cc(64, 127, 0, 2), Cc(64, 127, 1, 3),
            NoteOff(60, 0, 4), NoteOff(62, 1, 5), Cc(64, 0, 1, 9)},
           {NoteOn(60, 100, 0), NoteOn(62, 100, 1, 1), NoteOff(62, 1, 9)}, 1},
          {{Cc(64, 0, 0, 4)}, {NoteOff(60, 0, 4)}, 0}}},
        {"the Sustain button presses every channel's pedal, and lifts them all",
         {kPerChannel},
         {{{NoteOn(60, 100, 2), NoteOff(60, 2, 1), NoteOn(61, 100, 5, 2), NoteOff(61, 5, 3)},
           {NoteOn(60, 100, 2), NoteOn(61, 100, 5, 2)}, 1,
           [](Rig& rig) { rig.set(VSTPlugin::kSustain, 1.0f); }},
          {{}, {NoteOff(60, 2), NoteOff(61, 5)}, 0, SustainButtonOff}}},
        {"parameter 1 switched on while one channel's pedal is down presses the others too",
         {kPerChannel},
         {{{Cc(64, 127, 3), NoteOn(60, 100, 0, 1), NoteOff(60, 0, 2)},
           {NoteOn(60, 100, 0, 1), NoteOff(60, 0, 2)}, 1},
          {{NoteOn(62, 100, 0), NoteOff(62, 0, 1)}, {NoteOn(62, 100, 0)}, 1,
           [](Rig& rig) { rig.set(VSTPlugin::kSustain, 1.0f); }},
          {{Cc(64, 0, 3, 2)}, {}, 1},
          {{Cc(64, 0, 0, 3)}, {NoteOff(62, 0, 3)}, 1},
          {{}, {}, 0, [](Rig& rig) { rig.set(VSTPlugin::kSustain, 0.0f); }}}},
        {"the sostenuto too is the channel's own",
         {kPerChannel, kSostenuto},
         {{{NoteOn(60, 100, 0), NoteOn(60, 100, 1, 1), Cc(66, 127, 0, 2), NoteOff(60, 0, 3),
            NoteOff(60, 1, 4), Cc(66, 0, 1, 5), Cc(66, 0, 0, 8)},
           {NoteOn(60, 100, 0), NoteOn(60, 100, 1, 1), NoteOff(60, 1, 4), NoteOff(60, 0, 8)}}}},
        {"switched off while one channel's pedal is down, that pedal holds every channel",
         {kPerChannel},
         {{{Cc(64, 127, 0), NoteOn(60, 100, 1, 1), NoteOff(60, 1, 2)},
           {NoteOn(60, 100, 1, 1), NoteOff(60, 1, 2)}, 1},
          {{NoteOn(61, 100, 1), NoteOff(61, 1, 1)}, {NoteOn(61, 100, 1)}, 1,
           [](Rig& rig) { rig.set(kPerChannel, 0.0f); }},
          {{Cc(64, 0, 4, 5)}, {NoteOff(61, 1, 5)}, 0}}},
    };
    for (const Case& c : cases) Play(c);
}

// Shared by the two release-velocity tests; only the last case has no option switched on, so it
// alone is skipped where the host's field is checked.
const Case kReleaseVelocityCases[] = {
    {"a held Note Off keeps its release velocity",
     {kVelocity},
     {{{NoteOn(60), Cc(64, 127, 0, 1), Release(60, 45, 0, 2), Cc(64, 0, 0, 6)},
       {NoteOn(60), Release(60, 45, 0, 6)}}}},
    {"a Note Off that passes at once keeps it too",
     {kVelocity},
     {{{NoteOn(60), Release(60, 30, 0, 3)}, {NoteOn(60), Release(60, 30, 0, 3)}}}},
    {"a Note On with velocity 0 counts as release velocity 0",
     {kVelocity},
     {{{NoteOn(60), Cc(64, 127, 0, 1), Release(60, 50, 0, 2), NoteOn(60, 70, 0, 3),
        NoteOn(60, 0, 0, 4), Cc(64, 0, 0, 6)},
       {NoteOn(60), NoteOn(60, 70, 0, 3), Release(60, 0, 0, 6)}}}},
    {"a held note struck again ends with its latest release velocity",
     {kVelocity},
     {{{NoteOn(60), Cc(64, 127, 0, 1), Release(60, 20, 0, 2), NoteOn(60, 70, 0, 3),
        Release(60, 90, 0, 4), Cc(64, 0, 0, 6)},
       {NoteOn(60), NoteOn(60, 70, 0, 3), Release(60, 90, 0, 6)}}}},
    {"steals, restrikes and the panic stay at 0",
     {kVelocity, kKill, kKeys},
     {{{NoteOn(60), NoteOn(62, 100, 0, 2), NoteOn(62, 90, 0, 3)},
       {NoteOn(60), Release(60, 0, 0, 2), NoteOn(62, 100, 0, 2), Release(62, 0, 0, 3),
        NoteOn(62, 90, 0, 3)},
       -1, OneVoice},
      {{Cc(64, 127), Release(62, 50, 0, 1)}, {}},
      {{}, Join({Release(62, 0)}, PanicMessages()), 0,
       [](Rig& rig) { rig.set(VSTPlugin::kMidiPanic, 1.0f); }}}},
    {"a voice cut stays at 0",
     {kVelocity},
     {{{NoteOn(60), NoteOn(62, 100, 0, 1), Cc(64, 127, 0, 2), Release(60, 40, 0, 3)},
       {NoteOn(60), NoteOn(62, 100, 0, 1)}},
      {{}, {Release(60, 0)}, -1, OneVoice}}},
    {"without it every Note Off goes out at 0",
     {},
     {{{NoteOn(60), Release(60, 30, 0, 3), NoteOn(62, 100, 0, 4), Cc(64, 127, 0, 5),
        Release(62, 45, 0, 6), Cc(64, 0, 0, 9)},
       {NoteOn(60), Release(60, 0, 0, 3), NoteOn(62, 100, 0, 4), Release(62, 0, 0, 9)}}}},
};

// Each case checks the Note Offs' data 2 against the expected release velocities.
TEST(PedalOptions, KeepReleaseVelocity) {
    for (const Case& c : kReleaseVelocityCases) Play(c);
}

// The host's own field says the same as data 2: with the option, each Note
// Off sent carries its velocity in noteOffVelocity too (0 for ours).
TEST(PedalOptions, ReleaseVelocityAlsoInTheHostsField) {
    // The same cases run again, now with a hook that looks at the raw events the host was handed.
    for (const Case& c : kReleaseVelocityCases) {
        // Without the option every Note Off already goes out at 0, so the field check is left to
        // the cases with it.
        if (c.on.empty()) continue;
        Play(c, [](Rig& rig) {
            // Before the host has received any list there is nothing to look at; otherwise the
            // latest list it received is checked.
            if (rig.host.midiSent.empty()) return;
            for (const VstMidiEvent& e : rig.host.midiSent.back()) {
                // Masking with 0xF0 drops the channel, so Note Offs on every channel are checked
                // and any other message is skipped.
                if ((static_cast<uint8_t>(e.midiData[0]) & 0xF0) != 0x80) continue;
                // Data 2 is read as unsigned before comparing, so a Release(60, 90) that comes out
                // must carry 90 in noteOffVelocity too.
                EXPECT_EQ(static_cast<int>(e.noteOffVelocity), static_cast<uint8_t>(e.midiData[2]))
                    << FromEvent(e);
            }
        });
    }
}

// A steal's Note Off travels in the new Note On's event: whatever a host
// left in that event's noteOffVelocity does not make it a release velocity.
TEST(PedalOptions, StealsCarryNoReleaseVelocityWhateverTheNoteOnsEventHeld) {
    // Events are built by hand instead of through play so each record's noteOffVelocity can be
    // preset before dispatch.
    Rig rig;
    rig.set(kVelocity, 1.0f);
    rig.set(kKill, 1.0f);
    OneVoice(rig);
    VstMidiEvent first = ToEvent(NoteOn(60)), second = ToEvent(NoteOn(62, 100, 0, 3));
    // 99 in both records: in the Note On that is stolen and in the one whose event the steal's
    // Note Off travels in.
    first.noteOffVelocity = second.noteOffVelocity = 99;
    // The two records are passed as VstEvent pointers; they live on this stack frame for the whole
    // dispatch and block.
    EventList list({reinterpret_cast<VstEvent*>(&first), reinterpret_cast<VstEvent*>(&second)});
    rig.dispatch(effProcessEvents, 0, 0, list.list());
    // With one voice and kKill, 62 at offset 3 steals 60, whose Note Off goes out at 3 ahead of
    // the new Note On.
    EXPECT_EQ(rig.block(), (Msgs{NoteOn(60), NoteOff(60, 0, 3), NoteOn(62, 100, 0, 3)}));
    // Every sent event, the steal's Note Off included, must carry 0, not the 99 the host left.
    for (const VstMidiEvent& e : rig.host.midiSent.back()) {
        EXPECT_EQ(e.noteOffVelocity, 0) << FromEvent(e);
    }
}

// With kFlush, CC 123 and CC 120 release the channel's pedal-held notes at their own offset and
// then go out themselves even with thru off, and CC 121 lifts the channel's pedals; in the first
// case 60 on channel 0 goes at 10, 64 on channel 1 stays held until its pedal-up, and 62, still
// down, is forgotten so its key-up sends nothing.
TEST(PedalOptions, AllNotesOffFlush) {
    // Where a flushing controller is also the sustaining one, it keeps acting as the pedal and
    // holds 60.
    const Case cases[] = {
        {"All Notes Off sends the channel's held Note Offs, then itself, with thru off",
         {kFlush},
         {{{NoteOn(60), NoteOn(62, 100, 0, 1), NoteOn(64, 100, 1, 2), Cc(64, 127, 0, 3),
            NoteOff(60, 0, 4), NoteOff(64, 1, 5), Cc(123, 0, 0, 10)},
           {NoteOn(60), NoteOn(62, 100, 0, 1), NoteOn(64, 100, 1, 2), NoteOff(60, 0, 10),
            Cc(123, 0, 0, 10)}},
          // The key down on its channel was forgotten, the other channel not.
          {{NoteOff(62, 0, 1)}, {}},
          {{Cc(64, 0, 0, 2)}, {NoteOff(64, 1, 2)}, 0}}},
        {"All Sound Off does the same",
         {kFlush},
         {{{NoteOn(60), Cc(64, 127, 0, 1), NoteOff(60, 0, 2), Cc(120, 0, 0, 3)},
           {NoteOn(60), NoteOff(60, 0, 3), Cc(120, 0, 0, 3)}, 1}}},
        {"with thru on it passes once",
         {kFlush, kThru},
         {{{Cc(123, 0, 2, 5), Cc(120, 0, 3, 6)}, {Cc(123, 0, 2, 5), Cc(120, 0, 3, 6)}}}},
        {"Reset All Controllers is a pedal-up",
         {kFlush},
         {{{NoteOn(60), Cc(64, 127, 0, 1), NoteOff(60, 0, 2), Cc(121, 0, 0, 7)},
           {NoteOn(60), NoteOff(60, 0, 7), Cc(121, 0, 0, 7)}, 0}}},
        {"Reset All Controllers lifts only its channel's pedal, with a pedal per channel",
         {kFlush, kPerChannel},
         {{{NoteOn(60, 100, 0), NoteOn(60, 100, 1, 1), Cc(64, 127, 0, 2), Cc(64, 127, 1, 3),
            NoteOff(60, 0, 4), NoteOff(60, 1, 5), Cc(121, 0, 1, 7)},
           {NoteOn(60, 100, 0), NoteOn(60, 100, 1, 1), NoteOff(60, 1, 7), Cc(121, 0, 1, 7)}, 1},
          {{Cc(64, 0, 0, 1)}, {NoteOff(60, 0, 1)}, 0}}},
        {"Reset All Controllers lifts the sostenuto too",
         {kFlush, kSostenuto},
         {{{NoteOn(60), Cc(66, 127, 0, 1), NoteOff(60, 0, 2), Cc(121, 0, 0, 5)},
           {NoteOn(60), NoteOff(60, 0, 5), Cc(121, 0, 0, 5)}}}},
        {"Reset All Controllers with both pedals down ends what both held",
         {kFlush, kSostenuto},
         {{{NoteOn(60), NoteOn(62, 100, 0, 1), Cc(66, 127, 0, 2), Cc(64, 127, 0, 3),
            NoteOff(60, 0, 4), NoteOff(62, 0, 5), Cc(121, 0, 0, 8)},
           {NoteOn(60), NoteOn(62, 100, 0, 1), NoteOff(60, 0, 8), NoteOff(62, 0, 8),
            Cc(121, 0, 0, 8)},
           0}}},
        {"everything in the block's time order",
         {kFlush, kThru},
         {{{Bend(0, 70, 0, 2), NoteOn(60, 100, 0, 3), Cc(64, 127, 0, 4), NoteOff(60, 0, 5),
            Cc(123, 0, 0, 10), Bend(0, 71, 0, 20)},
           {Bend(0, 70, 0, 2), NoteOn(60, 100, 0, 3), NoteOff(60, 0, 10), Cc(123, 0, 0, 10),
            Bend(0, 71, 0, 20)}}}},
        {"without it All Notes Off is a controller like any other",
         {},
         {{{NoteOn(60), Cc(64, 127, 0, 1), NoteOff(60, 0, 2), Cc(123, 0, 0, 3)}, {NoteOn(60)}},
          {{Cc(64, 0, 0, 4)}, {NoteOff(60, 0, 4)}}}},
        {"where it is the sustaining controller it stays the pedal",
         {kFlush},
         {{{NoteOn(60), Cc(123, 127, 0, 1), NoteOff(60, 0, 2)}, {NoteOn(60)}, 1,
           [](Rig& rig) { rig.set(VSTPlugin::kCcNumber, Controller(123)); }}}},
    };
    // Each case again runs on its own rig through Play.
    for (const Case& c : cases) Play(c);
}

}  // namespace
