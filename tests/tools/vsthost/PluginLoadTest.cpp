// SPDX-License-Identifier: MIT
// Loading plug-ins: entry points, refusals, errors, and several instances.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <thread>

#include "tests/tools/vsthost/FakePlugins.h"
#include "tests/tools/vsthost/fakes/FakeIdentity.h"
#include "tools/vsthost/CallbackRouter.h"
#include "tools/vsthost/Names.h"
#include "tools/vsthost/Plugin.h"

namespace {

using namespace testing_support;
using vsthost::CallbackRecord;
using vsthost::Host;
using vsthost::Plugin;

// Writes the bytes under gtest's temporary directory and returns the path. The ofstream is a
// temporary, so it is flushed and closed at the end of that statement, before the caller uses the
// file.
std::string writeTempFile(const std::string& name, const std::string& bytes) {
    const std::string path = ::testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// The first bytes of an ELF file, as far as the loader's check reads them.
std::string elfHeader(unsigned char elfClass, uint16_t type, uint16_t machine) {
    // Sixty-four zero bytes, the size of a 64-bit ELF header, so the file is long enough for
    // either class. On top go the magic, the class, little-endian data and the current version.
    std::string bytes(64, '\0');
    std::memcpy(&bytes[0], ELFMAG, SELFMAG);
    bytes[EI_CLASS] = static_cast<char>(elfClass);
    bytes[EI_DATA] = ELFDATA2LSB;
    bytes[EI_VERSION] = EV_CURRENT;
    // e_type and e_machine sit at offsets 16 and 18 in both classes and are written low byte first
    // to match ELFDATA2LSB. For example, ET_DYN (3) becomes the bytes 3, 0.
    bytes[16] = static_cast<char>(type & 0xff);
    bytes[17] = static_cast<char>(type >> 8);
    bytes[18] = static_cast<char>(machine & 0xff);
    bytes[19] = static_cast<char>(machine >> 8);
    return bytes;
}

// The class and machine of this test binary. The "other architecture" case builds the opposite
// pair so that the loader's mismatch message can be checked.
constexpr bool k64Bit = sizeof(void*) == 8;
constexpr unsigned char kThisClass = k64Bit ? ELFCLASS64 : ELFCLASS32;
constexpr uint16_t kThisMachine = k64Bit ? EM_X86_64 : EM_386;

// Each case must make Load return null with a single-line error that starts with "cannot load
// <path>: " and contains the expected cause.
TEST(VsthostLoadTest, FailuresNameTheFileAndTheCause) {
    struct Case {
        const char* what;
        std::string path;
        std::string cause;
    };
    // The cases run from a file that does not exist, through files rejected by their header, to
    // fakes that open but lack an entry point, return no effect or return a record with the wrong
    // magic.
    const Case cases[] = {
        {"missing file", ::testing::TempDir() + "no-such-plugin.so", "No such file or directory"},
        {"text file", writeTempFile("text.so", "not a plug-in\n"),
         "not a shared object (no ELF header)"},
        {"other architecture",
         writeTempFile("other-arch.so", k64Bit ? elfHeader(ELFCLASS32, ET_DYN, EM_386)
                                               : elfHeader(ELFCLASS64, ET_DYN, EM_X86_64)),
         k64Bit ? "built for i386 (32-bit), this host runs x86_64 (64-bit)"
                : "built for x86_64 (64-bit), this host runs i386 (32-bit)"},
        {"executable", writeTempFile("executable.so", elfHeader(kThisClass, ET_EXEC, kThisMachine)),
         "not a shared object"},
        {"no entry point", kFakeNoEntry,
         "no VST 2 entry point (exports neither VSTPluginMain nor main)"},
        {"entry returns null", kFakeNullEntry, "the entry point returned no effect"},
        {"bad magic", kFakeBadMagic,
         "a record without the VST magic 'VstP' (found " +
             vsthost::hex32(VstFourCC('N', 'o', 'p', 'e')) + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Host host;
        std::string error;
        EXPECT_EQ(Plugin::Load(c.path, host, error), nullptr);
        // rfind with start position 0 can only match at the beginning, so a result of 0 is a
        // starts-with test.
        EXPECT_EQ(error.rfind("cannot load " + c.path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.cause), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// Each fake must load with a valid magic and its own unique ID, telling the two effects apart. The
// Plugin must also keep the given path and the very Host passed in.
TEST(VsthostLoadTest, FindsEitherEntryPoint) {
    struct Case {
        std::string path;
        VstInt32 uniqueId;
    };
    for (const Case& c :
         {Case{kFakePlugin, fake::kUniqueId}, Case{kFakeLegacy, fake::kLegacyUniqueId}}) {
        SCOPED_TRACE(c.path);
        Host host;
        std::unique_ptr<Plugin> plugin = loadFake(c.path, host);
        ASSERT_TRUE(plugin);
        ASSERT_NE(plugin->effect(), nullptr);
        EXPECT_EQ(plugin->effect()->magic, kEffectMagic);
        EXPECT_EQ(plugin->effect()->uniqueID, c.uniqueId);
        EXPECT_EQ(plugin->effect()->numParams, fake::kNumParameters);
        EXPECT_EQ(plugin->path(), c.path);
        // Addresses are compared: the Plugin must refer to this Host object, not a copy.
        EXPECT_EQ(&plugin->host(), &host);
    }
}

TEST(VsthostLoadTest, CallsFromTheEntryPointReachTheLoadingHost) {
    // The unrouted count is process-wide and other tests may have raised it, so it is compared
    // before and after rather than against zero.
    const std::size_t unroutedBefore = vsthost::unroutedCallbackCount();
    Host host;
    std::unique_ptr<Plugin> plugin = loadFake(kFakePlugin, host);
    ASSERT_TRUE(plugin);

    // Before it returns, the plug-in calls with no effect, then with its own.
    const std::vector<CallbackRecord> records = host.log().records();
    // Exactly two callbacks, both reaching this host: one before the effect exists, with a null
    // effect, and one carrying the effect that Load then returns.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].opcode, audioMasterVersion);
    EXPECT_EQ(records[0].effect, nullptr);
    EXPECT_EQ(records[1].opcode, audioMasterGetProductString);
    EXPECT_EQ(records[1].effect, plugin->effect());
    EXPECT_EQ(vsthost::unroutedCallbackCount(), unroutedBefore);
}

// When the host reports version 0 the fake returns no effect, so Load fails with that cause after
// asking the version only once.
TEST(VsthostLoadTest, HostAnsweringVersionZeroIsRefused) {
    Host host;
    host.setVersion(0);
    std::string error;
    EXPECT_EQ(Plugin::Load(kFakePlugin, host, error), nullptr);
    EXPECT_NE(error.find("the entry point returned no effect"), std::string::npos) << error;
    EXPECT_EQ(host.log().count(audioMasterVersion), 1u);
}

TEST(VsthostLoadTest, LoadsConcurrentlyIntoDifferentHosts) {
    // Entry-point calls are routed per thread: each loader's host sees only its own.
    Host first;
    Host second;
    std::unique_ptr<Plugin> a;
    std::unique_ptr<Plugin> b;
    // The other fake loads on a second thread at the same time. The lambda captures by reference,
    // so join must come before a is read.
    std::thread loader([&] { a = loadFake(kFakePlugin, first); });
    b = loadFake(kFakeLegacy, second);
    loader.join();
    ASSERT_TRUE(a && b);
    // Each host's log may name only a null effect or its own plugin's effect, and each host was
    // asked for the version exactly once.
    for (const auto& [host, plugin] : {std::pair{&first, a.get()}, std::pair{&second, b.get()}}) {
        for (const CallbackRecord& record : host->log().records()) {
            EXPECT_TRUE(record.effect == nullptr || record.effect == plugin->effect());
        }
        EXPECT_EQ(host->log().count(audioMasterVersion), 1u);
    }
}

TEST(VsthostLoadTest, SameFileLoadsAsIndependentInstancesAndUnloads) {
    Host host;
    std::unique_ptr<Plugin> first = loadFake(kFakePlugin, host);
    std::unique_ptr<Plugin> second = loadFake(kFakePlugin, host);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->effect(), second->effect());

    // Only the first instance switches to program 2; the second stays at 0, showing that the two
    // instances hold separate state.
    first->dispatch(effSetProgram, 0, 2);
    EXPECT_EQ(first->dispatch(effGetProgram), 2);
    EXPECT_EQ(second->dispatch(effGetProgram), 0);

    // Closing one leaves the other working, and the file stays loaded.
    first.reset();
    EXPECT_EQ(second->effectName(), fake::kEffectName);
    // RTLD_NOLOAD returns a handle only if the file is already loaded, without loading it. That
    // handle adds a reference, so it is closed again at once.
    void* stillLoaded = dlopen(kFakePlugin.c_str(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(stillLoaded, nullptr);
    if (stillLoaded != nullptr) dlclose(stillLoaded);

    second.reset();
    // When the last instance goes, the library must be unloaded, so the same NOLOAD probe now
    // finds nothing.
    EXPECT_EQ(dlopen(kFakePlugin.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the last instance should unload the file";

    // A fresh load after the unload must work just as the first one did.
    std::unique_ptr<Plugin> again = loadFake(kFakePlugin, host);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->effectName(), fake::kEffectName);
}

}  // namespace
