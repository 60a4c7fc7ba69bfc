// SPDX-License-Identifier: MIT
// The block processing as a host drives it: MIDI in through effProcessEvents,
// a processing call, MIDI out through audioMasterProcessEvents.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine_rig.h"

namespace {


TEST(Sustain, PedalHoldsNoteOffsAndReleasesThemAtThePedalsOffset) {
    Rig rig;
    EXPECT_EQ(rig.play({NoteOn(60, 100, 0, 5), Cc(64, 127, 0, 6), NoteOff(60, 0, 9)}),
              (Msgs{NoteOn(60, 100, 0, 5)}));
    EXPECT_EQ(rig.plugin->ActiveCount(), 1);
    EXPECT_EQ(rig.plugin->HeldCount(), 1);
    EXPECT_EQ(rig.get(1), 1.0f);

    // The released Note Off goes out where the pedal came up.
    EXPECT_EQ(rig.play({Cc(64, 0, 0, 33)}), (Msgs{NoteOff(60, 0, 33)}));
    EXPECT_EQ(rig.plugin->ActiveCount(), 0);
    EXPECT_EQ(rig.plugin->HeldCount(), 0);
    EXPECT_EQ(rig.get(1), 0.0f);
    EXPECT_EQ(rig.block(), Msgs{});
}

TEST(Sustain, PedalThresholdAndPolarity) {
    struct Case {
        bool inverted;
        int value;
        bool holds;
    };
    const Case cases[] = {
        {false, 0, false}, {false, 63, false}, {false, 64, true},  {false, 127, true},
        {true, 0, true},   {true, 63, true},   {true, 64, false},  {true, 127, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "inverted " << c.inverted << " value " << c.value);
        Rig rig;
        rig.set(3, c.inverted ? 1.0f : 0.0f);
        const Msgs out = rig.play({NoteOn(60), Cc(64, c.value), NoteOff(60)});
        EXPECT_EQ(out, c.holds ? Msgs{NoteOn(60)} : (Msgs{NoteOn(60), NoteOff(60)}));
        EXPECT_EQ(rig.get(1), c.holds ? 1.0f : 0.0f);
    }
}

TEST(Sustain, NoteOnWithVelocityZeroIsANoteOffAndUnknownNoteOffsVanish) {
    Rig rig;
    EXPECT_EQ(rig.play({NoteOff(60), NoteOn(61, 0), NoteOff(62, 3)}), Msgs{});
    EXPECT_EQ(rig.play({NoteOn(62, 90, 3, 4)}), (Msgs{NoteOn(62, 90, 3, 4)}));
    // Rewritten to a Note Off on the same channel, keeping its offset.
    EXPECT_EQ(rig.play({NoteOn(62, 0, 3, 11)}), (Msgs{NoteOff(62, 3, 11)}));
    EXPECT_EQ(rig.play({NoteOff(62, 3)}), Msgs{});
}

TEST(Sustain, RestruckHeldNoteSoundsAgainAndIsCutOnPedalUp) {
    Rig rig;
    EXPECT_EQ(rig.play({NoteOn(60), Cc(64, 127), NoteOff(60), NoteOn(60, 70)}),
              (Msgs{NoteOn(60), NoteOn(60, 70)}));
    // Its second Note Off under the pedal does not hold it twice.
    EXPECT_EQ(rig.play({NoteOff(60)}), Msgs{});
    EXPECT_EQ(rig.plugin->ActiveCount(), 1);
    EXPECT_EQ(rig.plugin->HeldCount(), 1);
    EXPECT_EQ(rig.play({Cc(64, 0)}), (Msgs{NoteOff(60)}));
    EXPECT_EQ(rig.plugin->ActiveCount(), 0);
    // Its key coming up afterwards finds nothing to end.
    EXPECT_EQ(rig.play({NoteOff(60)}), Msgs{});
}

TEST(Sustain, KeysStillDownKeepSoundingAfterPedalUp) {
    Rig rig;
    rig.play({NoteOn(60), NoteOn(62), Cc(64, 127), NoteOff(60)});
    EXPECT_EQ(rig.play({Cc(64, 0)}), (Msgs{NoteOff(60)}));
    EXPECT_EQ(rig.play({NoteOff(62)}), (Msgs{NoteOff(62)}));
}

TEST(Sustain, DisableIgnoresThePedalButKeepsTheVoiceLimit) {
    Rig rig;
    rig.set(2, 1.0f);
    EXPECT_EQ(rig.play({NoteOn(60), Cc(64, 127), NoteOff(60)}), (Msgs{NoteOn(60), NoteOff(60)}));
    EXPECT_EQ(rig.get(1), 0.0f);
    rig.set(6, 1.0f);
    EXPECT_EQ(rig.play({Cc(64, 127)}), (Msgs{Cc(64, 127)}));

    rig.set(9, Voices(1));
    EXPECT_EQ(rig.play({NoteOn(62), NoteOn(64)}), (Msgs{NoteOn(62)}));
}

TEST(Thru, OtherMessagesPassUnchangedOnlyWithThru) {
    const Msgs others = {Bend(3, 70, 1, 2),      {0xD2, 40, 0, 5},       {0xA0, 60, 30, 6},
                         Cc(7, 100, 0, 8),       Cc(65, 127, 0, 8),      ProgramChange(5, 4, 9),
                         {0xF8, 0, 0, 11}};
    Rig rig;
    EXPECT_EQ(rig.play(others), Msgs{});
    rig.set(6, 1.0f);
    EXPECT_EQ(rig.play(others), others);
    EXPECT_EQ(rig.program(), 0);  // presets off: a Program Change is only passed on
}

TEST(Thru, ProgramChangeWithPresetsSelectsTheProgramAndIsConsumed) {
    Rig rig;
    rig.set(6, 1.0f);
    rig.set(7, 1.0f);
    EXPECT_EQ(rig.play({ProgramChange(5, 9)}), Msgs{});
    EXPECT_EQ(rig.program(), 5);
    EXPECT_EQ(rig.text(effGetProgramName, 0), "006 - empty preset");
}

TEST(Learn, NextControllerBecomesTheSustainingOne) {
    struct Case {
        int controller;
        const char* display;
    };
    for (const Case& c : {Case{11, "11"}, Case{0, "0"}, Case{127, "127"}}) {
        SCOPED_TRACE(c.controller);
        Rig rig;
        rig.set(6, 1.0f);  // the learning message is consumed even with thru on
        rig.plugin->SetMidiLearnArmed(true);
        rig.clear();
        EXPECT_EQ(rig.play({Cc(c.controller, 90)}), Msgs{});
        EXPECT_FALSE(rig.plugin->IsMidiLearnArmed());
        EXPECT_EQ(rig.display(0), c.display);
        EXPECT_EQ(rig.marks(), std::vector<long>{0});

        EXPECT_EQ(rig.play({NoteOn(60), Cc(c.controller, 127), NoteOff(60)}), Msgs{NoteOn(60)});
        EXPECT_EQ(rig.play({Cc(c.controller, 0)}), Msgs{NoteOff(60)});
        if (c.controller != 64) {
            EXPECT_EQ(rig.play({Cc(64, 127)}), Msgs{Cc(64, 127)});
        }
    }
}

TEST(Panic, ReleasesHeldNotesThenSilencesAllSixteenChannels) {
    Rig rig;
    rig.play({NoteOn(60), NoteOn(62), Cc(64, 127), NoteOff(60)});
    rig.clear();
    rig.set(4, 1.0f);
    // What the host reads changes at once: the panic on, the sustain off ...
    EXPECT_EQ(rig.marks(), (std::vector<long>{1, 4}));
    EXPECT_EQ(rig.get(1), 0.0f);
    rig.marks().clear();

    Msgs expected = {NoteOff(60)};
    for (int ch = 0; ch < 16; ++ch) {
        expected.push_back(Cc(120, 0, ch));
        expected.push_back(Bend(0, 64, ch));
    }
    EXPECT_EQ(rig.block(), expected);
    // ... and the notes in the next block, which marks the counters.
    EXPECT_EQ(rig.marks(), std::vector<long>{VSTPlugin::kCountersChanged});
    // The key still down was not held: it keeps sounding.
    EXPECT_EQ(rig.plugin->ActiveCount(), 1);
    EXPECT_EQ(rig.plugin->HeldCount(), 0);

    // Fires on the transition only.
    rig.set(4, 1.0f);
    EXPECT_EQ(rig.block(), Msgs{});
    rig.set(4, 0.0f);
    rig.set(4, 1.0f);
    EXPECT_EQ(rig.block().size(), 32u);
}

TEST(Overflow, AtMost256EventsWaitAndLeavePerBlock) {
    Rig rig;
    rig.set(6, 1.0f);
    Msgs first, second;
    for (int i = 0; i < 200; ++i) first.push_back(Bend(i & 0x7F, i >> 7));
    for (int i = 200; i < 300; ++i) second.push_back(Bend(i & 0x7F, i >> 7));
    rig.send(first);
    rig.send(second);  // only 56 of these still fit
    const Msgs out = rig.block();
    ASSERT_EQ(out.size(), 256u);
    EXPECT_EQ(out.front(), Bend(0, 0));
    EXPECT_EQ(out.back(), Bend(255 & 0x7F, 255 >> 7));
    EXPECT_EQ(rig.block(), Msgs{});  // the dropped ones are gone

    // Output: the panic's 32 messages wait first, 224 passed-on events fill
    // the rest, and the notes behind them are admitted though their Note Ons
    // find no room.
    rig.set(4, 1.0f);
    Msgs in;
    for (int i = 0; i < 224; ++i) in.push_back(Bend(i & 0x7F, 1));
    for (int i = 0; i < 32; ++i) in.push_back(NoteOn(i));
    const Msgs full = rig.play(in);
    ASSERT_EQ(full.size(), 256u);
    EXPECT_EQ(full[0], Cc(120, 0, 0));
    EXPECT_EQ(full[31], Bend(0, 64, 15));
    EXPECT_EQ(full[255], Bend(223 & 0x7F, 1));
    EXPECT_EQ(rig.plugin->ActiveCount(), 32);
}

TEST(VoiceLimit, StealsTheOldestWithLimitTwo) {
    Rig rig;
    rig.set(9, Voices(2));
    rig.set(5, 1.0f);
    // The stolen note's Note Off travels in the new Note On's event.
    EXPECT_EQ(rig.play({NoteOn(60), NoteOn(62, 100, 0, 1), NoteOn(64, 100, 0, 3)}),
              (Msgs{NoteOn(60), NoteOn(62, 100, 0, 1), NoteOff(60, 0, 3), NoteOn(64, 100, 0, 3)}));
    EXPECT_EQ(rig.plugin->ActiveSlot(0).note, 64);
    EXPECT_EQ(rig.plugin->ActiveSlot(1).note, 62);
    EXPECT_EQ(rig.plugin->ActiveCount(), 2);
    EXPECT_EQ(rig.play({NoteOff(60)}), Msgs{});

    rig.set(5, 0.0f);
    EXPECT_EQ(rig.play({NoteOn(66)}), Msgs{});
}

TEST(VoiceLimit, LoweringTheLimitCutsOldestFirstAndForgetsThemAsHeld) {
    Rig rig;
    rig.play({NoteOn(60), NoteOn(62), NoteOn(64), Cc(64, 127), NoteOff(60), NoteOff(62)});
    rig.clear();
    rig.set(9, Voices(1));
    EXPECT_EQ(rig.marks(), std::vector<long>{9});
    EXPECT_EQ(rig.block(), (Msgs{NoteOff(60), NoteOff(62)}));
    EXPECT_EQ(rig.marks(), (std::vector<long>{9, VSTPlugin::kCountersChanged}));
    EXPECT_EQ(rig.plugin->ActiveCount(), 1);
    EXPECT_EQ(rig.plugin->HeldCount(), 0);
    // Pedal up has nothing left to release: no second Note Off for 60 or 62.
    EXPECT_EQ(rig.play({Cc(64, 0)}), Msgs{});

    rig.set(9, 0.0f);
    EXPECT_EQ(rig.block(), Msgs{NoteOff(64)});
    EXPECT_EQ(rig.play({NoteOn(65)}), Msgs{});
    EXPECT_EQ(rig.plugin->ActiveCount(), 0);
}

TEST(Lifecycle, PendingReleaseRunsInABlockWithoutMidi) {
    Rig rig;
    rig.play({NoteOn(60), Cc(64, 127), NoteOff(60)});
    rig.clear();
    rig.plugin->SetReleasePending();  // what the panel's sustain button does
    EXPECT_EQ(rig.block(), Msgs{NoteOff(60)});
    EXPECT_EQ(rig.get(1), 0.0f);
    EXPECT_FALSE(rig.plugin->IsReleasePending());
    EXPECT_EQ(rig.marks(), (std::vector<long>{1, VSTPlugin::kCountersChanged}));
}

TEST(Lifecycle, NotesSurviveASuspend) {
    Rig rig;
    rig.play({NoteOn(60), NoteOn(62), Cc(64, 127), NoteOff(60)});
    rig.suspend();
    rig.resume();
    // The held note is released by the first block after resume ...
    EXPECT_EQ(rig.block(), Msgs{NoteOff(60)});
    EXPECT_EQ(rig.plugin->HeldCount(), 0);
    // ... and the key held down across the suspend still gets its Note Off.
    EXPECT_EQ(rig.play({NoteOff(62)}), Msgs{NoteOff(62)});
    EXPECT_EQ(rig.plugin->ActiveCount(), 0);
}

TEST(Lifecycle, SuspendedBlocksDoNothing) {
    Rig rig;
    rig.suspend();
    rig.send({NoteOn(60)});
    std::vector<float> in(8, 1.0f), out(8, 7.0f);
    float* inputs[] = {in.data(), in.data()};
    float* outputs[] = {out.data(), out.data()};
    rig.effect->processReplacing(rig.effect, inputs, outputs, 8);
    rig.effect->process(rig.effect, inputs, outputs, 8);
    EXPECT_EQ(out, std::vector<float>(8, 7.0f));
    EXPECT_TRUE(rig.host.midiSent.empty());
    rig.resume();
    EXPECT_EQ(rig.block(), Msgs{NoteOn(60)});  // what waited is processed later
}

TEST(Lifecycle, SampleRateChangeWhileRunningReleasesHeldNotes) {
    Rig rig;
    rig.play({NoteOn(60), Cc(64, 127), NoteOff(60)});
    rig.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_FLOAT_EQ(rig.plugin->getSampleRate(), 48000.0f);
    EXPECT_FALSE(rig.plugin->IsSuspended());
    EXPECT_EQ(rig.block(), Msgs{NoteOff(60)});
}

TEST(Audio, BothFormsCopyOrAddAndZeroFramesStillCarryMidi) {
    for (bool accumulate : {false, true}) {
        SCOPED_TRACE(accumulate ? "process" : "processReplacing");
        Rig rig;
        auto run = [&](float** inputs, float** outputs, VstInt32 frames) {
            if (accumulate)
                rig.effect->process(rig.effect, inputs, outputs, frames);
            else
                rig.effect->processReplacing(rig.effect, inputs, outputs, frames);
        };
        std::vector<float> in0 = {1, 2, 3, 4}, in1 = {-1, -2, -3, -4};
        std::vector<float> out0(4, 10.0f), out1(4, 10.0f);
        float* inputs[] = {in0.data(), in1.data()};
        float* outputs[] = {out0.data(), out1.data()};

        rig.send({NoteOn(60)});
        run(inputs, outputs, 0);
        EXPECT_EQ(rig.sentSince(0), Msgs{NoteOn(60)});
        EXPECT_EQ(out0, std::vector<float>(4, 10.0f));

        run(inputs, outputs, 4);
        EXPECT_EQ(out0, accumulate ? (std::vector<float>{11, 12, 13, 14}) : in0);
        EXPECT_EQ(out1, accumulate ? (std::vector<float>{9, 8, 7, 6}) : in1);

        // A missing channel is skipped, missing buffers write nothing; the
        // MIDI flows either way.
        float* missing[] = {nullptr, out1.data()};
        out1.assign(4, 5.0f);
        rig.send({NoteOff(60)});
        run(inputs, missing, 4);
        run(nullptr, nullptr, 4);
        run(inputs, nullptr, 4);
        EXPECT_EQ(rig.sentSince(1), Msgs{NoteOff(60)});
        EXPECT_EQ(out1, accumulate ? (std::vector<float>{4, 3, 2, 1}) : in1);
    }
}

TEST(Input, MalformedListsAndEventsAreIgnored) {
    Rig rig;
    rig.set(6, 1.0f);
    EXPECT_EQ(rig.plugin->processEvents(nullptr), 0);
    EXPECT_EQ(rig.dispatch(effProcessEvents), 0);

    // The type alone says what a record is: MIDI events are read whatever
    // their byteSize claims, and go back out with the documented 24.
    VstMidiEvent good1 = ToEvent(Bend(1, 2), 24), good2 = ToEvent(Bend(3, 4), 32);
    VstMidiEvent zeroSize = ToEvent(Bend(5, 6), 0), oddSize = ToEvent(Bend(7, 8), -7);
    VstMidiEvent sysex = ToEvent(Bend(9, 10));
    sysex.type = kVstSysExType;
    VstMidiEvent foreign = ToEvent(Bend(11, 12));
    foreign.type = 5;
    EventList list({nullptr, reinterpret_cast<VstEvent*>(&good1),
                    reinterpret_cast<VstEvent*>(&zeroSize), reinterpret_cast<VstEvent*>(&sysex),
                    reinterpret_cast<VstEvent*>(&oddSize), reinterpret_cast<VstEvent*>(&foreign),
                    reinterpret_cast<VstEvent*>(&good2)});
    EXPECT_EQ(rig.dispatch(effProcessEvents, 0, 0, list.list()), 0);
    EXPECT_EQ(rig.block(), (Msgs{Bend(1, 2), Bend(5, 6), Bend(7, 8), Bend(3, 4)}));
    for (const VstMidiEvent& sent : rig.host.midiSent.back()) EXPECT_EQ(sent.byteSize, 24);

    list.list()->numEvents = -3;
    rig.dispatch(effProcessEvents, 0, 0, list.list());
    // Only the first two entries may be read.
    list.list()->numEvents = 2;
    list.slots()[2] = reinterpret_cast<VstEvent*>(0x10);  // never touched
    rig.dispatch(effProcessEvents, 0, 0, list.list());
    EXPECT_EQ(rig.block(), Msgs{Bend(1, 2)});
}

// The same playing gives the same output whether a host fills byteSize with
// the documented 24 or, as most do, with the record's 32.
TEST(Input, HostsByteSizeMakesNoDifference) {
    const Msgs played[] = {
        {NoteOn(60, 100, 0, 3), Cc(64, 127, 0, 5), NoteOff(60, 0, 9), NoteOn(62, 80, 1, 12)},
        {Bend(0, 70, 1, 2), Cc(7, 90, 0, 4), ProgramChange(5, 0, 6), NoteOff(62, 1, 7)},
        {Cc(64, 0, 0, 20), NoteOn(64, 90, 0, 30), NoteOff(64, 0, 40)},
    };
    std::vector<Msgs> outputs[2];
    const VstInt32 sizes[] = {kVstMidiEventByteSize, kHostByteSize};
    for (int i = 0; i < 2; ++i) {
        Rig rig;
        rig.byteSize = sizes[i];
        rig.set(6, 1.0f);
        for (const Msgs& block : played) outputs[i].push_back(rig.play(block));
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_EQ(outputs[1][2], (Msgs{NoteOff(60, 0, 20), NoteOff(62, 1, 20), NoteOn(64, 90, 0, 30),
                                   NoteOff(64, 0, 40)}));
}

}  // namespace
