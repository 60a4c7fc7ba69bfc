// SPDX-License-Identifier: MIT
// What the Host answers to a plug-in's calls, called directly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tools/vsthost/Host.h"

namespace {

using vsthost::Host;

// Passes no effect and an opt of 0, since these answers depend only on the opcode and its
// arguments.
VstIntPtr call(Host& host, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
               void* ptr = nullptr) {
    return host.callback(nullptr, opcode, index, value, ptr, 0.0f);
}

// Fills the buffer first, so a missing terminator shows as trailing 'x's.
std::string callForString(Host& host, VstInt32 opcode) {
    // Larger than any string expected here, so an answer cannot run past it.
    char buffer[256];
    std::memset(buffer, 'x', sizeof buffer);
    call(host, opcode, 0, 0, buffer);
    // strnlen stops at the buffer's end, so an unterminated answer comes back with all its
    // trailing 'x's.
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

// The directory answer is a pointer returned as a VstIntPtr; null when no directory is set.
const char* directoryAnswer(Host& host) {
    return reinterpret_cast<const char*>(call(host, audioMasterGetDirectory));
}

// Copied into a std::string because the call's pointer argument is not const.
VstIntPtr canDo(Host& host, const char* capability) {
    std::string text = capability;
    return call(host, audioMasterCanDo, 0, 0, text.data());
}

TEST(VsthostHostTest, DefaultsNameThisHostAndVersion2400) {
    Host host;
    EXPECT_EQ(call(host, audioMasterVersion), 2400);
    EXPECT_EQ(callForString(host, audioMasterGetProductString), "morvane-host");
    EXPECT_EQ(directoryAnswer(host), nullptr);
}

TEST(VsthostHostTest, AnswersItsConfiguredIdentity) {
    Host host;
    host.setVersion(2300);
    host.setVendorString("Acme Audio");
    host.setProductString("Test Rig");
    host.setVendorVersion(77);
    EXPECT_EQ(call(host, audioMasterVersion), 2300);
    EXPECT_EQ(callForString(host, audioMasterGetVendorString), "Acme Audio");
    EXPECT_EQ(callForString(host, audioMasterGetProductString), "Test Rig");
    EXPECT_EQ(call(host, audioMasterGetVendorVersion), 77);
}

TEST(VsthostHostTest, VersionZeroImitatesAnOldHost) {
    Host host;
    host.setVersion(0);
    EXPECT_EQ(call(host, audioMasterVersion), 0);
}

TEST(VsthostHostTest, CutsLongStringsToWhatAPluginBufferHolds) {
    Host host;
    host.setProductString(std::string(100, 'p'));
    // 100 characters come back as 63, which with the terminator fills 64 bytes.
    EXPECT_EQ(callForString(host, audioMasterGetProductString), std::string(63, 'p'));
}

TEST(VsthostHostTest, AnswersSampleRateBlockSizeAndTimeInfo) {
    Host host;
    host.setSampleRate(48000.0f);
    host.setBlockSize(256);
    EXPECT_EQ(call(host, audioMasterGetSampleRate), 48000);
    EXPECT_EQ(call(host, audioMasterGetBlockSize), 256);
    // A pointer to the host's time info; the same opcode shows the new sample position once
    // setTimeInfo has been called.
    const auto* time = reinterpret_cast<const VstTimeInfo*>(call(host, audioMasterGetTime));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->sampleRate, 48000.0);

    VstTimeInfo moved{};
    moved.samplePos = 1024.0;
    host.setTimeInfo(moved);
    time = reinterpret_cast<const VstTimeInfo*>(call(host, audioMasterGetTime));
    EXPECT_EQ(time->samplePos, 1024.0);
}

TEST(VsthostHostTest, DirectoryIsAPathOrNull) {
    Host host;
    host.setDirectory(std::string("/opt/vst"));
    ASSERT_NE(directoryAnswer(host), nullptr);
    EXPECT_STREQ(directoryAnswer(host), "/opt/vst");
    host.setDirectory(std::nullopt);
    EXPECT_EQ(directoryAnswer(host), nullptr);
}

TEST(VsthostHostTest, CanDoAnswersAreConfigurable) {
    Host host;
    EXPECT_EQ(canDo(host, "receiveVstMidiEvent"), 1);  // it takes MIDI from plug-ins
    EXPECT_EQ(canDo(host, "sizeWindow"), 0);
    // With no text to look up, the answer is 0.
    EXPECT_EQ(call(host, audioMasterCanDo), 0);  // no text at all

    host.setCanDo("sizeWindow", 1);
    host.setCanDo("receiveVstMidiEvent", -1);
    EXPECT_EQ(canDo(host, "sizeWindow"), 1);
    EXPECT_EQ(canDo(host, "receiveVstMidiEvent"), -1);

    // Clearing drops the built-in answers too: sendVstEvents, answered 1 by default, is 0
    // afterwards.
    host.clearCanDo();
    EXPECT_EQ(canDo(host, "sizeWindow"), 0);
    EXPECT_EQ(canDo(host, "sendVstEvents"), 0);
}

TEST(VsthostHostTest, FixedAnswerTakesPrecedenceUntilCleared) {
    Host host;
    // Fixed answers win over both the built-in answer and any configured identity.
    host.setAnswer(audioMasterVersion, 1);
    host.setAnswer(audioMasterSizeWindow, 1);
    EXPECT_EQ(call(host, audioMasterVersion), 1);
    EXPECT_EQ(call(host, audioMasterSizeWindow), 1);
    host.clearAnswer(audioMasterVersion);
    EXPECT_EQ(call(host, audioMasterVersion), 2400);
    // The call is counted in the log whether the fixed or the built-in answer gave the result.
    EXPECT_EQ(host.log().count(audioMasterVersion), 2u);  // answered either way, logged either way
}

// A host that takes over one opcode and leaves the rest to the base.
class SizingHost : public Host {
public:
    // Filled from index and value of the last audioMasterSizeWindow call.
    int width = 0;
    int height = 0;

protected:
    VstIntPtr answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                     float opt) override {
        // Every other opcode keeps the base class's answer.
        if (opcode != audioMasterSizeWindow)
            return Host::answer(effect, opcode, index, value, ptr, opt);
        width = index;
        height = static_cast<int>(value);
        return 1;
    }
};

TEST(VsthostHostTest, SubclassCanAnswerSomeOpcodes) {
    SizingHost host;
    EXPECT_EQ(call(host, audioMasterSizeWindow, 290, 170), 1);
    EXPECT_EQ(host.width, 290);
    EXPECT_EQ(host.height, 170);
    EXPECT_EQ(call(host, audioMasterVersion), 2400);
    // Both calls are logged, including the one the subclass answered, so logging does not depend
    // on which answer() handles a call.
    EXPECT_EQ(host.log().size(), 2u);
}

}  // namespace

namespace {

TEST(VsthostHostTest, LoggingCanBeTurnedOffWithoutChangingTheAnswers) {
    vsthost::Host host;
    // With logging off the answers stay the same and the log stays empty; switching it back on
    // logs only later calls.
    host.setLogging(false);
    EXPECT_EQ(call(host, audioMasterVersion), 2400);
    EXPECT_EQ(canDo(host, "sendVstEvents"), 1);
    EXPECT_EQ(host.log().size(), 0u);
    host.setLogging(true);
    call(host, audioMasterVersion);
    EXPECT_EQ(host.log().count(audioMasterVersion), 1u);
}

}  // namespace
