// SPDX-License-Identifier: MIT
// Drives one fresh VSTPlugin per input through its AEffect record with
// whatever a careless host or a damaged chunk could hand it: event lists with
// negative counts, null entries, foreign event types and odd sizes; parameter
// values out of range or NaN; any program number; chunks of any size and
// content; suspend and resume; blocks of any length in both processing forms;
// and the five pedal options switched on and off at random, in whichever
// programs happen to be current, with the controllers they act on among the
// events.
//
// After every call it checks what must always hold: a parameter set reads
// back at once and, from the next block on, is what the engine uses; the
// note counters equal the occupied slots of their tables and never go
// negative; events leave only from a processing call and then at most 256
// at once, each of them a well-formed MIDI event, in time order and inside
// the block (what JACK accepts); and the audio passes through. A violation
// aborts, which libFuzzer reports as a crash with the input that caused it.
//
// Every buffer handed to the plug-in is allocated at exactly the size the
// call claims, so AddressSanitizer sees any read or write past it.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "editor/SPluginEditor.h"
#include "engine/ParameterScale.h"
#include "engine/VSTPlugin.h"
#include "engine/VSTPluginProgramBank.h"

namespace {

constexpr int kMaxEventsOut = 256;
constexpr int kMaxFrames = 1024;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "engine_fuzzer: invariant broken: %s\n", what);
    std::abort();
}

void Check(bool holds, const char* what) {
    if (!holds) Fail(what);
}

// ---------------------------------------------------------------------------
// The host.

struct HostState {
    bool inBlock = false;  // inside process or processReplacing
    VstInt32 frames = 0;   // the length of that block
    int listsThisBlock = 0;
    int messages = 0;      // newer-version messages shown
};
HostState host;

VstIntPtr HostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
    switch (opcode) {
        case audioMasterVersion:
            return 2400;
        case audioMasterProcessEvents: {
            Check(host.inBlock, "events sent outside a processing call");
            Check(++host.listsThisBlock == 1, "more than one event list in one block");
            Check(ptr != nullptr, "a null event list");
            const VstEvents* list = static_cast<const VstEvents*>(ptr);
            Check(list->numEvents > 0, "an empty event list");
            Check(list->numEvents <= kMaxEventsOut, "more than 256 events in one block");
            // The list runs past the two entries VstEvents declares.
            VstEvent* const* entries = list->events;
            // A block of no frames has no offset inside it; 0 is the least
            // wrong one there.
            const VstInt32 lastFrame = host.frames > 1 ? host.frames - 1 : 0;
            VstInt32 previous = 0;
            for (VstInt32 i = 0; i < list->numEvents; ++i) {
                const VstEvent* event = entries[i];
                Check(event != nullptr, "a null event sent");
                Check(event->type == kVstMidiType, "a non-MIDI event sent");
                Check(event->byteSize == kVstMidiEventByteSize, "a MIDI event of the wrong size");
                const VstInt32 offset = reinterpret_cast<const VstMidiEvent*>(event)->deltaFrames;
                Check(offset >= previous, "an event earlier than the one before it");
                Check(offset <= lastFrame, "an event past the end of the block");
                previous = offset;
            }
            return 1;
        }
        default:
            return 0;
    }
}

// The newer-version message would open a window; only its text matters here.
void IgnoreMessage(const char* text, const char* title) {
    Check(text != nullptr && title != nullptr, "a message without text");
    ++host.messages;
}

// ---------------------------------------------------------------------------
// Values a host may send, chosen by the input.

float AnyFloat(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 12)) {
        case 0: return std::numeric_limits<float>::quiet_NaN();
        case 1: return std::numeric_limits<float>::infinity();
        case 2: return -std::numeric_limits<float>::infinity();
        case 3: return -0.0f;
        case 4: return 0.5f;
        case 5: return 1.0f;
        case 6: return std::nextafter(1.0f, 2.0f);
        case 7: {
            uint32_t bits = in.ConsumeIntegral<uint32_t>();
            float value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        case 8: return 0.0f;
        // Small voice buffers, where limits and steals happen.
        case 9: return static_cast<float>(in.ConsumeIntegralInRange(0, 16)) * 0.0078125f;
        // Controller numbers near the keys and controllers the events use.
        case 10: return static_cast<float>(in.ConsumeIntegralInRange(56, 72)) * 0.007874016f;
        default: return in.ConsumeFloatingPointInRange(0.0f, 1.0f);
    }
}

VstInt32 AnyIndex(FuzzedDataProvider& in, VstInt32 low, VstInt32 high) {
    return in.ConsumeBool() ? in.ConsumeIntegralInRange(low, high) : in.ConsumeIntegral<VstInt32>();
}

// ---------------------------------------------------------------------------
// The operations.

class Session {
public:
    explicit Session(FuzzedDataProvider& input) : in(input) {
        int error = 0;
        plugin = new VSTPlugin(HostCallback, error, CreatePluginEditor);
        effect = plugin->getAeffect();
        Check(error == 0, "the plug-in refused to load");
    }
    ~Session() { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void Run() {
        while (in.remaining_bytes() > 0) {
            Step();
            CheckTables();
        }
    }

private:
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    void Step() {
        switch (in.ConsumeIntegralInRange(0, 15)) {
            case 0: case 1: SendEvents(); break;
            case 2: Phrase(); break;
            case 14: LongRun(); break;
            case 15: Panel(); break;
            case 3: case 4: Block(); break;
            case 5: SetParameter(); break;
            case 6: ReadParameter(); break;
            case 7: Dispatch(effSetProgram, 0, AnyProgram(), nullptr, 0.0f); break;
            case 8: ProgramNames(); break;
            case 9: SetChunk(); break;
            case 10: ChunkRoundTrip(); break;
            case 11: Dispatch(effMainsChanged, 0, in.ConsumeBool() ? 1 : 0, nullptr, 0.0f); break;
            case 12: Dispatch(effSetSampleRate, 0, 0, nullptr, AnyFloat(in)); break;
            default: Dispatch(effSetBlockSize, 0, in.ConsumeIntegral<VstInt32>(), nullptr, 0.0f);
        }
    }

    VstIntPtr AnyProgram() {
        switch (in.ConsumeIntegralInRange(0, 3)) {
            case 0: return in.ConsumeIntegralInRange<VstIntPtr>(0, 127);
            case 1: return 128;
            case 2: return -1;
            default: return in.ConsumeIntegral<VstIntPtr>();
        }
    }

    // A list of up to 300 entries: MIDI events with any bytes (offsets
    // included), null entries, events of other types (each allocated at 8
    // bytes of header plus what its byteSize claims), MIDI events with any
    // byteSize (whole records, as hosts allocate them), and a count that may
    // be negative or smaller than the entries.
    void SendEvents() {
        const int wanted = in.ConsumeIntegralInRange(0, 300);
        std::vector<std::unique_ptr<uint8_t[]>> events;
        std::vector<VstEvent*> pointers;
        for (int i = 0; i < wanted && in.remaining_bytes() > 0; ++i) {
            const int kind = in.ConsumeIntegralInRange(0, 15);
            if (kind == 0) {
                pointers.push_back(nullptr);
                continue;
            }
            VstInt32 type = kVstMidiType;
            VstInt32 byteSize = kVstMidiEventByteSize;
            if (kind == 1) type = in.ConsumeIntegral<VstInt32>();
            if (kind == 2) type = kVstSysExType;
            if (kind == 3) byteSize = in.ConsumeIntegralInRange<VstInt32>(-8, 64);
            size_t bytes = 8 + static_cast<size_t>(byteSize > 0 ? byteSize : 0);
            if (type == kVstMidiType && bytes < sizeof(VstMidiEvent)) bytes = sizeof(VstMidiEvent);
            std::unique_ptr<uint8_t[]> event(new uint8_t[bytes]);
            std::memcpy(event.get(), &type, 4);
            std::memcpy(event.get() + 4, &byteSize, 4);
            for (size_t b = 8; b < bytes; ++b) event[b] = in.ConsumeIntegral<uint8_t>();
            if (bytes >= sizeof(VstMidiEvent) && kind >= 4) {
                // Mostly messages the engine acts on, with their data bytes.
                VstMidiEvent* midi = reinterpret_cast<VstMidiEvent*>(event.get());
                static const uint8_t kStatus[] = {0x90, 0x90, 0x90, 0x80, 0x80, 0xB0, 0xB0, 0xC0};
                if (kind < 12) {
                    const uint8_t channel = in.ConsumeIntegralInRange<uint8_t>(0, 3);
                    midi->midiData[0] =
                        static_cast<char>(kStatus[in.ConsumeIntegralInRange(0, 7)] | channel);
                }
                if (kind < 10) {
                    // Few keys, so that notes meet again; the controllers the
                    // engine acts on often: the pedal, the middle pedal and
                    // the All Notes Off family.
                    static const uint8_t kControllers[] = {64, 64, 64, 66, 120, 121, 123};
                    midi->midiData[1] = static_cast<char>(
                        in.ConsumeBool() ? kControllers[in.ConsumeIntegralInRange(0, 6)]
                                         : 56 + in.ConsumeIntegralInRange(0, 15));
                }
            }
            pointers.push_back(reinterpret_cast<VstEvent*>(event.get()));
            events.push_back(std::move(event));
        }

        // VstEvents declares two entries; the rest follow it in memory.
        const size_t slots = pointers.size() > 2 ? pointers.size() : 2;
        const size_t bytes = offsetof(VstEvents, events) + slots * sizeof(VstEvent*);
        std::unique_ptr<VstIntPtr[]> memory(new VstIntPtr[(bytes + sizeof(VstIntPtr) - 1) /
                                                          sizeof(VstIntPtr)]());
        VstEvents* list = reinterpret_cast<VstEvents*>(memory.get());
        VstEvent** entries = VstEventEntries(list);
        for (size_t i = 0; i < pointers.size(); ++i) entries[i] = pointers[i];
        const VstInt32 count = static_cast<VstInt32>(pointers.size());
        switch (in.ConsumeIntegralInRange(0, 5)) {
            case 0: list->numEvents = -in.ConsumeIntegralInRange<VstInt32>(1, 1 << 30); break;
            case 1: list->numEvents = in.ConsumeIntegralInRange<VstInt32>(0, count); break;
            default: list->numEvents = count;
        }
        Dispatch(effProcessEvents, 0, 0, in.ConsumeIntegralInRange(0, 15) == 0 ? nullptr : list,
                 0.0f);
    }

    // One processing call of 0 to 1024 frames (now and then a negative
    // count), replacing or accumulating, on separate or shared buffers.
    void Block() {
        const bool replacing = in.ConsumeBool();
        const bool inPlace = in.ConsumeIntegralInRange(0, 3) == 0;
        VstInt32 frames = in.ConsumeIntegralInRange(0, kMaxFrames);
        if (in.ConsumeIntegralInRange(0, 15) == 0) frames = -in.ConsumeIntegralInRange(1, 1000);
        const size_t length = frames > 0 ? static_cast<size_t>(frames) : 0;

        std::vector<float> channels[4];
        for (int c = 0; c < 4; ++c) {
            channels[c].resize(length);
            for (size_t i = 0; i < length; ++i)
                channels[c][i] = static_cast<float>((i * 7 + c * 13) % 101) * 0.01f - 0.5f;
        }
        float* inputs[2] = {channels[0].data(), channels[1].data()};
        float* outputs[2] = {channels[inPlace ? 0 : 2].data(), channels[inPlace ? 1 : 3].data()};
        const std::vector<float> before[4] = {channels[0], channels[1], channels[2], channels[3]};
        const bool suspended = plugin->IsSuspended();

        host.inBlock = true;
        host.frames = frames;
        host.listsThisBlock = 0;
        if (replacing)
            effect->processReplacing(effect, inputs, outputs, frames);
        else
            effect->process(effect, inputs, outputs, frames);
        host.inBlock = false;

        if (suspended) {
            Check(host.listsThisBlock == 0, "events sent while suspended");
            for (int c = 0; c < 4; ++c)
                Check(channels[c] == before[c], "audio written while suspended");
            return;
        }
        for (int c = 0; c < 2; ++c) {
            const int out = inPlace ? c : c + 2;
            for (size_t i = 0; i < length; ++i) {
                const float expected = replacing ? before[c][i] : before[out][i] + before[c][i];
                Check(channels[out][i] == expected, "the audio did not pass through");
            }
        }
        // Every change made before the block reached the audio thread at its
        // start, and what the audio thread changed came back: the values it
        // works with are the last ones set, as the host reads them.
        Check(plugin->AudioSettingsMatchControl(),
              "the audio thread works with other settings than the host reads");
    }

    // Full blocks of generated notes and pedal moves: a quick way to keep
    // both queues full, and with 129 blocks or more the only way an input
    // reaches the age rescale after 32768 notes. Once per input, and rarely
    // long, as it is slow under the sanitizers.
    void LongRun() {
        if (longRunDone) return;
        longRunDone = true;
        const bool rescale = in.ConsumeIntegralInRange(0, 7) == 0;
        const int blocks = rescale ? in.ConsumeIntegralInRange(129, 160)
                                   : in.ConsumeIntegralInRange(1, 8);
        const int channels = in.ConsumeIntegralInRange(1, 16);
        const int keys = in.ConsumeIntegralInRange(1, 128);
        const int offEvery = in.ConsumeIntegralInRange(0, 8);    // 0: no Note Offs
        const int pedalEvery = in.ConsumeIntegralInRange(0, 64); // 0: no pedal
        const uint32_t step = in.ConsumeIntegral<uint32_t>() | 1;
        std::vector<VstMidiEvent> events(kMaxEventsOut);
        std::unique_ptr<VstIntPtr[]> memory(
            new VstIntPtr[(offsetof(VstEvents, events) + kMaxEventsOut * sizeof(VstEvent*)) /
                              sizeof(VstIntPtr) + 1]());
        VstEvents* list = reinterpret_cast<VstEvents*>(memory.get());
        VstEvent** entries = VstEventEntries(list);
        uint32_t n = 0;
        for (int b = 0; b < blocks; ++b) {
            for (int i = 0; i < kMaxEventsOut; ++i, n += step) {
                VstMidiEvent& e = events[static_cast<size_t>(i)];
                e = VstMidiEvent{};
                e.type = kVstMidiType;
                e.byteSize = kVstMidiEventByteSize;
                e.deltaFrames = i;
                const int channel = static_cast<int>(n % static_cast<uint32_t>(channels));
                const int key = static_cast<int>((n / 16) % static_cast<uint32_t>(keys));
                if (pedalEvery && i % pedalEvery == 0) {
                    e.midiData[0] = static_cast<char>(0xB0 | channel);
                    e.midiData[1] = 64;
                    e.midiData[2] = static_cast<char>((i / pedalEvery) % 2 ? 0 : 127);
                } else {
                    const bool off = offEvery && i % offEvery == 0;
                    e.midiData[0] = static_cast<char>((off ? 0x80 : 0x90) | channel);
                    e.midiData[1] = static_cast<char>(key);
                    e.midiData[2] = static_cast<char>(off ? 0 : 1 + key % 127);
                }
                entries[i] = reinterpret_cast<VstEvent*>(&e);
            }
            list->numEvents = kMaxEventsOut;
            Dispatch(effProcessEvents, 0, 0, list, 0.0f);
            Block();
            CheckTables();
        }
    }

    // A phrase as hands and feet play it, where random bytes rarely come:
    // the current program's pedal options set from one byte, then up to 48
    // steps on four keys of up to three channels (keys down, keys up with
    // release velocities, restrikes, both pedals, All Notes Off, All Sound
    // Off, Reset All Controllers), one byte each, and a block.
    void Phrase() {
        const uint8_t options = in.ConsumeIntegral<uint8_t>();
        for (int i = 0; i < 5; ++i) {
            effect->setParameter(effect, VSTPlugin::kKeysSurviveUp + i,
                                 (options >> i) & 1 ? 1.0f : 0.0f);
        }
        const int channels = in.ConsumeIntegralInRange(1, 3);
        const int steps = in.ConsumeIntegralInRange(1, 48);
        std::vector<VstMidiEvent> events;
        for (int i = 0; i < steps && in.remaining_bytes() > 0; ++i) {
            const uint8_t b = in.ConsumeIntegral<uint8_t>();
            const int channel = (b >> 6) % channels;
            const int key = 60 + (b & 3);
            int status = 0x90, data1 = key, data2 = 1 + (b * 7) % 127;
            switch ((b >> 2) & 15) {
                case 0: case 1: case 2: case 3: break;  // a key down
                case 4: case 5: case 6: status = 0x80; data2 = (b * 13) % 128; break;
                case 7: data2 = 0; break;  // a key up as a Note On
                case 8: status = 0xB0; data1 = 64; data2 = 127; break;
                case 9: status = 0xB0; data1 = 64; data2 = 0; break;
                case 10: status = 0xB0; data1 = 66; data2 = 127; break;
                case 11: status = 0xB0; data1 = 66; data2 = 0; break;
                case 12: status = 0xB0; data1 = 123; data2 = 0; break;
                case 13: status = 0xB0; data1 = b & 1 ? 121 : 120; data2 = 0; break;
                default: status = 0xB0; data1 = 64; data2 = b & 1 ? 127 : 0; break;
            }
            VstMidiEvent e{};
            e.type = kVstMidiType;
            e.byteSize = kVstMidiEventByteSize;
            e.deltaFrames = 2 * i;
            e.midiData[0] = static_cast<char>(status | channel);
            e.midiData[1] = static_cast<char>(data1);
            e.midiData[2] = static_cast<char>(data2);
            events.push_back(e);
        }
        const size_t slots = events.size() > 2 ? events.size() : 2;
        const size_t bytes = offsetof(VstEvents, events) + slots * sizeof(VstEvent*);
        std::unique_ptr<VstIntPtr[]> memory(new VstIntPtr[(bytes + sizeof(VstIntPtr) - 1) /
                                                          sizeof(VstIntPtr)]());
        VstEvents* list = reinterpret_cast<VstEvents*>(memory.get());
        VstEvent** entries = VstEventEntries(list);
        for (size_t i = 0; i < events.size(); ++i)
            entries[i] = reinterpret_cast<VstEvent*>(&events[i]);
        list->numEvents = static_cast<VstInt32>(events.size());
        Dispatch(effProcessEvents, 0, 0, list, 0.0f);
        Block();
    }

    // What the control panel does besides setting parameters: arm MIDI
    // learn, or ask for the held notes to be released.
    void Panel() {
        if (in.ConsumeBool())
            plugin->SetMidiLearnArmed(in.ConsumeBool());
        else
            plugin->SetReleasePending();
    }

    // Half the time a pedal option of the current program switched on or
    // off, so that every mix of them meets every input.
    void SetParameter() {
        VstInt32 index;
        float value;
        if (in.ConsumeBool()) {
            index = in.ConsumeIntegralInRange<VstInt32>(VSTPlugin::kKeysSurviveUp,
                                                        VSTPlugin::kAllNotesOffFlush);
            value = in.ConsumeBool() ? 1.0f : 0.0f;
        } else {
            index = AnyIndex(in, -2, 17);
            value = AnyFloat(in);
        }
        effect->setParameter(effect, index, value);
        // Read back at once, the new value is there, whatever the audio
        // thread has taken in so far.
        if (index < 0 || index >= VSTPlugin::kNumParameters || !(value >= 0.0f && value <= 1.0f))
            return;
        const float now = effect->getParameter(effect, index);
        if (index == VSTPlugin::kCcNumber || index == VSTPlugin::kVoiceBuffer) {
            const int steps = index == VSTPlugin::kCcNumber ? 127 : 128;
            Check(parameter_scale::ToSteps(now, steps) == parameter_scale::ToSteps(value, steps),
                  "a number set was not read back");
        } else {
            Check((now > 0.5f) == (value > 0.5f), "a flag set was not read back");
        }
    }

    // Each text read into a buffer just large enough for the longest answer
    // the plug-in gives, so that a longer one is caught.
    void ReadParameter() {
        const VstInt32 index = AnyIndex(in, -2, 17);
        const float value = effect->getParameter(effect, index);
        Check(value >= 0.0f && value <= 1.0f, "a parameter value outside 0..1");
        static const VstInt32 kOpcodes[] = {effGetParamName, effGetParamDisplay, effGetParamLabel};
        const VstInt32 opcode = kOpcodes[in.ConsumeIntegralInRange(0, 2)];
        std::unique_ptr<char[]> text(new char[64]);
        std::memset(text.get(), 'x', 64);
        Dispatch(opcode, index, 0, text.get(), 0.0f);
        Check(std::memchr(text.get(), 0, 64) != nullptr, "a parameter text without its end");
    }

    void ProgramNames() {
        std::unique_ptr<char[]> text(new char[VSTPluginProgramBank::kNameSize]);
        switch (in.ConsumeIntegralInRange(0, 2)) {
            case 0: {
                const std::string name = in.ConsumeRandomLengthString(100);
                std::unique_ptr<char[]> copy(new char[name.size() + 1]);
                std::memcpy(copy.get(), name.c_str(), name.size() + 1);
                Dispatch(effSetProgramName, 0, 0, in.ConsumeIntegralInRange(0, 7) ? copy.get() : nullptr,
                         0.0f);
                break;
            }
            case 1:
                Dispatch(effGetProgramName, 0, 0, text.get(), 0.0f);
                Check(std::memchr(text.get(), 0, VSTPluginProgramBank::kNameSize) != nullptr,
                      "a program name without its end");
                break;
            default: {
                const VstInt32 index = AnyIndex(in, -1, 129);
                const VstIntPtr found = Dispatch(effGetProgramNameIndexed, index,
                                                 in.ConsumeIntegral<VstInt32>(), text.get(), 0.0f);
                Check(found == (index >= 0 && index < VSTPlugin::kNumPrograms),
                      "getProgramNameIndexed answered for the wrong indices");
            }
        }
    }

    // A chunk of any size, bank or program, with content from the input
    // (repeated when the input runs short), sometimes a null pointer.
    void SetChunk() {
        const bool program = in.ConsumeBool();
        VstInt32 size;
        switch (in.ConsumeIntegralInRange(0, 5)) {
            case 0: size = kProgramChunkSize + in.ConsumeIntegralInRange(-1, 1); break;
            case 1: size = kBankChunkSize + in.ConsumeIntegralInRange(-1, 1); break;
            case 2: size = -in.ConsumeIntegralInRange(0, 1 << 20); break;
            case 3: size = in.ConsumeIntegralInRange(0, 3 * kBankChunkSize); break;
            default: size = program ? kProgramChunkSize : kBankChunkSize;
        }
        const size_t bytes = size > 0 ? static_cast<size_t>(size) : 1;
        std::unique_ptr<uint8_t[]> data(new uint8_t[bytes]);
        const std::vector<uint8_t> pattern =
            in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(1, 160));
        for (size_t i = 0; i < bytes; ++i) data[i] = pattern.empty() ? 0 : pattern[i % pattern.size()];
        if (in.ConsumeBool()) {
            // Keep the version field sane half the time, as real chunks do.
            const int32_t version = VSTPluginProgramBank::kFormatVersion;
            for (size_t at = 0; at + 4 <= bytes; at += kProgramChunkSize)
                std::memcpy(data.get() + at, &version, 4);
        }
        const bool nullData = in.ConsumeIntegralInRange(0, 15) == 0;
        host.messages = 0;
        const VstIntPtr accepted =
            Dispatch(effSetChunk, program ? 1 : 0, size, nullData ? nullptr : data.get(), 0.0f);
        const VstInt32 needed = program ? kProgramChunkSize : kBankChunkSize;
        Check(accepted == (!nullData && size >= needed ? 1 : 0), "setChunk answered wrongly");
        Check(host.messages == (accepted && size > needed ? 1 : 0),
              "the newer-version message shown for the wrong chunk");
    }

    // What hosts do: save, restore what they saved (from their own copy or
    // from the plug-in's own pointer), save again and compare byte for byte.
    void ChunkRoundTrip() {
        const bool program = in.ConsumeBool();
        void* data = nullptr;
        const VstIntPtr size = Dispatch(effGetChunk, program ? 1 : 0, 0, &data, 0.0f);
        Check(size == (program ? kProgramChunkSize : kBankChunkSize), "getChunk gave a wrong size");
        Check(data != nullptr, "getChunk gave no data");
        const std::vector<uint8_t> saved(static_cast<uint8_t*>(data),
                                         static_cast<uint8_t*>(data) + size);
        std::vector<uint8_t> copy = saved;
        void* from = in.ConsumeBool() ? data : copy.data();
        Check(Dispatch(effSetChunk, program ? 1 : 0, size, from, 0.0f) == 1,
              "a chunk just saved was refused");
        void* again = nullptr;
        const VstIntPtr sizeAgain = Dispatch(effGetChunk, program ? 1 : 0, 0, &again, 0.0f);
        Check(sizeAgain == size && std::memcmp(again, saved.data(), saved.size()) == 0,
              "a restored chunk saved differently");
    }

    void CheckTables() {
        Check(plugin->NoteCountersMatchTables(), "counters differ from the occupied slots");
        Check(plugin->ActiveCount() >= 0 && plugin->HeldCount() >= 0, "a negative counter");
        Check(plugin->ActiveCount() <= VSTPlugin::kNoteSlots &&
                  plugin->HeldCount() <= VSTPlugin::kNoteSlots,
              "a counter beyond the table");
        for (int i = 0; i < VSTPlugin::kNoteSlots; ++i) {
            const vexa::midi::noteinfo active = plugin->ActiveSlot(i);
            const vexa::midi::noteinfo held = plugin->HeldSlot(i);
            Check(active.channel >= -1 && active.channel <= 15 && active.note >= -1 &&
                      active.note <= 127,
                  "an active slot out of range");
            Check(held.channel >= -1 && held.channel <= 15 && held.note >= -1 && held.note <= 127,
                  "a held slot out of range");
        }
    }

    FuzzedDataProvider& in;
    bool longRunDone = false;
    VSTPlugin* plugin;
    AEffect* effect;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    VSTPluginProgramBank::showMessage = IgnoreMessage;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Session session(input);
    session.Run();
    return 0;
}
