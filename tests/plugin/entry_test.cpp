// SPDX-License-Identifier: MIT
// Morvane as a host meets it: loaded with dlopen, created through its
// exported entry point, driven through the AEffect record, unloaded again.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/vsthost/Subprocess.h"
#include "tools/vsthost/Host.h"
#include "tools/vsthost/Plugin.h"

namespace {

using testing_support::ProcessResult;
using testing_support::runProcess;
using vsthost::Host;
using vsthost::Plugin;

// Both paths come from build-time definitions, so the tests run against the built plug-in and host
// program.
const std::string kPlugin = MORVANE_PLUGIN_PATH;
const std::string kHostProgram = MORVANE_HOST_PATH;

// Reports a failed load through EXPECT together with the loader's error text, so callers need only
// an ASSERT on the result, which is null on failure.
std::unique_ptr<Plugin> load(Host& host) {
    std::string error;
    std::unique_ptr<Plugin> plugin = Plugin::Load(kPlugin, host, error);
    EXPECT_TRUE(plugin) << error;
    return plugin;
}

// getline drops the newline, and a trailing newline adds no empty last line: "a\nb\n" gives "a"
// and "b".
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// The search resumes one character past each match, so overlapping matches count: "aa" occurs 3
// times in "aaaa".
int occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(Entry, ExportsOnlyTheTwoEntryPoints) {
    // nm -D --defined-only lists the dynamic symbols the library defines; the name is the last
    // space-separated field of each line.
    const ProcessResult nm = runProcess({"/usr/bin/nm", "-D", "--defined-only", kPlugin});
    ASSERT_EQ(nm.exitCode, 0) << nm.err;
    std::vector<std::string> names;
    for (const std::string& line : lines(nm.out)) names.push_back(line.substr(line.rfind(' ') + 1));
    std::sort(names.begin(), names.end());
    // After sorting, the list must be exactly these two names; any other exported symbol fails the
    // test.
    EXPECT_EQ(names, (std::vector<std::string>{"VSTPluginMain", "main"})) << nm.out;
}

TEST(Entry, BothEntryPointsAreTheSameFunction) {
    void* handle = dlopen(kPlugin.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    void* modern = dlsym(handle, "VSTPluginMain");
    void* legacy = dlsym(handle, "main");
    EXPECT_NE(modern, nullptr);
    EXPECT_EQ(modern, legacy);
    using Entry = AEffect* (*)(audioMasterCallback);
    // Called without a host callback, the entry point creates no instance and returns null.
    EXPECT_EQ(reinterpret_cast<Entry>(modern)(nullptr), nullptr);  // no host callback, no instance
    dlclose(handle);
}

TEST(Entry, InstanceReportsItsIdentity) {
    Host host;
    std::unique_ptr<Plugin> plugin = load(host);
    ASSERT_TRUE(plugin);
    AEffect* effect = plugin->effect();
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(effect->uniqueID, VstFourCC('M', 'r', 'v', 'n'));
    EXPECT_EQ(effect->numPrograms, 128);
    EXPECT_EQ(effect->numParams, 15);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    // The same set of flags the shell test checks as the number 313, written here as named
    // constants.
    EXPECT_EQ(effect->flags, effFlagsHasEditor | effFlagsCanMono | effFlagsCanReplacing |
                                 effFlagsProgramChunks | effFlagsIsSynth);
    EXPECT_EQ(plugin->effectName(), "Morvane");
    EXPECT_EQ(plugin->productString(), "Morvane");
    EXPECT_EQ(plugin->vendorString(), "Vexa Audio");
    EXPECT_EQ(plugin->dispatch(effGetVendorVersion), 100);
    EXPECT_EQ(plugin->dispatch(effIdentify), VstFourCC('N', 'v', 'E', 'f'));
    EXPECT_EQ(plugin->dispatch(effGetVstVersion), 2300);
    EXPECT_EQ(plugin->dispatch(effGetPlugCategory), kPlugCategSynth);

    char midi[] = "receiveVstMidiEvent";
    char bypass[] = "bypass";
    EXPECT_EQ(plugin->dispatch(effCanDo, 0, 0, midi), 1);
    EXPECT_EQ(plugin->dispatch(effCanDo, 0, 0, bypass), -1);
    EXPECT_EQ(plugin->dispatch(effCanDo, 0, 0, nullptr), -1);

    ERect* rect = nullptr;
    EXPECT_NE(plugin->dispatch(effEditGetRect, 0, 0, &rect), 0);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 290);
    EXPECT_EQ(rect->bottom - rect->top, 170);
    EXPECT_EQ(plugin->dispatch(effEditIdle), 0);
}

TEST(Entry, ResumeAsksTheHostForMidi) {
    Host host;
    std::unique_ptr<Plugin> plugin = load(host);
    ASSERT_TRUE(plugin);
    plugin->dispatch(effMainsChanged, 0, 1);
    // A single resume gives exactly one MIDI request and one directory request.
    EXPECT_EQ(host.log().count(audioMasterWantMidi), 1u);
    EXPECT_EQ(host.log().count(audioMasterGetDirectory), 1u);
}

// A host whose version query answers 0 is refused: Load returns null, nothing is written to
// standard error, and the version query is the only call the host ever sees.
TEST(Entry, HostAnsweringVersionZeroGetsNothing) {
    Host host;
    host.setVersion(0);
    std::string error;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Plugin::Load(kPlugin, host, error), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // refused without a message
    EXPECT_EQ(host.log().size(), 1u);
    EXPECT_EQ(host.log().count(audioMasterVersion), 1u);
}

TEST(Entry, LoadsAndUnloadsManyTimesInOneProcess) {
    // Two instances share one host in each of 25 rounds. Setting a program on one must not change
    // the other, so program state lives in each instance.
    for (int round = 0; round < 25; ++round) {
        Host host;
        std::unique_ptr<Plugin> first = load(host);
        std::unique_ptr<Plugin> second = load(host);
        ASSERT_TRUE(first && second);
        first->dispatch(effSetProgram, 0, 7);
        EXPECT_EQ(first->dispatch(effGetProgram), 7);
        EXPECT_EQ(second->dispatch(effGetProgram), 0);
    }
    // RTLD_NOLOAD only finds a library that is still loaded, so null here means that releasing the
    // last instance unloaded it.
    EXPECT_EQ(dlopen(kPlugin.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the last instance should unload the plug-in";
}

// The plug-in opens its own X connection when it loads. Without an X server
// it says so once on standard error and still works.
TEST(Entry, LoadsWithoutAnXServer) {
    const std::string unusedDisplay = ":239";
    // A local server on :239 would have its socket at this path; if it exists, the display might
    // open and the failure path would go untested.
    ASSERT_NE(access("/tmp/.X11-unix/X239", F_OK), 0) << "display :239 is in use";
    const ProcessResult result =
        runProcess({"/usr/bin/env", "DISPLAY=" + unusedDisplay, kHostProgram, "info", kPlugin});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The failure is reported exactly once for the whole process, and the host program still exits
    // with 0.
    EXPECT_EQ(occurrences(result.err, "Error: XOpenDisplay failed.\n"), 1) << result.err;
    EXPECT_NE(result.out.find("effect name: Morvane"), std::string::npos) << result.out;
}

TEST(Entry, UnsetDisplayFallsBackToTheDefault) {
    // With unset DISPLAY the connection falls back to :0, so the test is skipped when a server's
    // socket is present there.
    if (access("/tmp/.X11-unix/X0", F_OK) == 0) GTEST_SKIP() << "an X server runs on :0";
    // env -u removes DISPLAY from the child's environment rather than setting it empty.
    const ProcessResult result = runProcess({"/usr/bin/env", "-u", "DISPLAY", kHostProgram, "info", kPlugin});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(occurrences(result.err, "Error: XOpenDisplay failed.\n"), 1) << result.err;
}

TEST(Entry, CompanionHostPrintsTheIdentity) {
    // Runs the companion host program's info command on the built plug-in and reads its standard
    // output.
    const ProcessResult result = runProcess({kHostProgram, "info", kPlugin});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> all = lines(result.out);
    for (const char* expected :
         {"effect name: Morvane", "vendor: Vexa Audio", "product: Morvane", "vendor version: 100",
          "unique ID: 'Mrvn' (1299347054)", "VST version: 2300", "category: 2 (Synth)", "inputs: 2",
          "outputs: 2", "programs: 128", "parameters: 15", "canDo receiveVstMidiEvent: 1 (yes)",
          "canDo bypass: -1 (no)"}) {
        // Each expected text must be a whole output line; the order of the lines is not checked.
        // The unique ID line shows the four characters together with 1299347054, the decimal form
        // of 0x4d72766e.
        EXPECT_NE(std::find(all.begin(), all.end(), expected), all.end()) << expected << "\n"
                                                                          << result.out;
    }
}

}  // namespace
