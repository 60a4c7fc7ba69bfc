// SPDX-License-Identifier: MIT
// The kernel and processor records read from proc trees built from tables.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/toolkit/system/ProcTree.h"
#include "toolkit/system/SOperatingSystemData.h"
#include "toolkit/system/SProcessorData.h"

namespace vexa {
namespace system {
namespace {

using systemtest::ProcTree;

// ---- kernel ----

struct KernelCase {
    const char* ostype;   // null: file missing
    const char* release;  // null: file missing
    const char* version;  // null: file missing
    bool qualifies;
    std::string text;
};

TEST(OperatingSystem, ReleaseTestAndText) {
    const std::string v4095(4095, 'v');
    const std::string v4096(4096, 'v');
    const std::string head = "Linux\n2.6.9\n";
    const std::vector<KernelCase> cases = {
        {"Linux\n", "2.4.37\n", "#1 SMP\n", false, "Linux\n2.4.37\n#1 SMP\n"},
        {"Linux\n", "2.6.9\n", "#1 SMP\n", true, "Linux\n2.6.9\n#1 SMP\n"},
        {"Linux\n", "3.0\n", "#1 SMP\n", true, "Linux\n3.0\n#1 SMP\n"},
        // Exactly 2.4 is below the single-precision 2.4.
        {"Linux\n", "2.4\n", "#1\n", false, "Linux\n2.4\n#1\n"},
        {"Linux\n", "2.6.18-419.el5\n", "#1\n", true, "Linux\n2.6.18-419.el5\n#1\n"},
        {"Linux\n", "6.18.44-fc-v1607\n", "#1 SMP PREEMPT_DYNAMIC\n", true,
         "Linux\n6.18.44-fc-v1607\n#1 SMP PREEMPT_DYNAMIC\n"},
        // Read as a decimal number, 10.1 is a release well above 2.4.
        {"Linux\n", "10.1\n", "#1\n", true, "Linux\n10.1\n#1\n"},
        // A release that is no number reads 0.
        {"Linux\n", "unknown\n", "#1\n", false, "Linux\nunknown\n#1\n"},
        // A missing release file, or one that yields no usable bytes, does
        // not fail the test; it only leaves its text out.
        {"Linux\n", nullptr, "#1\n", true, "Linux\n#1\n"},
        {"Linux\n", "", "#1\n", true, "Linux\n#1\n"},
        {nullptr, nullptr, nullptr, true, ""},
        // 4096 bytes or more add nothing; 4095 are added and cut at 255
        // characters of text in all.
        {"Linux\n", "2.6.9\n", v4096.c_str(), true, head},
        {"Linux\n", "2.6.9\n", v4095.c_str(), true, head + std::string(255 - head.size(), 'v')},
    };
    for (const KernelCase& c : cases) {
        SCOPED_TRACE(c.release ? c.release : "(no release file)");
        ProcTree tree;
        ASSERT_TRUE(tree.Ready());
        tree.Kernel(c.ostype, c.release, c.version);
        SOperatingSystemData os(tree.Root());
        EXPECT_TRUE(os.QueryFeatures());
        EXPECT_TRUE(os.success);
        EXPECT_EQ(os.qualifies, c.qualifies);
        EXPECT_EQ(std::string(os.text), c.text);
    }
}

TEST(OperatingSystem, ThisMachinesKernelQualifies) {
    SOperatingSystemData os;
    os.QueryFeatures();
    EXPECT_TRUE(os.qualifies);
    EXPECT_EQ(std::string(os.text).rfind("Linux\n", 0), 0u) << os.text;
}

// ---- processor ----

std::string Entry(int index, const std::string& fields) {
    return "processor\t: " + std::to_string(index) + "\n" + fields + "\n";
}

const char kOnline = -1;  // expected count: the system's online processors

struct ProcessorCase {
    const char* name;
    std::string cpuinfo;
    const char* vendor;
    const char* model;
    int mhz;
    int count;  // or kOnline
    int features;
};

// The online count is only the fallback's result on processors other than
// family-15 ones with hyper-threading, which report their logical count.
int OnlineFallback() {
    std::uint32_t eax = 0, ebx = 0, edx = 0;
    int online = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    if (!ProcessorIdentification(eax, ebx, edx)) return online;
    return CountFromIdentification(online, eax, ebx, edx);
}

TEST(Processor, RecordsFromCpuinfo) {
    const std::string intel =
        "vendor_id\t: GenuineIntel\n"
        "cpu family\t: 6\n"
        "model name\t: Intel(R) Xeon(R) CPU E5-2690 v4 @ 2.60GHz\n";
    // More than 2048 bytes of the first entry come before its flags line.
    std::string filler;
    for (int i = 0; i < 30; ++i) filler += "bugs\t\t: " + std::string(80, 'x') + "\n";
    const int all = kFeatureMMX | kFeatureSSE | kFeatureSSE2;

    const std::vector<ProcessorCase> cases = {
        {"mmx without sse", Entry(0, "vendor_id\t: GenuineIntel\nmodel name\t: Pentium MMX\n"
                                     "flags\t\t: fpu vme de pse tsc msr mce cx8 mmx\n"),
         "GenuineIntel", "Pentium MMX", 0, kOnline, kFeatureMMX},
        {"processor 0 with cpu cores 2",
         Entry(0, intel + "cpu MHz\t\t: 2600.000\ncpu cores\t: 2\nflags\t\t: fpu mmx sse sse2\n") +
             Entry(1, intel + "cpu cores\t: 2\n"),
         "GenuineIntel", "Intel(R) Xeon(R) CPU E5-2690 v4 @ 2.60GHz", 2600, 2, all},
        {"no cpu cores: online count", Entry(0, intel + "flags\t\t: fpu mmx sse sse2\n"),
         "GenuineIntel", "Intel(R) Xeon(R) CPU E5-2690 v4 @ 2.60GHz", 0, kOnline, all},
        // A first index above 0 is taken as the count.
        {"first index 3", Entry(3, "cpu cores\t: 2\n"), "", "", 0, 3, 0},
        {"no processor line", "vendor_id\t: AuthenticAMD\nflags\t\t: mmx 3dnow\n", "AuthenticAMD",
         "", 0, 0, kFeatureMMX | kFeature3DNow},
        {"MHz 2992.498", Entry(0, "cpu MHz\t\t: 2992.498\ncpu cores\t: 1\n"), "", "", 2992, 1, 0},
        {"MHz 2992.5 to even", Entry(0, "cpu MHz\t\t: 2992.5\ncpu cores\t: 1\n"), "", "", 2992, 1, 0},
        {"MHz 2993.5 to even", Entry(0, "cpu MHz\t\t: 2993.5\ncpu cores\t: 1\n"), "", "", 2994, 1, 0},
        // Substrings count: "sse" inside "ssse3", "3dnow" inside "3dnowprefetch".
        {"substrings", Entry(0, "cpu cores\t: 1\nflags\t\t: ssse3 3dnowprefetch\n"), "", "", 0, 1,
         kFeatureSSE | kFeature3DNow},
        {"sse2 alone", Entry(0, "cpu cores\t: 1\nflags\t\t: sse2\n"), "", "", 0, 1,
         kFeatureSSE | kFeatureSSE2},
        {"long first entry", Entry(0, "vendor_id\t: GenuineIntel\ncpu cores\t: 4\n" + filler +
                                          "flags\t\t: fpu mmx sse sse2\n") +
                                 Entry(1, "cpu cores\t: 4\n"),
         "GenuineIntel", "", 0, 4, all},
        // Past 2048 bytes only the first entry is read on: a later entry's
        // flags are not examined.
        {"later entry beyond the head",
         Entry(0, "cpu cores\t: 1\nflags\t\t: fpu\n") + Entry(1, filler + "flags\t\t: mmx\n"), "",
         "", 0, 1, 0},
        // Odd content: words and lines longer than the record's texts are
        // cut, an empty value does not borrow the next line, numbers that do
        // not fit are clamped or give 0, and nothing after a zero byte is seen.
        {"long vendor and model",
         Entry(0, "vendor_id\t: " + std::string(300, 'V') + " tail\nmodel name\t: " +
                      std::string(300, 'M') + "\ncpu cores\t: 1\n"),
         nullptr, nullptr, 0, 1, 0},
        {"empty model", Entry(0, "model name\t:\ncpu MHz\t\t: 1e40\ncpu cores\t: 1\n"), "", "", 0,
         1, 0},
        {"huge index", "processor\t: 99999999999\n", "", "", 0, INT_MAX, 0},
        {"zero byte", Entry(0, "cpu cores\t: 1\nvendor_id\t: Odd" + std::string(1, '\0') +
                                    "\nflags\t\t: mmx\n"),
         "Odd", "", 0, 1, 0},
    };
    const int online = OnlineFallback();
    for (const ProcessorCase& c : cases) {
        SCOPED_TRACE(c.name);
        ProcTree tree;
        ASSERT_TRUE(tree.Ready());
        tree.Write("cpuinfo", c.cpuinfo);
        SProcessorData cpu(tree.Root());
        EXPECT_TRUE(cpu.QueryRegistry());
        EXPECT_EQ(std::string(cpu.vendor), c.vendor ? c.vendor : std::string(255, 'V'));
        EXPECT_EQ(std::string(cpu.model), c.model ? c.model : std::string(255, 'M'));
        EXPECT_EQ(cpu.mhz, c.mhz);
        EXPECT_EQ(cpu.count, c.count == kOnline ? online : c.count);
        EXPECT_EQ(cpu.reserved, 0);
        EXPECT_EQ(cpu.features, c.features);
    }
}

TEST(Processor, MissingOrEmptyCpuinfoIsReportedOnStandardError) {
    struct Case {
        bool present;
        const char* line;
    };
    for (const Case& c : {Case{false, "Error: Reading /proc/cpuinfo failed (not found)."},
                          Case{true, "Error: Reading /proc/cpuinfo failed (no data)."}}) {
        SCOPED_TRACE(c.line);
        ProcTree tree;
        ASSERT_TRUE(tree.Ready());
        if (c.present) tree.Write("cpuinfo", "");
        SProcessorData cpu(tree.Root());
        // Values left over from an earlier reading are cleared.
        cpu.count = cpu.mhz = cpu.features = 7;
        testing::internal::CaptureStderr();
        const bool read = cpu.QueryRegistry();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
        EXPECT_FALSE(read);
        EXPECT_EQ(cpu.count, 0);
        EXPECT_EQ(cpu.mhz, 0);
        EXPECT_EQ(cpu.features, 0);
    }
}

TEST(Processor, LogicalCountFromTheIdentification) {
    const std::uint32_t family15 = 0xf00, family6 = 0x600, ht = 1u << 28;
    struct Case {
        std::uint32_t eax, ebx, edx;
        int count;
    };
    const Case cases[] = {
        {family15, 2u << 16, ht, 2},         // Pentium 4 with hyper-threading
        {family15 | 0xf0000, 4u << 16, ht, 4},
        {family15, 1u << 16, ht, 8},         // one logical processor: online count
        {family15, 2u << 16, 0, 8},          // no hyper-threading bit
        {family6, 2u << 16, ht, 8},          // other families keep the online count
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountFromIdentification(8, c.eax, c.ebx, c.edx), c.count)
            << std::hex << c.eax << " " << c.ebx << " " << c.edx;
}

TEST(Processor, ThisMachineHasMMX) {
    SProcessorData cpu;
    EXPECT_TRUE(cpu.QueryRegistry());
    EXPECT_NE(cpu.features & kFeatureMMX, 0);
    EXPECT_GT(cpu.count, 0);
    EXPECT_STRNE(cpu.vendor, "");
}

}  // namespace
}  // namespace system
}  // namespace vexa
