// SPDX-License-Identifier: MIT
// What one full block costs a host: 256 MIDI events handed over with
// effProcessEvents, then one 512-frame processReplacing, all through the
// AEffect record as a host calls it, with the events coming back through the
// host callback. Two loads of the sustain engine are measured next to a
// pass-through effect driven the same way, which only copies the events to
// its output list and the audio to the outputs:
//
//   typical: chords played with the pedal going down and up;
//   options: the same with all five pedal options on, which must cost
//            little beside typical (and nothing when off: typical, worst and
//            through run with them off);
//   worst:   voice buffer 8 with kill on limit, every event a new note, so
//            every Note On steals (and fills the output queue);
//   through: controller messages passed on with MIDI thru, no note work at
//            all: the least the engine does with an event, for reading the
//            other two.
//
// Time on a shared machine varies; the ratio to the pass-through, measured in
// the same process, is what to read. The program prints it after the table.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "benchmarks/HostEventList.h"
#include "benchmarks/PerEventTimes.h"
#include "editor/SPluginEditor.h"
#include "engine/VSTPlugin.h"

namespace {

constexpr int kEventsPerBlock = 256;
constexpr VstInt32 kFrames = 512;

// ---------------------------------------------------------------------------
// The host side.

// What the host callback saw since the last Reset.
struct HostTally {
    int64_t calls = 0;
    int64_t events = 0;
    int32_t largestList = 0;
    int32_t lastStatus = 0;

    void Reset() { *this = HostTally{}; }
};
HostTally tally;

// A minimal host: tells its version, takes the events a plug-in sends and
// glances at them as a host would, and answers nothing else.
VstIntPtr HostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
    switch (opcode) {
        case audioMasterVersion:
            return 2400;
        case audioMasterProcessEvents: {
            const VstEvents* list = static_cast<const VstEvents*>(ptr);
            if (!list) return 0;
            ++tally.calls;
            tally.events += list->numEvents;
            tally.largestList = std::max(tally.largestList, list->numEvents);
            if (list->numEvents > 0) {
                const VstMidiEvent* last =
                    reinterpret_cast<const VstMidiEvent*>(VstEventEntries(list)[list->numEvents - 1]);
                tally.lastStatus = static_cast<uint8_t>(last->midiData[0]);
            }
            return 1;
        }
        default:
            return 0;
    }
}

using BlockEvents = HostEventList<kEventsPerBlock>;

// One block of input as a host prepares it: the events, the list pointing at
// them, and two channels of audio in and out.
class Block {
public:
    explicit Block(const std::vector<VstMidiEvent>& events) : storage(events) {
        list.numEvents = static_cast<VstInt32>(storage.size());
        list.reserved = 0;
        for (size_t i = 0; i < storage.size(); ++i)
            list.events[i] = reinterpret_cast<VstEvent*>(&storage[i]);
        for (VstInt32 i = 0; i < kFrames; ++i) {
            in[0][i] = 0.001f * static_cast<float>(i);
            in[1][i] = -0.001f * static_cast<float>(i);
        }
    }

    // What a host does for each block.
    void Run(AEffect* effect) {
        effect->dispatcher(effect, effProcessEvents, 0, 0, &list, 0.0f);
        effect->processReplacing(effect, inputs, outputs, kFrames);
    }

    bool AudioPassedThrough() const {
        return std::memcmp(in, out, sizeof in) == 0;
    }

private:
    std::vector<VstMidiEvent> storage;
    BlockEvents list;
    float in[2][kFrames];
    float out[2][kFrames] = {};
    float* inputs[2] = {in[0], in[1]};
    float* outputs[2] = {out[0], out[1]};
};

VstMidiEvent Midi(int status, int data1, int data2, int delta) {
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.byteSize = kVstMidiEventByteSize;
    e.deltaFrames = delta;
    e.midiData[0] = static_cast<char>(status);
    e.midiData[1] = static_cast<char>(data1);
    e.midiData[2] = static_cast<char>(data2);
    return e;
}

// Sample offsets spread over the block in order, as a sequencer sends them.
int DeltaOf(int index) {
    return index * kFrames / kEventsPerBlock;
}

// ---------------------------------------------------------------------------
// The baseline: a pass-through effect that does the least any MIDI effect
// does with a block: copy the events to its own output list, copy the audio,
// and hand the list back to the host.

class PassThrough {
public:
    explicit PassThrough(audioMasterCallback host) : host(host) {
        std::memset(&effect, 0, sizeof effect);
        effect.magic = kEffectMagic;
        effect.dispatcher = Dispatch;
        effect.processReplacing = ProcessReplacing;
        effect.numInputs = 2;
        effect.numOutputs = 2;
        effect.object = this;
    }

    AEffect* Effect() { return &effect; }

private:
    static PassThrough* Of(AEffect* e) { return static_cast<PassThrough*>(e->object); }

    static VstIntPtr Dispatch(AEffect* e, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
        if (opcode != effProcessEvents || !ptr) return 0;
        PassThrough* self = Of(e);
        const VstEvents* in = static_cast<const VstEvents*>(ptr);
        VstInt32 n = self->out.numEvents;
        for (VstInt32 i = 0; i < in->numEvents && n < kEventsPerBlock; ++i) {
            std::memcpy(&self->storage[n], VstEventEntries(in)[i], sizeof(VstMidiEvent));
            self->out.events[n] = reinterpret_cast<VstEvent*>(&self->storage[n]);
            ++n;
        }
        self->out.numEvents = n;
        return 0;
    }

    static void ProcessReplacing(AEffect* e, float** inputs, float** outputs, VstInt32 frames) {
        PassThrough* self = Of(e);
        for (int c = 0; c < 2; ++c)
            std::memcpy(outputs[c], inputs[c], sizeof(float) * static_cast<size_t>(frames));
        if (self->out.numEvents > 0) {
            self->out.reserved = 0;
            self->host(e, audioMasterProcessEvents, 0, 0, &self->out, 0.0f);
            self->out.numEvents = 0;
        }
    }

    AEffect effect;
    audioMasterCallback host;
    BlockEvents out{};
    VstMidiEvent storage[kEventsPerBlock];
};

// ---------------------------------------------------------------------------
// The engine, as a host sees it after loading and resuming it.

class Engine {
public:
    Engine() {
        int error = 0;
        plugin = new VSTPlugin(HostCallback, error, CreatePluginEditor);
        effect = plugin->getAeffect();
        ok = error == 0;
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        // The block after a resume releases what was held; let it pass.
        Block empty({});
        empty.Run(effect);
    }
    ~Engine() { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void Set(VstInt32 index, float value) { effect->setParameter(effect, index, value); }

    VSTPlugin* plugin;
    AEffect* effect;
    bool ok;
};

// Runs the timed loop over `block` and reports the time per event and the
// events sent back per block.
// Fails the benchmark unless every block sent back `expectedOut` events and
// the audio came through unchanged.
void Measure(benchmark::State& state, AEffect* effect, Block& block, int64_t expectedOut) {
    // One untimed block settles the state the loop then repeats.
    block.Run(effect);
    tally.Reset();
    for (auto _ : state) {
        block.Run(effect);
        benchmark::ClobberMemory();
    }
    const int64_t blocks = static_cast<int64_t>(state.iterations());
    state.SetItemsProcessed(blocks * kEventsPerBlock);
    // Seconds per event: the table shows e.g. "30.1n" for 30.1 ns.
    state.counters["time_per_event"] = benchmark::Counter(
        kEventsPerBlock, benchmark::Counter::kIsIterationInvariantRate |
                             benchmark::Counter::kInvert);
    state.counters["out_per_block"] =
        benchmark::Counter(static_cast<double>(tally.events) / static_cast<double>(blocks));
    if (tally.calls != blocks || tally.events != blocks * expectedOut) {
        char message[160];
        std::snprintf(message, sizeof message,
                      "expected %lld events back in each of %lld blocks, got %lld in %lld calls",
                      static_cast<long long>(expectedOut), static_cast<long long>(blocks),
                      static_cast<long long>(tally.events), static_cast<long long>(tally.calls));
        state.SkipWithError(message);
    } else if (!block.AudioPassedThrough()) {
        state.SkipWithError("the audio did not pass through unchanged");
    }
}

// Typical: groups of 16 events: pedal down, a seven-note chord struck and
// let go while the pedal holds it, pedal up. Each group sends back the seven
// Note Ons and, at pedal up, seven Note Offs; the tables are empty again
// after every group, so every block is the same.
std::vector<VstMidiEvent> TypicalEvents() {
    static const int kChord[7] = {0, 4, 7, 11, 14, 17, 21};
    std::vector<VstMidiEvent> events;
    for (int group = 0; group < kEventsPerBlock / 16; ++group) {
        const int root = 36 + (group * 5) % 36;
        events.push_back(Midi(0xB0, 64, 127, 0));
        for (int k : kChord) events.push_back(Midi(0x90, root + k, 90, 0));
        for (int k : kChord) events.push_back(Midi(0x80, root + k, 0, 0));
        events.push_back(Midi(0xB0, 64, 0, 0));
    }
    for (size_t i = 0; i < events.size(); ++i) events[i].deltaFrames = DeltaOf(static_cast<int>(i));
    return events;
}
constexpr int64_t kTypicalOut = kEventsPerBlock / 16 * 14;

// Worst: 256 different notes across the channels, none of them sounding when
// it arrives (only the last 8 of the previous block are), so each one steals
// the oldest: a Note Off and a Note On, until the output queue is full.
std::vector<VstMidiEvent> WorstEvents() {
    std::vector<VstMidiEvent> events;
    for (int i = 0; i < kEventsPerBlock; ++i)
        events.push_back(Midi(0x90 | ((i * 7 + i / 128) % 16), (i * 37) % 128, 100, DeltaOf(i)));
    return events;
}
constexpr int64_t kWorstOut = kEventsPerBlock;  // the output queue's capacity

void BM_PassThroughBaseline(benchmark::State& state) {
    PassThrough passThrough(HostCallback);
    Block block(TypicalEvents());
    Measure(state, passThrough.Effect(), block, kEventsPerBlock);
}

void BM_EngineTypical(benchmark::State& state) {
    Engine engine;
    if (!engine.ok) {
        state.SkipWithError("the engine refused to load");
        return;
    }
    Block block(TypicalEvents());
    Measure(state, engine.effect, block, kTypicalOut);
    if (engine.plugin->ActiveCount() != 0 || engine.plugin->HeldCount() != 0)
        state.SkipWithError("notes were left over: the typical block did not repeat itself");
}

// Typical with every pedal option on: the same blocks go out, as no key is
// down at a pedal-up, no note is struck twice, no middle pedal and no All
// Notes Off come, and the Note Offs carry their velocity 0; but every rule
// now takes its option's way.
void BM_EngineTypicalAllOptions(benchmark::State& state) {
    Engine engine;
    if (!engine.ok) {
        state.SkipWithError("the engine refused to load");
        return;
    }
    for (VstInt32 option = VSTPlugin::kKeysSurviveUp; option <= VSTPlugin::kAllNotesOffFlush;
         ++option)
        engine.Set(option, 1.0f);
    Block block(TypicalEvents());
    Measure(state, engine.effect, block, kTypicalOut);
    if (engine.plugin->ActiveCount() != 0 || engine.plugin->HeldCount() != 0)
        state.SkipWithError("notes were left over: the typical block did not repeat itself");
}

void BM_EngineWorst(benchmark::State& state) {
    Engine engine;
    if (!engine.ok) {
        state.SkipWithError("the engine refused to load");
        return;
    }
    engine.Set(VSTPlugin::kVoiceBuffer, 8 * 0.0078125f);
    engine.Set(VSTPlugin::kKillOnLimit, 1.0f);
    Block block(WorstEvents());
    Measure(state, engine.effect, block, kWorstOut);
    // Every block ends on a stolen note's Note On: the queue filled up with
    // steals, not with notes let in below the limit.
    if (engine.plugin->ActiveCount() != 8 || (tally.lastStatus & 0xF0) != 0x90)
        state.SkipWithError("the worst block did not steal on every note");
}

// Through: modulation-wheel moves with MIDI thru on. Each is queued, looked
// at and passed on, and nothing touches the note tables.
std::vector<VstMidiEvent> ThroughEvents() {
    std::vector<VstMidiEvent> events;
    for (int i = 0; i < kEventsPerBlock; ++i) events.push_back(Midi(0xB0, 1, i % 128, DeltaOf(i)));
    return events;
}

void BM_EngineThrough(benchmark::State& state) {
    Engine engine;
    if (!engine.ok) {
        state.SkipWithError("the engine refused to load");
        return;
    }
    engine.Set(VSTPlugin::kMidiThru, 1.0f);
    Block block(ThroughEvents());
    Measure(state, engine.effect, block, kEventsPerBlock);
}

BENCHMARK(BM_PassThroughBaseline);
BENCHMARK(BM_EngineTypical);
BENCHMARK(BM_EngineTypicalAllOptions);
BENCHMARK(BM_EngineWorst);
BENCHMARK(BM_EngineThrough);

// Shows the table as usual and keeps, for each benchmark, the CPU time per
// event of its fastest repetition: the one least disturbed by whatever else
// the machine was doing. When only aggregates are reported, their median.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) times.Take(run);
    }

    // Prints ns/event of each case and its ratio to the baseline.
    void Summarise() const {
        const std::map<std::string, double>& nsPerEvent =
            times.fastest.empty() ? times.medians : times.fastest;
        auto baseline = nsPerEvent.find("BM_PassThroughBaseline");
        if (baseline == nsPerEvent.end() || !(baseline->second > 0.0)) {
            std::printf("\nno baseline in this run: no ratios\n");
            return;
        }
        std::printf("\nns per event: baseline %.2f\n", baseline->second);
        const struct {
            const char* benchmark;
            const char* label;
            double aim;
        } cases[] = {{"BM_EngineTypical", "typical", 10.0},
                     {"BM_EngineTypicalAllOptions", "options", 0.0},
                     {"BM_EngineWorst", "worst", 15.0},
                     {"BM_EngineThrough", "through", 6.0}};
        for (const auto& c : cases) {
            auto found = nsPerEvent.find(c.benchmark);
            if (found == nsPerEvent.end()) continue;
            const double ratio = found->second / baseline->second;
            std::printf("ns per event: %-8s %.2f   ratio %s/baseline = %.2f", c.label,
                        found->second, c.label, ratio);
            if (c.aim > 0.0)
                std::printf(" (aim %.0f: %s)", c.aim, ratio <= c.aim ? "within" : "ABOVE");
            std::printf("\n");
        }
        auto typical = nsPerEvent.find("BM_EngineTypical");
        auto options = nsPerEvent.find("BM_EngineTypicalAllOptions");
        if (typical != nsPerEvent.end() && options != nsPerEvent.end() && typical->second > 0.0)
            std::printf("ratio options/typical = %.2f\n", options->second / typical->second);
    }

    // A case whose own checks failed: its figures mean nothing.
    bool AnyFailed() const { return times.failed; }

private:
    PerEventTimes times{kEventsPerBlock};
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Summarise();
    benchmark::Shutdown();
    // Time is for a person to judge against the aims; only a case whose
    // output was wrong makes the run fail.
    return reporter.AnyFailed() ? 1 : 0;
}
