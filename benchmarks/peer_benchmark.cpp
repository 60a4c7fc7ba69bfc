// SPDX-License-Identifier: MIT
// Morvane against two LV2 MIDI filters that others wrote, in one process and
// one run: the built plug-in loaded through its VST 2 entry point as a host
// loads it, and x42's MIDI Thru (midifilter#passthru) and MIDI Tonal Pedal
// (midifilter#tonalpedal) hosted through lilv. All three get the same bytes:
// 64 different blocks of 256 events each (notes on 24 keys, the sustain pedal
// going down and up about every 64 events, a few other controllers), made
// once from a fixed seed and cycled. Each case reports the time per event and
// what it sent back per block, and fails when what came back cannot be right.
//
// Time on a shared machine varies; the ratios, measured alternately in the
// same process, are what to read. The program prints them after the table.
// Pinned to one core, cases interleaved:
//
//   taskset -c 1 build/x86_64/benchmarks/peer_benchmark --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
//
// The plug-in is the one this build made; --plugin=PATH or the environment
// variable MORVANE_PLUGIN loads another build of it instead.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/urid/urid.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/HostEventList.h"
#include "benchmarks/PerEventTimes.h"
#include "host/vst/aeffect.h"

namespace {

constexpr int kEventsPerBlock = 256;
constexpr int kFrames = 512;
constexpr int kBlocks = 64;  // blocks in the stream before it repeats
constexpr double kSampleRate = 48000.0;

// Where the plug-in is: --plugin=PATH, else MORVANE_PLUGIN, else this build's.
std::string pluginPath = MORVANE_PLUGIN_PATH;

// ---------------------------------------------------------------------------
// The stream, in a form neither plug-in interface owns.

struct Message {
    uint8_t bytes[3];
    int32_t frame;  // offset inside its block
};

// What a message is, for telling whether what came back is plausible.
enum Kind { kNoteOn, kNoteOff, kPedal, kController, kOtherKind, kKindCount };
const char* const kKindNames[kKindCount] = {"Note On", "Note Off", "pedal", "other controller",
                                            "other"};

Kind KindOf(const uint8_t* bytes, uint32_t size) {
    if (size < 1) return kOtherKind;
    const uint8_t type = bytes[0] & 0xF0;
    if (size >= 3 && type == 0x90) return bytes[2] != 0 ? kNoteOn : kNoteOff;
    if (size >= 3 && type == 0x80) return kNoteOff;
    if (size >= 3 && type == 0xB0) return bytes[1] == 64 ? kPedal : kController;
    return kOtherKind;
}

// What came back, by kind, and which notes it leaves sounding: a key whose
// last message was a Note On sounds until a Note Off for it comes.
struct Counts {
    int64_t of[kKindCount] = {};
    int64_t sounding = 0;
    uint8_t on[16 * 128] = {};  // by channel and key

    void Add(const uint8_t* bytes, uint32_t size) {
        const Kind kind = KindOf(bytes, size);
        ++of[kind];
        if (kind != kNoteOn && kind != kNoteOff) return;
        uint8_t& key = on[(bytes[0] & 0x0F) * 128 + (bytes[1] & 0x7F)];
        const uint8_t now = kind == kNoteOn ? 1 : 0;
        sounding += now - key;
        key = now;
    }
    int64_t Total() const {
        int64_t total = 0;
        for (int64_t n : of) total += n;
        return total;
    }
    Counts Times(int64_t factor) const {
        Counts result{};
        for (int k = 0; k < kKindCount; ++k) result.of[k] = of[k] * factor;
        return result;
    }
};

// A small fixed-seed generator, so that every run plays the same stream.
class Random {
public:
    uint32_t Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

private:
    uint32_t state = 0x2545F491u;
};

// The 64 blocks as one piece of playing: a key that is down goes up when it
// is chosen again, the pedal changes every 56 to 72 events, and one event in
// eight moves the modulation wheel or the volume. The stream ends with every
// key up and the pedal up, so each cycle starts from silence and a correct
// sustain processor leaves no note sounding at the end of any cycle.
class Stream {
public:
    static constexpr int kKeys = 24;
    static constexpr int kLowestKey = 48;

    Stream() {
        Random random;
        bool keyDown[kKeys] = {};
        int keysDown = 0;
        bool pedalDown = false;
        int untilPedal = 56 + random.Below(17);
        blocks.resize(kBlocks);
        for (int b = 0; b < kBlocks; ++b) {
            for (int i = 0; i < kEventsPerBlock; ++i) {
                // Events left, this one included, and what must still be let
                // go of: a key or the pedal goes down only while there is
                // room left to let go of it too.
                const int remaining = (kBlocks - b) * kEventsPerBlock - i;
                const int toLetGo = keysDown + (pedalDown ? 1 : 0);
                Message m{{0, 0, 0}, i * kFrames / kEventsPerBlock};
                if (remaining < toLetGo + 2) {
                    if (keysDown > 0) {
                        int key = 0;
                        while (!keyDown[key]) ++key;
                        keyDown[key] = false;
                        --keysDown;
                        Set(m, 0x80, kLowestKey + key, 64);
                    } else if (pedalDown) {
                        pedalDown = false;
                        Set(m, 0xB0, 64, 0);
                    } else {
                        Set(m, 0xB0, 7, 100);
                    }
                } else if (--untilPedal <= 0) {
                    pedalDown = !pedalDown;
                    untilPedal = 56 + random.Below(17);
                    Set(m, 0xB0, 64, pedalDown ? 127 : 0);
                } else if (random.Below(8) == 0) {
                    Set(m, 0xB0, random.Below(2) == 0 ? 1 : 7, random.Below(128));
                } else {
                    const int key = random.Below(kKeys);
                    if (keyDown[key])
                        Set(m, 0x80, kLowestKey + key, 64);
                    else
                        Set(m, 0x90, kLowestKey + key, 1 + random.Below(127));
                    keyDown[key] = !keyDown[key];
                    keysDown += keyDown[key] ? 1 : -1;
                }
                blocks[b].push_back(m);
                perCycle.Add(m.bytes, 3);
            }
        }
    }

    const std::vector<Message>& Block(int b) const { return blocks[static_cast<size_t>(b)]; }
    // What one whole cycle of 64 blocks holds, by kind.
    const Counts& PerCycle() const { return perCycle; }

private:
    static void Set(Message& m, int status, int data1, int data2) {
        m.bytes[0] = static_cast<uint8_t>(status);
        m.bytes[1] = static_cast<uint8_t>(data1);
        m.bytes[2] = static_cast<uint8_t>(data2);
    }

    std::vector<std::vector<Message>> blocks;
    Counts perCycle;
};

const Stream& TheStream() {
    static const Stream stream;
    return stream;
}

// ---------------------------------------------------------------------------
// The measurement, the same for every case.

// Watches what comes back per cycle of 64 blocks: with the stream starting
// from silence each cycle, every cycle must send back the same number of
// events and end with no note left sounding.
class CycleWatch {
public:
    void Close(const Counts& back) {
        const int64_t total = back.Total();
        const int64_t cycle = total - start;
        start = total;
        if (first < 0)
            first = cycle;
        else if (cycle != first)
            steady = false;
        if (back.sounding != 0) hanging = true;
    }
    int64_t first = -1;
    bool steady = true;
    bool hanging = false;

private:
    int64_t start = 0;
};

enum class Expect {
    kEverything,  // a pass-through: each event back as it went in
    kSustain,     // every Note On back, and Note Offs that silence them all by
                  // the cycle's end (fewer than went in: a key struck again
                  // while the pedal holds it needs no Note Off of its own)
};

// Runs one untimed cycle to settle the case, then the timed loop over the
// blocks in turn, then the rest of the last cycle untimed, so that the counts
// checked cover whole cycles. `runBlock(b)` hands block b to the case and
// adds what came back to `back`.
template <typename RunBlock>
void Measure(benchmark::State& state, Counts& back, RunBlock runBlock, Expect expect) {
    for (int b = 0; b < kBlocks; ++b) runBlock(b);
    back = Counts{};
    CycleWatch watch;
    int b = 0;
    for (auto _ : state) {
        runBlock(b);
        if (++b == kBlocks) {
            b = 0;
            watch.Close(back);
        }
    }
    while (b != 0) {
        runBlock(b);
        if (++b == kBlocks) {
            b = 0;
            watch.Close(back);
        }
    }

    const Counts in = TheStream().PerCycle();
    const double cycleBlocks = kBlocks;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEventsPerBlock);
    // Seconds per event: the table shows e.g. "30.1n" for 30.1 ns.
    state.counters["time_per_event"] = benchmark::Counter(
        kEventsPerBlock,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // What came back per block, averaged over a whole cycle: the same in
    // every run of a case that behaves the same every cycle.
    const double perBlock = static_cast<double>(watch.first) / cycleBlocks;
    state.counters["out_per_block"] = benchmark::Counter(perBlock);
    const int64_t cycles = watch.first > 0 ? back.Total() / watch.first : 0;
    const Counts expected = in.Times(cycles);
    const double blocks = static_cast<double>(cycles) * cycleBlocks;
    for (const Kind kind : {kNoteOn, kNoteOff}) {
        const double value = blocks > 0.0 ? static_cast<double>(back.of[kind]) / blocks : 0.0;
        state.counters[kind == kNoteOn ? "note_on" : "note_off"] = benchmark::Counter(value);
    }

    char message[200];
    if (watch.first <= 0) {
        state.SkipWithError("sent nothing back");
    } else if (!watch.steady || back.Total() % watch.first != 0) {
        state.SkipWithError("sent back a different number of events from one cycle to the next");
    } else if (watch.hanging) {
        state.SkipWithError("left notes sounding at a cycle's end, with every key and the pedal up");
    } else if (expect == Expect::kEverything) {
        for (int k = 0; k < kKindCount; ++k) {
            if (back.of[k] != expected.of[k]) {
                std::snprintf(message, sizeof message,
                              "a pass-through sent back %lld %s events for %lld sent",
                              static_cast<long long>(back.of[k]), kKindNames[k],
                              static_cast<long long>(expected.of[k]));
                state.SkipWithError(message);
                break;
            }
        }
    } else if (back.of[kNoteOn] != expected.of[kNoteOn] || back.of[kNoteOff] <= 0 ||
               back.of[kNoteOff] > expected.of[kNoteOff]) {
        std::snprintf(message, sizeof message,
                      "%lld Note Ons and %lld Note Offs sent in %lld cycles, %lld and %lld back",
                      static_cast<long long>(expected.of[kNoteOn]),
                      static_cast<long long>(expected.of[kNoteOff]), static_cast<long long>(cycles),
                      static_cast<long long>(back.of[kNoteOn]),
                      static_cast<long long>(back.of[kNoteOff]));
        state.SkipWithError(message);
    }
}

// ---------------------------------------------------------------------------
// Morvane through its VST 2 entry point.

// What the host callback has been sent since the case began.
Counts vstBack;

// A host as small as a real one can be: tells its version and the stream's
// rate and block size, counts the events the plug-in sends, answers nothing else.
VstIntPtr HostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
    switch (opcode) {
        case audioMasterVersion:
            return 2400;
        case audioMasterGetSampleRate:
            return static_cast<VstIntPtr>(kSampleRate);
        case audioMasterGetBlockSize:
            return kFrames;
        case audioMasterProcessEvents: {
            const VstEvents* list = static_cast<const VstEvents*>(ptr);
            if (!list) return 0;
            VstEvent* const* entries = VstEventEntries(list);
            for (VstInt32 i = 0; i < list->numEvents; ++i) {
                const VstEvent* e = entries[i];
                if (!e || e->type != kVstMidiType) {
                    ++vstBack.of[kOtherKind];
                    continue;
                }
                const VstMidiEvent* midi = reinterpret_cast<const VstMidiEvent*>(e);
                vstBack.Add(reinterpret_cast<const uint8_t*>(midi->midiData), 3);
            }
            return 1;
        }
        default:
            return 0;
    }
}

using BlockEvents = HostEventList<kEventsPerBlock>;

// The stream as VST 2 event lists, filled the way Carla, Ardour and JUCE
// hosts fill them: byteSize is the whole 32-byte record.
class VstBlocks {
public:
    VstBlocks() : records(static_cast<size_t>(kBlocks) * kEventsPerBlock), lists(kBlocks) {
        for (int b = 0; b < kBlocks; ++b) {
            const std::vector<Message>& block = TheStream().Block(b);
            BlockEvents& list = lists[static_cast<size_t>(b)];
            list.numEvents = static_cast<VstInt32>(block.size());
            list.reserved = 0;
            for (size_t i = 0; i < block.size(); ++i) {
                VstMidiEvent& e = records[static_cast<size_t>(b) * kEventsPerBlock + i];
                e = VstMidiEvent{};
                e.type = kVstMidiType;
                e.byteSize = static_cast<VstInt32>(sizeof(VstMidiEvent));
                e.deltaFrames = block[i].frame;
                for (int k = 0; k < 3; ++k) e.midiData[k] = static_cast<char>(block[i].bytes[k]);
                list.events[i] = reinterpret_cast<VstEvent*>(&e);
            }
        }
    }

    VstEvents* List(int b) { return reinterpret_cast<VstEvents*>(&lists[static_cast<size_t>(b)]); }

private:
    std::vector<VstMidiEvent> records;
    std::vector<BlockEvents> lists;
};

// The plug-in's shared object, loaded once for the whole run and unloaded at
// its end, as a host keeps a plug-in loaded while instances come and go.
class VstModule {
public:
    using Entry = AEffect* (*)(audioMasterCallback);

    static VstModule& Get() {
        if (!loaded) loaded.reset(new VstModule);
        return *loaded;
    }
    // After the last instance is closed; nothing to do when no case loaded it.
    static void Unload() { loaded.reset(); }

    ~VstModule() {
        if (handle) dlclose(handle);
    }
    VstModule(const VstModule&) = delete;
    VstModule& operator=(const VstModule&) = delete;

    Entry entry = nullptr;
    std::string error;

private:
    static std::unique_ptr<VstModule> loaded;

    VstModule() {
        handle = dlopen(pluginPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            error = why ? why : "dlopen failed";
            return;
        }
        entry = reinterpret_cast<Entry>(dlsym(handle, "VSTPluginMain"));
        if (!entry) error = pluginPath + " has no VSTPluginMain";
    }

    void* handle = nullptr;
};
std::unique_ptr<VstModule> VstModule::loaded;

void BM_Morvane(benchmark::State& state) {
    VstModule& module = VstModule::Get();
    if (!module.entry) {
        state.SkipWithError(module.error.c_str());
        return;
    }
    static VstBlocks blocks;
    AEffect* effect = module.entry(HostCallback);
    if (!effect || effect->magic != kEffectMagic || !effect->processReplacing) {
        state.SkipWithError("the plug-in gave no usable instance");
        return;
    }
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(kSampleRate));
    effect->dispatcher(effect, effSetBlockSize, 0, kFrames, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);

    static float in[2][kFrames];
    static float out[2][kFrames];
    for (int i = 0; i < kFrames; ++i) {
        in[0][i] = 0.001f * static_cast<float>(i);
        in[1][i] = -0.001f * static_cast<float>(i);
    }
    // Cleared, so that only this instance's copy can pass the check below.
    std::memset(out, 0, sizeof out);
    float* inputs[2] = {in[0], in[1]};
    float* outputs[2] = {out[0], out[1]};

    Measure(
        state, vstBack,
        [&](int b) {
            effect->dispatcher(effect, effProcessEvents, 0, 0, blocks.List(b), 0.0f);
            effect->processReplacing(effect, inputs, outputs, kFrames);
        },
        Expect::kSustain);
    if (!state.error_occurred() && std::memcmp(in, out, sizeof in) != 0)
        state.SkipWithError("the audio did not pass through unchanged");

    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

// ---------------------------------------------------------------------------
// The x42 filters through lilv.

// The URID map the host offers: each URI gets the next number the first time
// it is asked for. Plug-ins map at instantiation, not while running.
class UridMap {
public:
    UridMap() {
        feature.URI = LV2_URID__map;
        feature.data = &map;
        map.handle = this;
        map.map = Map;
    }
    LV2_URID Id(const char* uri) {
        for (size_t i = 0; i < uris.size(); ++i)
            if (uris[i] == uri) return static_cast<LV2_URID>(i + 1);
        uris.emplace_back(uri);
        return static_cast<LV2_URID>(uris.size());
    }
    const LV2_Feature* Feature() const { return &feature; }

private:
    static LV2_URID Map(LV2_URID_Map_Handle handle, const char* uri) {
        return static_cast<UridMap*>(handle)->Id(uri);
    }

    std::vector<std::string> uris;
    LV2_URID_Map map{};
    LV2_Feature feature{};
};

// The system's LV2 plug-ins, read once for the run.
class Lv2World {
public:
    static Lv2World& Get() {
        static Lv2World world;
        return world;
    }
    ~Lv2World() {
        for (LilvNode* node : {atomPort, controlPort, inputPort, outputPort}) lilv_node_free(node);
        lilv_world_free(world);
    }
    Lv2World(const Lv2World&) = delete;
    Lv2World& operator=(const Lv2World&) = delete;

    const LilvPlugin* Plugin(const char* uri) const {
        LilvNode* node = lilv_new_uri(world, uri);
        const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(world), node);
        lilv_node_free(node);
        return plugin;
    }

    LilvWorld* world;
    LilvNode* atomPort;
    LilvNode* controlPort;
    LilvNode* inputPort;
    LilvNode* outputPort;
    UridMap urids;
    LV2_URID sequence;
    LV2_URID chunk;
    LV2_URID midiEvent;

private:
    Lv2World()
        : world(lilv_world_new()),
          atomPort(lilv_new_uri(world, LV2_ATOM__AtomPort)),
          controlPort(lilv_new_uri(world, LV2_CORE__ControlPort)),
          inputPort(lilv_new_uri(world, LV2_CORE__InputPort)),
          outputPort(lilv_new_uri(world, LV2_CORE__OutputPort)),
          sequence(urids.Id(LV2_ATOM__Sequence)),
          chunk(urids.Id(LV2_ATOM__Chunk)),
          midiEvent(urids.Id(LV2_MIDI__MidiEvent)) {
        lilv_world_load_all(world);
    }
};

// The stream as atom sequences of MIDI events, one buffer per block.
class Lv2Blocks {
public:
    explicit Lv2Blocks(const Lv2World& lv2) : buffers(kBlocks) {
        for (int b = 0; b < kBlocks; ++b) {
            const std::vector<Message>& block = TheStream().Block(b);
            const size_t eventBytes = lv2_atom_pad_size(sizeof(LV2_Atom_Event) + 3);
            std::vector<uint64_t>& buffer = buffers[static_cast<size_t>(b)];
            buffer.assign((sizeof(LV2_Atom_Sequence) + block.size() * eventBytes) / 8 + 1, 0);
            LV2_Atom_Sequence* seq = reinterpret_cast<LV2_Atom_Sequence*>(buffer.data());
            seq->atom.type = lv2.sequence;
            seq->atom.size = sizeof(LV2_Atom_Sequence_Body);
            seq->body.unit = 0;
            seq->body.pad = 0;
            for (const Message& m : block) {
                LV2_Atom_Event* ev = lv2_atom_sequence_end(&seq->body, seq->atom.size);
                ev->time.frames = m.frame;
                ev->body.type = lv2.midiEvent;
                ev->body.size = 3;
                std::memcpy(ev + 1, m.bytes, 3);
                seq->atom.size += static_cast<uint32_t>(eventBytes);
            }
        }
    }

    void* Buffer(int b) { return buffers[static_cast<size_t>(b)].data(); }

private:
    std::vector<std::vector<uint64_t>> buffers;
};

// Room for many times what a block can send back.
constexpr size_t kOutputBytes = 64 * 1024;

void MeasureLv2(benchmark::State& state, const char* uri) {
    Lv2World& lv2 = Lv2World::Get();
    const LilvPlugin* plugin = lv2.Plugin(uri);
    if (!plugin) {
        state.SkipWithError("LV2 plug-in not found (scripts/install-deps installs x42-plugins)");
        return;
    }
    static Lv2Blocks blocks(lv2);

    const uint32_t ports = lilv_plugin_get_num_ports(plugin);
    std::vector<float> defaults(ports), minimums(ports), maximums(ports);
    lilv_plugin_get_port_ranges_float(plugin, minimums.data(), maximums.data(), defaults.data());
    std::vector<float> controls(ports, 0.0f);
    std::vector<uint64_t> output(kOutputBytes / 8, 0);
    LV2_Atom_Sequence* out = reinterpret_cast<LV2_Atom_Sequence*>(output.data());

    const LV2_Feature* features[] = {lv2.urids.Feature(), nullptr};
    LilvInstance* instance = lilv_plugin_instantiate(plugin, kSampleRate, features);
    if (!instance) {
        state.SkipWithError("the LV2 plug-in did not instantiate");
        return;
    }

    // Every port connected: MIDI in and out, the controls at their defaults.
    uint32_t midiIn = ports;
    for (uint32_t p = 0; p < ports; ++p) {
        const LilvPort* port = lilv_plugin_get_port_by_index(plugin, p);
        const bool input = lilv_port_is_a(plugin, port, lv2.inputPort);
        if (lilv_port_is_a(plugin, port, lv2.atomPort)) {
            if (input)
                midiIn = p;
            else
                lilv_instance_connect_port(instance, p, out);
        } else if (lilv_port_is_a(plugin, port, lv2.controlPort)) {
            if (input) {
                controls[p] = !std::isnan(defaults[p])   ? defaults[p]
                              : !std::isnan(minimums[p]) ? minimums[p]
                                                         : 0.0f;
            }
            lilv_instance_connect_port(instance, p, &controls[p]);
        } else {
            lilv_instance_free(instance);
            state.SkipWithError("the LV2 plug-in has a port of a kind this host does not offer");
            return;
        }
    }
    if (midiIn == ports) {
        lilv_instance_free(instance);
        state.SkipWithError("the LV2 plug-in has no atom input");
        return;
    }

    static Counts lv2Back;
    lilv_instance_activate(instance);
    Measure(
        state, lv2Back,
        [&](int b) {
            lilv_instance_connect_port(instance, midiIn, blocks.Buffer(b));
            // An output sequence goes in as an empty chunk the size of its room.
            out->atom.type = lv2.chunk;
            out->atom.size = static_cast<uint32_t>(kOutputBytes - sizeof(LV2_Atom));
            lilv_instance_run(instance, kFrames);
            if (out->atom.type != lv2.sequence) return;
            LV2_ATOM_SEQUENCE_FOREACH(out, ev) {
                if (ev->body.type == lv2.midiEvent)
                    lv2Back.Add(static_cast<const uint8_t*>(LV2_ATOM_BODY_CONST(&ev->body)),
                                ev->body.size);
                else
                    ++lv2Back.of[kOtherKind];
            }
        },
        std::strstr(uri, "#passthru") ? Expect::kEverything : Expect::kSustain);
    lilv_instance_deactivate(instance);
    lilv_instance_free(instance);
}

void BM_X42Passthru(benchmark::State& state) {
    MeasureLv2(state, "http://gareus.org/oss/lv2/midifilter#passthru");
}

void BM_X42TonalPedal(benchmark::State& state) {
    MeasureLv2(state, "http://gareus.org/oss/lv2/midifilter#tonalpedal");
}

BENCHMARK(BM_Morvane);
BENCHMARK(BM_X42Passthru);
BENCHMARK(BM_X42TonalPedal);

// ---------------------------------------------------------------------------
// The summary.

// Shows the table as usual and keeps, for each case, the CPU time per event
// of its fastest repetition (the one least disturbed by whatever else the
// machine was doing) and of the median when aggregates are reported, and the
// events it sent back per block in every run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only for a terminal, so that a saved run reads as plain text.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!times.Take(run)) continue;
            const std::string& name = run.run_name.function_name;
            auto counter = run.counters.find("out_per_block");
            if (counter != run.counters.end()) {
                Back& back = sentBack[name];
                const double value = counter->second.value;
                if (back.runs > 0 && value != back.perBlock) back.same = false;
                back.perBlock = value;
                ++back.runs;
            }
        }
    }

    // Prints ns per event of each case and Morvane's ratios to the two peers.
    void Summarise() {
        std::printf("\nevents per block: %d in\n", kEventsPerBlock);
        for (const Case& c : kCases) {
            auto back = sentBack.find(c.benchmark);
            if (back == sentBack.end()) continue;
            std::printf("  %-16s %.2f back per block over %d run%s%s\n", c.label,
                        back->second.perBlock, back->second.runs, back->second.runs == 1 ? "" : "s",
                        back->second.same ? ", the same in each" : ", NOT THE SAME IN EACH");
            if (!back->second.same) times.failed = true;
        }
        Print("fastest repetition", times.fastest);
        Print("median", times.medians);
    }

    bool AnyFailed() const { return times.failed; }

private:
    struct Case {
        const char* benchmark;
        const char* label;
    };
    static constexpr Case kCases[] = {{"BM_Morvane", "morvane"},
                                      {"BM_X42Passthru", "x42 passthru"},
                                      {"BM_X42TonalPedal", "x42 tonalpedal"}};

    struct Back {
        double perBlock = 0.0;
        int runs = 0;
        bool same = true;
    };

    static void Print(const char* which, const std::map<std::string, double>& nsPerEvent) {
        if (nsPerEvent.empty()) return;
        std::printf("\nns per event, %s:\n", which);
        for (const Case& c : kCases) {
            auto found = nsPerEvent.find(c.benchmark);
            if (found != nsPerEvent.end()) std::printf("  %-16s %.2f\n", c.label, found->second);
        }
        auto morvane = nsPerEvent.find("BM_Morvane");
        if (morvane == nsPerEvent.end()) return;
        for (const Case& peer : {kCases[1], kCases[2]}) {
            auto found = nsPerEvent.find(peer.benchmark);
            if (found == nsPerEvent.end() || !(found->second > 0.0)) continue;
            std::printf("  ratio morvane/%s = %.2f\n", std::strchr(peer.label, ' ') + 1,
                        morvane->second / found->second);
        }
    }

    PerEventTimes times{kEventsPerBlock};
    std::map<std::string, Back> sentBack;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (const char* fromEnvironment = std::getenv("MORVANE_PLUGIN"))
        if (*fromEnvironment) pluginPath = fromEnvironment;
    // Our own flag, taken out before Google Benchmark checks what is left.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--plugin=", 9) == 0)
            pluginPath = argv[i] + 9;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Summarise();
    benchmark::Shutdown();
    VstModule::Unload();
    // Only a case whose output was wrong makes the run fail; time is for a
    // person to read.
    return reporter.AnyFailed() ? 1 : 0;
}
