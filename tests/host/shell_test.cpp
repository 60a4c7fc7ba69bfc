// SPDX-License-Identifier: MIT
// The shell and the dispatch layer as a host reaches them: through the
// AEffect record's function pointers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/SPluginEditor.h"
#include "engine/VSTPlugin.h"
#include "recording_host.h"
#include "tests/toolkit/support/Recorder.h"
#include "toolkit/globals.h"

namespace {

// Each test gets a fresh plug-in wired to a RecordingHost. Members are built in declaration order,
// so the host is already the current callback target when the VSTPlugin constructor runs, and any
// calls it makes during construction are recorded.
class Shell : public ::testing::Test {
protected:
    // Goes through the record's dispatcher pointer, the same path a host takes, rather than
    // calling VSTPlugin methods directly.
    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    // The buffer starts zeroed, so an opcode that writes nothing reads back as an empty string
    // rather than garbage.
    std::string text(VstInt32 opcode, VstInt32 index = 0) {
        char buffer[256] = {};
        dispatch(opcode, index, 0, buffer);
        return buffer;
    }

    RecordingHost host;
    int error = 0;
    // Allocated with new and never deleted by the fixture: effClose in TearDown closes and deletes
    // the object, as the lifecycle test below shows, so a delete here would free it twice.
    VSTPlugin* plugin = new VSTPlugin(RecordingHost::callback, error, CreatePluginEditor);
    AEffect* effect = plugin->getAeffect();

    void TearDown() override {
        if (effect) dispatch(effClose);
    }
};

TEST_F(Shell, IdentityAndFlags) {
    EXPECT_EQ(error, 0);
    EXPECT_EQ(effect->magic, VstFourCC('V', 's', 't', 'P'));
    EXPECT_EQ(effect->object, plugin);
    EXPECT_EQ(effect->uniqueID, VstFourCC('M', 'r', 'v', 'n'));
    // The same ID as a plain number pins VstFourCC's byte order: the first character lands in the
    // highest byte ('M' is 0x4d).
    EXPECT_EQ(effect->uniqueID, 0x4d72766e);
    EXPECT_EQ(effect->numPrograms, 128);
    EXPECT_EQ(effect->numParams, 15);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->version, 1);
    EXPECT_FLOAT_EQ(effect->ioRatio, 1.0f);
    // editor, can mono, replacing, chunks, synth; no VU, no clip.
    EXPECT_EQ(effect->flags, 313);

    EXPECT_EQ(text(effGetEffectName), "Morvane");
    EXPECT_EQ(text(effGetProductString), "Morvane");
    const std::string vendor = text(effGetVendorString);
    EXPECT_FALSE(vendor.empty());
    EXPECT_LE(vendor.size(), 15u);
    EXPECT_EQ(dispatch(effGetVendorVersion), 100);
    EXPECT_EQ(dispatch(effIdentify), VstFourCC('N', 'v', 'E', 'f'));
    EXPECT_EQ(dispatch(effGetVstVersion), 2300);
    EXPECT_EQ(dispatch(effGetPlugCategory), kPlugCategSynth);
    EXPECT_EQ(dispatch(effGetNumProgramCategories), 1);
    EXPECT_EQ(dispatch(effCanBeAutomated, 3), 1);
    EXPECT_EQ(dispatch(effKeysRequired), 1);
}

// Only an exact, case-sensitive match says yes (1). A longer name, a cut-off name, a different
// case, an empty string and a null pointer all get -1, the VST "no".
TEST_F(Shell, CanDoAnswersOnlyExactCapabilities) {
    struct Case {
        const char* text;
        VstIntPtr answer;
    };
    const Case cases[] = {
        {"sendVstMidiEvent", 1},     {"sendVstEvents", 1},       {"receiveVstEvents", 1},
        {"receiveVstMidiEvent", 1},  {"receiveVstTimeInfo", 1},  {"receiveVstMidiEvents", -1},
        {"receiveVstMidiEven", -1},  {"bypass", -1},             {"", -1},
        {"ReceiveVstMidiEvent", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dispatch(effCanDo, 0, 0, const_cast<char*>(c.text)), c.answer) << c.text;
    EXPECT_EQ(dispatch(effCanDo), -1);
}

// Program numbers outside 0..127 leave the current program as it was; 128 and -1 are both ignored,
// and 127, the last one in the bank, is accepted.
TEST_F(Shell, ProgramIndexOutsideTheBankIsIgnored) {
    dispatch(effSetProgram, 0, 5);
    EXPECT_EQ(dispatch(effGetProgram), 5);
    dispatch(effSetProgram, 0, 128);
    EXPECT_EQ(dispatch(effGetProgram), 5);
    dispatch(effSetProgram, 0, -1);
    EXPECT_EQ(dispatch(effGetProgram), 5);
    dispatch(effSetProgram, 0, 127);
    EXPECT_EQ(dispatch(effGetProgram), 127);
}

TEST_F(Shell, EditorOpcodesWithoutAWindow) {
    ERect* rect = nullptr;
    // With a pointer to fill, the plug-in hands out a rect of its own; only its size, 290 by 170,
    // is checked.
    EXPECT_NE(dispatch(effEditGetRect, 0, 0, &rect), 0);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 290);
    EXPECT_EQ(rect->bottom - rect->top, 170);
    // With no pointer to fill, the answer is 0.
    EXPECT_EQ(dispatch(effEditGetRect), 0);

    // A null parent window is refused with 0, yet effEditClose still answers 1 afterwards.
    EXPECT_EQ(dispatch(effEditOpen), 0);
    EXPECT_EQ(dispatch(effEditIdle), 0);
    EXPECT_EQ(dispatch(effEditClose), 1);
    VstKeyCode key{};
    EXPECT_EQ(dispatch(effEditKeyDown, 'a', 0, &key), -1);  // the editor takes no keys
    EXPECT_EQ(dispatch(effEditKeyUp, 'a'), -1);
    EXPECT_EQ(dispatch(effSetEditKnobMode, 0, 2), 0);
    // The editor found no host it knows in "test host".
    EXPECT_STREQ(plugin->PluginHostName(), "(unknown)");
}

// dp and dps are globals from toolkit/globals.h. The test saves dp so it can be put back, and
// passes dps as the host display in the value argument, as a host passes a pointer there.
TEST_F(Shell, EditOpenTakesTheHostDisplayOnlyIn32BitBuilds) {
    testsupport::HostWindow host;
    ASSERT_NE(host.display, nullptr);
    ASSERT_NE(dps, nullptr);
    Display* before = dp;
    void* window = reinterpret_cast<void*>(static_cast<std::uintptr_t>(host.window));
    // The host's display is a connection of its own. Here it is ours: what
    // the editor makes on it (fonts in the process-wide lists among them)
    // must stay valid after this test, and ours stays open to the end.
    EXPECT_EQ(dispatch(effEditOpen, 0, reinterpret_cast<VstIntPtr>(dps), window), 1);
#if defined(__i386__)
    // On i386, open adopts the display passed in only when dp was still null; a dp that was
    // already set is kept.
    Display* first = before ? before : dps;
    EXPECT_EQ(dp, first);
    dispatch(effEditClose);
    // Any value in the value argument on a later open must be ignored while dp is set, so it does
    // not have to be a real display.
    EXPECT_EQ(dispatch(effEditOpen, 0, 0x5678, window), 1);
    EXPECT_EQ(dp, first);  // a later open never replaces it
    dispatch(effEditClose);
    // Restores dp so that later tests start from the state this one found.
    dp = before;
#else
    // On other builds, open leaves dp untouched whatever the host passes.
    EXPECT_EQ(dp, before);
    dispatch(effEditClose);  // before the host's window goes
#endif
}

// Each of these opcodes reads or writes through ptr. With ptr null, each must answer 0 rather than
// dereference it; effCanDo's neutral answer is -1 instead.
TEST_F(Shell, NullPointersGetTheNeutralAnswer) {
    const VstInt32 pointerOpcodes[] = {
        effSetProgramName,     effGetProgramName,      effGetParamLabel,
        effGetParamDisplay,    effGetParamName,        effEditGetRect,
        effEditOpen,           effGetChunk,            effSetChunk,
        effProcessEvents,      effString2Parameter,    effGetProgramNameIndexed,
        effGetInputProperties, effGetOutputProperties, effOfflineNotify,
        effOfflinePrepare,     effOfflineRun,          effProcessVarIo,
        effSetSpeakerArrangement, effGetEffectName,    effGetErrorText,
        effGetVendorString,    effGetProductString,    effVendorSpecific,
        effGetParameterProperties, effGetMidiProgramName, effGetCurrentMidiProgram,
        effGetMidiProgramCategory, effGetMidiKeyName,  effGetSpeakerArrangement,
        effShellGetNextPlugin, effBeginLoadBank,       effBeginLoadProgram,
    };
    for (VstInt32 opcode : pointerOpcodes) EXPECT_EQ(dispatch(opcode, 0, 0, nullptr), 0) << opcode;
    EXPECT_EQ(dispatch(effCanDo, 0, 0, nullptr), -1);
}

TEST_F(Shell, OpcodesOutsideTheTablesAnswerZero) {
    // Negative numbers, unknown numbers past the known opcodes and the largest 32-bit value must
    // all answer 0, whether or not arguments come with them.
    for (VstInt32 opcode : {-1000, -1, 77, 78, 100, 0x7fffffff}) {
        char buffer[64] = {};
        EXPECT_EQ(dispatch(opcode, 1, 1, buffer, 1.0f), 0) << opcode;
        EXPECT_EQ(dispatch(opcode), 0) << opcode;
    }
}

TEST_F(Shell, SampleRateAndBlockSize) {
    // The sample rate travels in opt and the block size in value. The combined opcode takes both
    // at once and answers 1.
    dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(effSetBlockSize, 0, 256);
    EXPECT_FLOAT_EQ(plugin->getSampleRate(), 48000.0f);
    EXPECT_EQ(plugin->getBlockSize(), 256);
    EXPECT_EQ(dispatch(effSetBlockSizeAndSampleRate, 0, 64, nullptr, 96000.0f), 1);
    EXPECT_FLOAT_EQ(plugin->getSampleRate(), 96000.0f);
    EXPECT_EQ(plugin->getBlockSize(), 64);
}

// The plug-in starts suspended. Each resume asks for MIDI with value 1, but the directory is
// requested only on the first resume. The directory kept is the host's path with its last part
// removed: "/usr/lib/vst/Morvane.so" becomes "/usr/lib/vst".
TEST_F(Shell, ResumeAsksForEventsEveryTimeAndForTheDirectoryOnce) {
    host.directory = "/usr/lib/vst/Morvane.so";
    EXPECT_TRUE(plugin->IsSuspended());
    dispatch(effMainsChanged, 0, 1);
    EXPECT_FALSE(plugin->IsSuspended());
    dispatch(effMainsChanged, 0, 0);
    EXPECT_TRUE(plugin->IsSuspended());
    dispatch(effMainsChanged, 0, 1);

    EXPECT_EQ(host.count(audioMasterGetDirectory), 1);
    EXPECT_EQ(host.count(audioMasterWantMidi), 2);
    for (const RecordedCall& call : host.calls) {
        if (call.opcode == audioMasterWantMidi) {
            EXPECT_EQ(call.value, 1);
        }
    }
    ASSERT_NE(plugin->EffectNameString(), nullptr);
    EXPECT_STREQ(plugin->EffectNameString()->Data(), "Morvane");
    ASSERT_NE(plugin->DirectoryString(), nullptr);
    EXPECT_STREQ(plugin->DirectoryString()->Data(), "/usr/lib/vst");
}

// RecordingHost answers a null pointer when its directory is empty; the plug-in then keeps an
// empty string rather than a null one.
TEST_F(Shell, ResumeWithoutADirectoryLeavesItEmpty) {
    dispatch(effMainsChanged, 0, 1);
    ASSERT_NE(plugin->DirectoryString(), nullptr);
    EXPECT_STREQ(plugin->DirectoryString()->Data(), "");
}

// Each host-call wrapper turns the raw callback answer into its own result; the answers table
// steers what the callback returns.
TEST_F(Shell, HostCallsWrapTheCallback) {
    host.answers[audioMasterProcessEvents] = 2;
    VstEvents events{};
    EXPECT_FALSE(plugin->sendVstEventsToHost(&events));  // only exactly 1 counts
    host.answers[audioMasterProcessEvents] = 1;
    EXPECT_TRUE(plugin->sendVstEventsToHost(&events));

    host.answers[audioMasterCanDo] = -1;
    char sizeWindow[] = "sizeWindow";
    EXPECT_TRUE(plugin->canHostDo(sizeWindow));  // any nonzero answer reads as yes

    host.answers[audioMasterVersion] = 0;
    // A host answering version 0 is reported as version 1.
    EXPECT_EQ(plugin->getMasterVersion(), 1);
    host.answers[audioMasterVersion] = 2400;
    EXPECT_EQ(plugin->getMasterVersion(), 2400);

    EXPECT_TRUE(plugin->isInputConnected(0));  // the host answers 0: connected
    host.answers[audioMasterPinConnected] = 1;
    // An answer of 1 means not connected: the pin answer is read inverted.
    EXPECT_FALSE(plugin->isOutputConnected(1));

    host.answers[audioMasterSizeWindow] = 1;
    EXPECT_TRUE(plugin->sizeWindow(290, 170));
    // The width travels in index and the height in value.
    const RecordedCall& size = host.calls.back();
    EXPECT_EQ(size.opcode, audioMasterSizeWindow);
    EXPECT_EQ(size.index, 290);
    EXPECT_EQ(size.value, 170);

    plugin->setParameterAutomated(4, 0.25f);
    // The parameter index travels in index and its value in opt.
    const RecordedCall& automate = host.calls.back();
    EXPECT_EQ(automate.opcode, audioMasterAutomate);
    EXPECT_EQ(automate.index, 4);
    EXPECT_FLOAT_EQ(automate.opt, 0.25f);

    host.answers[audioMasterGetSampleRate] = 48000;
    EXPECT_DOUBLE_EQ(plugin->updateSampleRate(), 48000.0);
    host.answers[audioMasterGetSampleRate] = 0;
    EXPECT_DOUBLE_EQ(plugin->updateSampleRate(), 48000.0);  // keeps the last good rate
}

// With no callback at all, every wrapper returns its neutral answer instead of calling through a
// null pointer, and resume still leaves the suspended state.
TEST(ShellWithoutHost, EveryHostCallIsNeutral) {
    int error = 0;
    VSTPlugin plugin(nullptr, error);
    VstEvents events{};
    char text[128] = "unchanged";
    EXPECT_FALSE(plugin.sendVstEventsToHost(&events));
    EXPECT_EQ(plugin.getMasterVersion(), 1);
    EXPECT_FALSE(plugin.getHostProductString(text));
    // The buffer held "unchanged" before the call; the product-string wrapper empties it even
    // though it answers false.
    EXPECT_STREQ(text, "");
    EXPECT_EQ(plugin.getDirectory(), nullptr);
    EXPECT_FALSE(plugin.canHostDo(text));
    plugin.setParameterAutomated(0, 1.0f);
    plugin.resume();
    EXPECT_FALSE(plugin.IsSuspended());
}

// effClose runs close() and then deletes the object exactly once.
std::vector<std::string> lifecycle;

// Logs close() and the destructor into lifecycle, so the test can see their order and that each
// runs exactly once.
class Probe : public VSTPlugin {
public:
    Probe(int& error) : VSTPlugin(nullptr, error) {}
    // Runs before VSTPlugin's own destructor, so "deleted" marks the start of the object's
    // destruction.
    ~Probe() override { lifecycle.push_back("deleted"); }
    void close() override { lifecycle.push_back("closed"); }
};

TEST(ShellLifecycle, CloseDeletesTheObjectOnceAfterClose) {
    lifecycle.clear();
    int error = 0;
    Probe* probe = new Probe(error);
    AEffect* effect = probe->getAeffect();
    // After effClose the probe is gone; the test neither deletes it nor uses it again.
    EXPECT_EQ(effect->dispatcher(effect, effClose, 0, 0, nullptr, 0), 1);
    EXPECT_EQ(lifecycle, (std::vector<std::string>{"closed", "deleted"}));
}

// Each function pointer in the record must cope with a null record pointer: the dispatcher and
// getParameter answer 0, and processReplacing and setParameter do nothing.
TEST(ShellLifecycle, TrampolinesTolerateANullRecord) {
    int error = 0;
    VSTPlugin plugin(nullptr, error);
    AEffect* effect = plugin.getAeffect();
    EXPECT_EQ(effect->dispatcher(nullptr, effGetVstVersion, 0, 0, nullptr, 0), 0);
    effect->processReplacing(nullptr, nullptr, nullptr, 64);
    effect->setParameter(nullptr, 0, 1.0f);
    EXPECT_EQ(effect->getParameter(nullptr, 0), 0.0f);
}

}  // namespace
