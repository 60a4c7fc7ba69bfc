// SPDX-License-Identifier: MIT
// Driving a loaded plug-in: dispatcher, string getters, parameters, programs,
// audio, and closing.
#include <gtest/gtest.h>

#include <vector>

#include "tests/tools/vsthost/FakePlugins.h"
#include "tests/tools/vsthost/fakes/FakeIdentity.h"
#include "tools/vsthost/Plugin.h"
#include "tools/vsthost/ProgramNames.h"

namespace {

using namespace testing_support;
using vsthost::Host;
using vsthost::Plugin;

// Fixture that gives each test its own Host with the fake plug-in loaded into it. A fatal failure
// in SetUp stops gtest from running the test body, so no body dereferences a null plugin.
class VsthostDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        plugin = loadFake(kFakePlugin, host);
        ASSERT_TRUE(plugin);
    }

    // Members are destroyed in reverse order, so plugin goes before host. The Plugin refers back
    // to this Host object, and its destructor closes the effect, which calls back into the host.
    Host host;
    std::unique_ptr<Plugin> plugin;
};

TEST_F(VsthostDispatchTest, StringGettersReturnThePluginsTexts) {
    EXPECT_EQ(plugin->effectName(), fake::kEffectName);
    EXPECT_EQ(plugin->vendorString(), fake::kVendor);
    EXPECT_EQ(plugin->productString(), fake::kProduct);
    // Display texts are compared with fake::display of each initial value, so nothing before this
    // loop may change a parameter.
    for (VstInt32 i = 0; i < fake::kNumParameters; ++i) {
        EXPECT_EQ(plugin->parameterName(i), fake::kParameters[i].name);
        EXPECT_EQ(plugin->parameterLabel(i), fake::kParameters[i].label);
        EXPECT_EQ(plugin->parameterDisplay(i), fake::display(fake::kParameters[i].initial));
    }
    // No program has been set yet, so the current one is the first.
    EXPECT_EQ(plugin->programName(), fake::kPrograms[0]);

    // answer receives the dispatcher's raw return value; starting it at 0 shows that the call
    // itself wrote the 1.
    VstIntPtr answer = 0;
    EXPECT_EQ(plugin->programNameIndexed(2, &answer), fake::kPrograms[2]);
    EXPECT_EQ(answer, 1);
    // dispatchString sends any string-returning opcode and hands back both the text and the
    // dispatcher's answer.
    EXPECT_EQ(plugin->dispatchString(effGetEffectName, 0, 0, &answer), fake::kEffectName);
    EXPECT_EQ(answer, 1);
}

TEST_F(VsthostDispatchTest, DispatchPassesArgumentsAndAnswers) {
    EXPECT_EQ(plugin->dispatch(effGetVendorVersion), fake::kVendorVersion);
    // The program number travels in the value argument, with index 0.
    plugin->dispatch(effSetProgram, 0, 1);
    EXPECT_EQ(plugin->dispatch(effGetProgram), 1);
    EXPECT_EQ(plugin->programName(), fake::kPrograms[1]);
    // effCanDo takes a writable pointer, so each capability is copied into a string whose data()
    // is non-const. The streamed capability labels any failing row.
    for (const fake::CanDo& row : fake::kCanDo) {
        std::string text = row.capability;
        EXPECT_EQ(plugin->dispatch(effCanDo, 0, 0, text.data()), row.answer) << row.capability;
    }
}

TEST_F(VsthostDispatchTest, ParametersReadBackAndShowInTheDisplay) {
    // Exact float equality, so the fake must store the value unchanged.
    plugin->setParameter(1, 0.8f);
    EXPECT_EQ(plugin->getParameter(1), 0.8f);
    EXPECT_EQ(plugin->parameterDisplay(1), fake::display(0.8f));
    // Changing parameter 1 must leave parameter 0 at its initial value.
    EXPECT_EQ(plugin->getParameter(0), fake::kParameters[0].initial);
}

TEST_F(VsthostDispatchTest, ClosingOnceInvalidatesTheEffect) {
    plugin->close();
    EXPECT_TRUE(plugin->isClosed());
    EXPECT_EQ(plugin->effect(), nullptr);
    EXPECT_EQ(host.log().count(audioMasterUpdateDisplay), 1u);  // the fake's effClose ran

    // A second close must not reach the fake's effClose again, so the callback count stays at one.
    plugin->close();
    EXPECT_EQ(host.log().count(audioMasterUpdateDisplay), 1u);
    // Once closed, every call answers a default (0, empty text, 0.0f, no program names) instead of
    // reaching the effect.
    EXPECT_EQ(plugin->dispatch(effGetVendorVersion), 0);
    EXPECT_EQ(plugin->effectName(), "");
    EXPECT_EQ(plugin->getParameter(0), 0.0f);
    EXPECT_TRUE(vsthost::readProgramNames(*plugin).empty());
}

// Destroying a Plugin that was never closed still runs the fake's effClose, which shows up as
// exactly one audioMasterUpdateDisplay callback.
TEST(VsthostDestructorTest, ClosesAStillOpenEffect) {
    Host host;
    // The returned pointer is reset at once, so the destructor runs before the count is read.
    loadFake(kFakePlugin, host).reset();
    EXPECT_EQ(host.log().count(audioMasterUpdateDisplay), 1u);
}

// For both fakes, readProgramNames must return every name in order and leave the current program
// where it was.
TEST(VsthostProgramsTest, NamesComeIndexedOrBySwitchingAndTheProgramIsKept) {
    for (const std::string& path : {kFakePlugin, kFakeLegacy}) {
        SCOPED_TRACE(path);
        Host host;
        std::unique_ptr<Plugin> plugin = loadFake(path, host);
        ASSERT_TRUE(plugin);
        // Program 1 is neither the first nor the last, because kPrograms has at least three
        // entries. A reader that resets to 0 or stays on the last name it read would therefore
        // fail the check below.
        plugin->dispatch(effSetProgram, 0, 1);

        const std::vector<std::string> names = vsthost::readProgramNames(*plugin);
        EXPECT_EQ(names,
                  std::vector<std::string>(std::begin(fake::kPrograms), std::end(fake::kPrograms)));
        EXPECT_EQ(plugin->dispatch(effGetProgram), 1);
    }
}

TEST(VsthostAudioTest, ProcessesWithEitherKindOfProcess) {
    constexpr VstInt32 kFrames = 32;
    for (const std::string& path : {kFakePlugin, kFakeLegacy}) {
        SCOPED_TRACE(path);
        Host host;
        std::unique_ptr<Plugin> plugin = loadFake(path, host);
        ASSERT_TRUE(plugin);

        // Outputs are prefilled with 9.0f, so a plug-in that adds into them or skips writing
        // leaves values that differ from the input.
        std::vector<std::vector<float>> in(fake::kInputs, std::vector<float>(kFrames));
        std::vector<std::vector<float>> out(fake::kOutputs, std::vector<float>(kFrames, 9.0f));
        for (VstInt32 i = 0; i < kFrames; ++i) {
            // The two channels get different ramps, one rising and one falling, so swapped
            // channels also fail the comparison.
            in[0][i] = 0.01f * static_cast<float>(i);
            in[1][i] = -0.02f * static_cast<float>(i);
        }
        // Raw per-channel pointer arrays, the form processReplacing takes; the vectors must
        // outlive the call.
        std::vector<float*> inputs = {in[0].data(), in[1].data()};
        std::vector<float*> outputs = {out[0].data(), out[1].data()};
        plugin->processReplacing(inputs.data(), outputs.data(), kFrames);

        // The fakes pass audio through; stale output must not leak into it.
        EXPECT_EQ(out, in);
    }
}

}  // namespace
