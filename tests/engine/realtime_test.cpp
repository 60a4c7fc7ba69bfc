// SPDX-License-Identifier: MIT
// The audio thread must never wait on another thread. Run as a real host
// runs it: an audio thread at SCHED_FIFO playing 256-frame blocks every
// 5.33 ms, and an ordinary thread (the host's GUI, the editor) calling one
// non-audio entry in a tight loop, both pinned to the same core. There, a
// lock held by the ordinary thread when the audio thread wakes cannot be
// released until the audio thread gives the core up, which a thread spinning
// on that lock never does: the block lasts until the kernel's real-time
// throttling lets the holder run. Every block must end within 1 ms, two
// orders of magnitude above what a block costs, whatever the other thread
// calls. If the scheduling or the pinning is refused, the test fails rather
// than measure something else.
//
// Real-time scheduling must not share its process with other tests: this
// file has a binary of its own, run by ctest with nothing beside it.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/ParameterScale.h"
#include "engine/VSTPlugin.h"
#include "engine_rig.h"

namespace {

constexpr VstInt32 kFrames = 256;
constexpr float kSampleRate = 48000.0f;
// 256 frames at 48 kHz, as JACK's period: 5.33 ms.
constexpr int64_t kPeriodNs = 5333333;
constexpr int64_t kBoundNs = 1000000;
// Long enough for hundreds of blocks to wake in the middle of the other
// thread's calls; a case also lasts as long as its last block.
constexpr int64_t kCaseNs = 2500000000;
// Where JACK puts its clients' process threads by default.
constexpr int kAudioPriority = 70;


int64_t Now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

timespec ToTimespec(int64_t ns) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(ns / 1000000000);
    t.tv_nsec = static_cast<long>(ns % 1000000000);
    return t;
}

double Ms(int64_t ns) {
    return static_cast<double>(ns) / 1e6;
}

// Accepts the events the plug-in sends back, and nothing else: the audio
// thread calls it in every block, so it does no work of its own.
VstIntPtr QuietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    if (opcode == audioMasterVersion) return 2400;
    return opcode == audioMasterProcessEvents ? 1 : 0;
}

// The last CPU this process may run on, or -1.
int LastAllowedCpu() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu)
        if (CPU_ISSET(cpu, &allowed)) return cpu;
    return -1;
}

// Pins the calling thread to `cpu` and gives it `policy` at `priority`.
// Returns what was refused, or an empty string.
std::string PinSelf(int cpu, int policy, int priority) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    int result = pthread_setaffinity_np(pthread_self(), sizeof one, &one);
    if (result != 0)
        return "pinning to CPU " + std::to_string(cpu) + " refused: " + std::strerror(result);
    sched_param parameter{};
    parameter.sched_priority = priority;
    result = pthread_setschedparam(pthread_self(), policy, &parameter);
    if (result != 0)
        return std::string(policy == SCHED_FIFO ? "SCHED_FIFO" : "SCHED_OTHER") +
               " at priority " + std::to_string(priority) + " refused: " + std::strerror(result);
    // The affinity call moves the thread before it returns.
    if (sched_getcpu() != cpu) return "still not on CPU " + std::to_string(cpu) + " once pinned";
    return {};
}

// The plug-in as a host holds it, with the chunks the chunk cases load.
struct Subject {
    Subject() {
        effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, kSampleRate);
        effect->dispatcher(effect, effSetBlockSize, 0, kFrames, nullptr, 0);
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
        bank = Chunk(0);
        program = Chunk(1);
    }
    ~Subject() { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0); }
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;

    // A copy: the plug-in hands out its live records.
    std::vector<unsigned char> Chunk(VstInt32 isPreset) {
        void* data = nullptr;
        const VstIntPtr size = effect->dispatcher(effect, effGetChunk, isPreset, 0, &data, 0);
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        return size > 0 && bytes ? std::vector<unsigned char>(bytes, bytes + size)
                                 : std::vector<unsigned char>();
    }

    int error = 0;
    VSTPlugin* plugin = new VSTPlugin(QuietHost, error);  // deleted by effClose
    AEffect* effect = plugin->getAeffect();
    std::vector<unsigned char> bank;
    std::vector<unsigned char> program;
};

// What a player does in block `block`: strikes a two-note chord, lets go of
// the one struck two blocks earlier, and presses the sustain pedal every
// 16 blocks for 12 of them, so that released keys are held and let go in
// turn. Returns the number of events written to `events` (at most 6).
int PlayerEvents(unsigned block, VstMidiEvent* events) {
    int count = 0;
    auto add = [&](int status, int data1, int data2, int offset) {
        events[count++] = ToEvent({status, data1, data2, offset});
    };
    auto root = [](unsigned b) { return 36 + static_cast<int>(b * 7 % 48); };
    add(0x90, root(block), 90, 16);
    add(0x90, root(block) + 4, 80, 20);
    if (block >= 2) {
        add(0x80, root(block - 2), 64, 120);
        add(0x80, root(block - 2) + 4, 64, 124);
    }
    if (block % 16 == 0) add(0xB0, 64, 127, 200);
    if (block % 16 == 12) add(0xB0, 64, 0, 200);
    return count;
}

// One non-audio entry, called with the number of calls made before.
using ControlCall = void (*)(Subject&, unsigned n);

struct Case {
    const char* name;
    ControlCall call;
};

// Every parameter in turn, each time to a value other than its last, so that
// each call changes something (and the panic fires every other round).
void SetEveryParameter(Subject& s, unsigned n) {
    const VstInt32 index = static_cast<VstInt32>(n % VSTPlugin::kNumParameters);
    const bool on = (n / VSTPlugin::kNumParameters) % 2 == 0;
    float value = on ? 1.0f : 0.0f;
    if (index == VSTPlugin::kCcNumber)
        value = static_cast<float>(on ? 65 : 64) * parameter_scale::kControllerStep;
    if (index == VSTPlugin::kVoiceBuffer)
        value = static_cast<float>(on ? 3 : 128) * parameter_scale::kVoiceStep;
    s.effect->setParameter(s.effect, index, value);
}

void SwitchPrograms(Subject& s, unsigned n) {
    s.effect->dispatcher(s.effect, effSetProgram, 0, static_cast<VstIntPtr>(n % 2), nullptr, 0);
}

void LoadBank(Subject& s, unsigned) {
    s.effect->dispatcher(s.effect, effSetChunk, 0, static_cast<VstIntPtr>(s.bank.size()),
                         s.bank.data(), 0);
}

void LoadProgram(Subject& s, unsigned) {
    s.effect->dispatcher(s.effect, effSetChunk, 1, static_cast<VstIntPtr>(s.program.size()),
                         s.program.data(), 0);
}

// What the editor reads to draw its panel: the note counters and the program.
void ReadAsTheEditor(Subject& s, unsigned) {
    int active = 0, held = 0;
    s.plugin->GetNoteCounters(active, held);
    s.effect->dispatcher(s.effect, effGetProgram, 0, 0, nullptr, 0);
    char name[64] = {};
    s.effect->dispatcher(s.effect, effGetProgramName, 0, 0, name, 0);
}

// Names the case in gtest's messages, rather than its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const Case kCases[] = {
    {"SetParameter", SetEveryParameter},
    {"SetProgram", SwitchPrograms},
    {"SetChunkBank", LoadBank},
    {"SetChunkProgram", LoadProgram},
    {"EditorReads", ReadAsTheEditor},
};

// What the audio thread saw.
struct AudioReport {
    std::string refused;
    int64_t worstNs = 0;
    int blocks = 0;
    int overBound = 0;
    int offCore = 0;  // blocks that ended on another CPU
};

// What the ordinary thread did.
struct ControlReport {
    std::string refused;
    unsigned calls = 0;
    unsigned offCore = 0;  // calls that ended on another CPU
};

// Plays blocks on the calling thread at the host's pace for kCaseNs.
// Sleeps to each block's deadline; after a block that overran its period it
// waits for the next whole period, as a host does after an xrun, so that it
// never runs without sleeping.
void PlayBlocks(Subject& s, int cpu, AudioReport& report) {
    VstMidiEvent events[8];
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[8];
    } list{};
    for (int i = 0; i < 8; ++i) list.events[i] = reinterpret_cast<VstEvent*>(&events[i]);
    std::vector<float> in0(kFrames, 0.25f), in1(kFrames, -0.5f), out0(kFrames), out1(kFrames);
    float* inputs[] = {in0.data(), in1.data()};
    float* outputs[] = {out0.data(), out1.data()};

    const int64_t start = Now();
    int64_t deadline = start + kPeriodNs;
    for (unsigned block = 0;; ++block) {
        const timespec wake = ToTimespec(deadline);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
        }
        const int64_t begin = Now();
        if (begin - start >= kCaseNs) break;

        list.numEvents = PlayerEvents(block, events);
        s.effect->dispatcher(s.effect, effProcessEvents, 0, 0, &list, 0);
        s.effect->processReplacing(s.effect, inputs, outputs, kFrames);

        const int64_t end = Now();
        const int64_t took = end - begin;
        report.worstNs = std::max(report.worstNs, took);
        if (took > kBoundNs) ++report.overBound;
        if (sched_getcpu() != cpu) ++report.offCore;
        ++report.blocks;

        deadline += kPeriodNs;
        if (deadline <= end) deadline = end + kPeriodNs;
    }
}

class AudioThread : public ::testing::TestWithParam<Case> {};

TEST_P(AudioThread, EveryBlockEndsWithinOneMillisecond) {
    const Case& c = GetParam();
    const int cpu = LastAllowedCpu();
    ASSERT_GE(cpu, 0) << "cannot read the CPUs this process may use";

    Subject s;
    ASSERT_EQ(s.error, 0);
    ASSERT_EQ(s.bank.size(), static_cast<size_t>(kBankChunkSize));
    ASSERT_EQ(s.program.size(), static_cast<size_t>(kProgramChunkSize));
    // The entry's first calls, with their one-off costs (records touched
    // for the first time), before the clock starts.
    for (unsigned n = 0; n < 32; ++n) c.call(s, n);

    std::atomic<bool> stop{false};
    ControlReport control;
    std::promise<void> controlPinned;
    std::thread other([&] {
        control.refused = PinSelf(cpu, SCHED_OTHER, 0);
        controlPinned.set_value();
        if (!control.refused.empty()) return;
        unsigned n = 0;
        while (!stop.load(std::memory_order_relaxed)) {
            c.call(s, n++);
            if (sched_getcpu() != cpu) ++control.offCore;
        }
        control.calls = n;
    });
    controlPinned.get_future().wait();

    AudioReport audio;
    std::thread player([&] {
        audio.refused = PinSelf(cpu, SCHED_FIFO, kAudioPriority);
        if (audio.refused.empty()) PlayBlocks(s, cpu, audio);
    });
    player.join();
    stop = true;
    other.join();

    ASSERT_TRUE(control.refused.empty()) << "the ordinary thread: " << control.refused;
    ASSERT_TRUE(audio.refused.empty()) << "the audio thread: " << audio.refused;

    std::printf("%-16s worst block %10.3f ms, %4d of %4d blocks over 1 ms (%u calls, CPU %d)\n",
                c.name, Ms(audio.worstNs), audio.overBound, audio.blocks, control.calls, cpu);
    std::fflush(stdout);
    RecordProperty("worst_block_us", static_cast<int>(audio.worstNs / 1000));
    RecordProperty("blocks_over_1ms", audio.overBound);

    // Both threads really shared the core, and both did their part.
    EXPECT_EQ(audio.offCore, 0) << "the audio thread left CPU " << cpu;
    EXPECT_EQ(control.offCore, 0u) << "the ordinary thread left CPU " << cpu;
    EXPECT_GT(audio.blocks, 0);
    EXPECT_GT(control.calls, 0u) << "the ordinary thread never ran during the case";

    EXPECT_LE(audio.worstNs, kBoundNs)
        << c.name << ": the worst block took " << Ms(audio.worstNs) << " ms; "
        << audio.overBound << " of " << audio.blocks << " blocks took over 1 ms";
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(ControlEntries, AudioThread, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
