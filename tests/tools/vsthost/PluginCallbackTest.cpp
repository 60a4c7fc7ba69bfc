// SPDX-License-Identifier: MIT
// Calls a loaded plug-in makes back: each reaches the Host it was loaded
// with, named by its own effect, from whichever thread it calls.
#include <gtest/gtest.h>

#include <thread>
#include <tuple>
#include <vector>

#include "tests/tools/vsthost/FakePlugins.h"
#include "tests/tools/vsthost/fakes/FakeIdentity.h"
#include "tools/vsthost/CallbackRouter.h"
#include "tools/vsthost/Plugin.h"

namespace {

using namespace testing_support;
using vsthost::CallbackRecord;
using vsthost::Host;
using vsthost::Plugin;

// The unrouted count is shared across the whole process, so each test compares it with the value
// taken in SetUp rather than with zero. Any callback that found no host during the test fails it
// in TearDown.
class VsthostCallbackTest : public ::testing::Test {
protected:
    void SetUp() override { unroutedBefore = vsthost::unroutedCallbackCount(); }
    void TearDown() override {
        EXPECT_EQ(vsthost::unroutedCallbackCount(), unroutedBefore) << "a call found no host";
    }

    std::size_t unroutedBefore = 0;
};

TEST_F(VsthostCallbackTest, DispatcherCallsBackWithItsEffect) {
    Host host;
    std::unique_ptr<Plugin> plugin = loadFake(kFakePlugin, host);
    ASSERT_TRUE(plugin);
    // The log is cleared after loading, so only the calls caused by mains on are counted.
    host.log().clear();

    plugin->dispatch(effMainsChanged, 0, 1);
    const std::vector<CallbackRecord> records = host.log().recordsOf(audioMasterWantMidi);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].effect, plugin->effect());
    // The fake answers mains on with one audioMasterWantMidi of value 1, which carries its own
    // effect pointer.
    EXPECT_EQ(records[0].value, 1);
}

TEST_F(VsthostCallbackTest, AutomationFromAnyThreadReachesItsOwnHost) {
    // kAutomateHere calls back on the dispatching thread and kAutomateFromThread from another one;
    // the thread check below tells the two apart.
    for (const VstInt32 request : {fake::kAutomateHere, fake::kAutomateFromThread}) {
        SCOPED_TRACE(request);
        Host hostA;
        Host hostB;
        std::unique_ptr<Plugin> a = loadFake(kFakePlugin, hostA);
        std::unique_ptr<Plugin> b = loadFake(kFakePlugin, hostB);
        ASSERT_TRUE(a && b);

        a->dispatch(effVendorSpecific, request, 0, nullptr, 0.25f);
        b->dispatch(effVendorSpecific, request, 1, nullptr, 0.75f);

        // Two hosts each load their own instance. Each log must hold only its own plug-in's single
        // automation, with that plug-in's index and value.
        for (const auto& [host, plugin, index, value] :
             {std::tuple{&hostA, a.get(), 0, 0.25f}, std::tuple{&hostB, b.get(), 1, 0.75f}}) {
            const std::vector<CallbackRecord> records = host->log().recordsOf(audioMasterAutomate);
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].effect, plugin->effect());
            EXPECT_EQ(records[0].index, index);
            EXPECT_EQ(records[0].opt, value);
            EXPECT_EQ(records[0].thread == std::this_thread::get_id(),
                      request == fake::kAutomateHere);
        }
    }
}

TEST_F(VsthostCallbackTest, MidiSentByThePluginIsLoggedAsCopies) {
    Host host;
    std::unique_ptr<Plugin> plugin = loadFake(kFakePlugin, host);
    ASSERT_TRUE(plugin);

    // The events are handed over with effProcessEvents before processing; the fake sends them back
    // during processReplacing as one audioMasterProcessEvents call.
    VstMidiEvent in[2] = {};
    for (int i = 0; i < 2; ++i) {
        in[i].type = kVstMidiType;
        in[i].byteSize = kVstMidiEventByteSize;
        in[i].deltaFrames = 5 * i;
        in[i].midiData[0] = static_cast<char>(0x90);
        in[i].midiData[1] = static_cast<char>(60 + i);
        in[i].midiData[2] = 100;
    }
    VstEvents events{};
    events.numEvents = 2;
    events.events[0] = reinterpret_cast<VstEvent*>(&in[0]);
    events.events[1] = reinterpret_cast<VstEvent*>(&in[1]);
    plugin->dispatch(effProcessEvents, 0, 0, &events);

    // Both inputs point at the same silent buffer of 16 frames.
    std::vector<float> silence(16, 0.0f);
    float* channels[] = {silence.data(), silence.data()};
    std::vector<float> out0(16), out1(16);
    float* outputs[] = {out0.data(), out1.data()};
    plugin->processReplacing(channels, outputs, 16);

    const std::vector<CallbackRecord> records = host.log().recordsOf(audioMasterProcessEvents);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].effect, plugin->effect());
    // The record holds its own vector of MIDI events, whose delta frames and note numbers are
    // compared with the input.
    ASSERT_EQ(records[0].midiEvents.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(records[0].midiEvents[i].deltaFrames, in[i].deltaFrames);
        EXPECT_EQ(records[0].midiEvents[i].midiData[1], in[i].midiData[1]);
    }
}

TEST_F(VsthostCallbackTest, CallsWhileClosingStillReachTheHost) {
    Host host;
    std::unique_ptr<Plugin> plugin = loadFake(kFakePlugin, host);
    ASSERT_TRUE(plugin);
    // The effect pointer is taken before close, so the record made during close can still be
    // matched to it.
    AEffect* const effect = plugin->effect();

    plugin->close();
    // Closing makes one audioMasterUpdateDisplay call, which must still reach this host; the
    // fixture would catch it going unrouted.
    const std::vector<CallbackRecord> records = host.log().recordsOf(audioMasterUpdateDisplay);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].effect, effect);
}

}  // namespace
