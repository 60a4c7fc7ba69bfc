// SPDX-License-Identifier: MIT
// A host's audio thread processing blocks while another thread (the host's
// GUI, the editor) lowers the voice buffer, fires the panic, switches
// programs and loads chunks: after every block the note tables must still
// agree with their counters, and every list handed back must be in time
// order inside the block, whenever the other thread's messages came. And
// while both sides change the settings as fast as they can (the audio thread
// learning controllers and switching programs on Program Change), once the
// other thread stops they agree on every setting, and the last values set
// are the ones in force.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/VSTPlugin.h"
#include "engine_rig.h"

namespace {

constexpr VstInt32 kFrames = 64;

// Lists that JACK would refuse: an event before the one ahead of it, or
// outside the block. Written on the audio thread only.
int disorderedLists = 0;

VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode != audioMasterProcessEvents) return 0;
    const VstEvents* list = static_cast<const VstEvents*>(ptr);
    VstInt32 previous = 0;
    for (VstInt32 i = 0; i < list->numEvents; ++i) {
        const VstInt32 offset =
            reinterpret_cast<const VstMidiEvent*>(VstEventEntries(list)[i])->deltaFrames;
        if (offset < previous || offset >= kFrames) {
            ++disorderedLists;
            break;
        }
        previous = offset;
    }
    return 1;
}

TEST(Concurrency, ControlThreadChangesDoNotCorruptTheNoteTables) {
    int error = 0;
    VSTPlugin* plugin = new VSTPlugin(quietHost, error);
    AEffect* effect = plugin->getAeffect();
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
    effect->setParameter(effect, 5, 1.0f);  // steal at the limit: the busiest path

    // Two banks whose programs alternate between large and small voice
    // buffers, so that program switches cut notes too.
    std::vector<unsigned char> banks[2];
    for (int b = 0; b < 2; ++b) {
        void* data = nullptr;
        const VstIntPtr size = effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0);
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        banks[b].assign(bytes, bytes + size);
        for (int p = 0; p < 128; ++p) banks[b][76 * p + 56] = p % 2 ? 128 : b ? 1 : 4;
    }

    std::atomic<bool> stop{false};
    std::thread control([&] {
        unsigned n = 0;
        while (!stop) {
            // Odd programs allow 128 voices, even ones a few: switching to an
            // even program, and lowering the voice buffer, cut many notes.
            const unsigned step = n % 8;
            const VstIntPtr program = static_cast<VstIntPtr>((n / 8) % 64 * 2);
            switch (step) {
                case 0: effect->setParameter(effect, 4, 1.0f); break;
                case 1: effect->setParameter(effect, 4, 0.0f); break;
                case 2:
                    effect->dispatcher(effect, effSetProgram, 0, program + 1, nullptr, 0);
                    // Let the audio thread fill the table before the next cut.
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                    break;
                case 3: effect->dispatcher(effect, effSetProgram, 0, program, nullptr, 0); break;
                case 4: {
                    std::vector<unsigned char>& bank = banks[(n / 8) % 2];
                    effect->dispatcher(effect, effSetChunk, 0, static_cast<VstIntPtr>(bank.size()),
                                       bank.data(), 0);
                    break;
                }
                case 5: effect->setParameter(effect, 9, 1.0f); break;
                case 6:
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                    effect->setParameter(effect, 9, static_cast<float>(n % 3) / 128);
                    break;
                default: effect->setParameter(effect, 9, 1.0f); break;
            }
            ++n;
        }
    });

    VstMidiEvent events[kFrames];
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[kFrames];
    } list{};
    float in[2][kFrames] = {}, out[2][kFrames] = {};
    float* inputs[] = {in[0], in[1]};
    float* outputs[] = {out[0], out[1]};

    bool consistent = true;
    for (int block = 0; block < 60000 && consistent; ++block) {
        for (int i = 0; i < kFrames; ++i) {
            VstMidiEvent& e = events[i];
            e = VstMidiEvent{};
            e.type = kVstMidiType;
            e.byteSize = kVstMidiEventByteSize;
            e.deltaFrames = i;
            // Many distinct keys, most released under a pedal that is down
            // most of the time: full tables for the other thread to cut.
            const int key = (block * 37 + i * 13) % 128;
            const int step = (block * kFrames + i) % 16;
            e.midiData[0] = static_cast<char>(step < 8 ? 0x90 : step < 15 ? 0x80 : 0xB0);
            e.midiData[1] = static_cast<char>(step == 15 ? 64 : key);
            e.midiData[2] = static_cast<char>(step == 15 ? (block % 8 ? 127 : 0) : 100);
            list.events[i] = reinterpret_cast<VstEvent*>(&e);
        }
        list.numEvents = kFrames;
        effect->dispatcher(effect, effProcessEvents, 0, 0, &list, 0);
        effect->processReplacing(effect, inputs, outputs, kFrames);
        consistent = plugin->NoteCountersMatchTables();
    }
    stop = true;
    control.join();

    EXPECT_TRUE(consistent);
    EXPECT_TRUE(plugin->NoteCountersMatchTables());
    EXPECT_EQ(disorderedLists, 0);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
}

// One block of the given events, as a host hands them over.
void PlayBlock(AEffect* effect, const std::vector<VstMidiEvent>& events) {
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[kFrames];
    } list{};
    std::vector<VstMidiEvent> copies = events;
    for (size_t i = 0; i < copies.size() && i < static_cast<size_t>(kFrames); ++i)
        list.events[list.numEvents++] = reinterpret_cast<VstEvent*>(&copies[i]);
    float in[2][kFrames] = {}, out[2][kFrames] = {};
    float* inputs[] = {in[0], in[1]};
    float* outputs[] = {out[0], out[1]};
    effect->dispatcher(effect, effProcessEvents, 0, 0, &list, 0);
    effect->processReplacing(effect, inputs, outputs, kFrames);
}

TEST(Concurrency, BothSidesChangingSettingsAgreeOnceTheHostStops) {
    int error = 0;
    VSTPlugin* plugin = new VSTPlugin(quietHost, error);
    AEffect* effect = plugin->getAeffect();
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
    void* data = nullptr;
    const VstIntPtr size = effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0);
    const std::vector<unsigned char> bank(static_cast<unsigned char*>(data),
                                          static_cast<unsigned char*>(data) + size);

    std::atomic<bool> stop{false};
    std::thread control([&] {
        unsigned n = 0;
        char name[64];
        int active = 0, held = 0;
        while (!stop) {
            const VstInt32 index = static_cast<VstInt32>(n % VSTPlugin::kNumParameters);
            effect->setParameter(effect, index, static_cast<float>((n * 7) % 11) / 10.0f);
            effect->getParameter(effect, static_cast<VstInt32>((n + 3) % VSTPlugin::kNumParameters));
            switch (n % 64) {
                case 0: effect->dispatcher(effect, effSetProgram, 0, (n / 64) % 128, nullptr, 0); break;
                case 1: plugin->SetMidiLearnArmed(true); break;
                case 2: plugin->SetReleasePending(); break;
                case 3:
                    effect->dispatcher(effect, effSetChunk, 0, size,
                                       const_cast<unsigned char*>(bank.data()), 0);
                    break;
                case 4: effect->dispatcher(effect, effGetProgramName, 0, 0, name, 0); break;
                case 5: plugin->GetNoteCounters(active, held); break;
                default: break;
            }
            ++n;
        }
    });

    // Notes, the pedal, controllers that a learn may take, and Program
    // Changes, which select programs whenever the presets option is on.
    for (int block = 0; block < 20000; ++block) {
        std::vector<VstMidiEvent> events;
        for (int i = 0; i < 8; ++i) {
            const int k = block * 8 + i;
            switch (k % 8) {
                case 0: events.push_back(ToEvent({0x90, 40 + k % 40, 100, i})); break;
                case 1: events.push_back(ToEvent({0xB0, 64, (k / 8) % 2 ? 127 : 0, i})); break;
                case 2: events.push_back(ToEvent({0xB0, 1 + k % 90, 64, i})); break;
                case 3: events.push_back(ToEvent({0xC0, k % 128, 0, i})); break;
                default: events.push_back(ToEvent({0x80, 40 + (k - 3) % 40, 0, i})); break;
            }
        }
        PlayBlock(effect, events);
        ASSERT_TRUE(plugin->NoteCountersMatchTables()) << "block " << block;
    }
    stop = true;
    control.join();

    // The host's last word, on a quiet keyboard: every setting of program 4.
    effect->dispatcher(effect, effSetProgram, 0, 4, nullptr, 0);
    const float last[VSTPlugin::kNumParameters] = {33 * 0.007874016f, 0, 1, 1, 1, 0, 1, 0,
                                                   0,  100 * 0.0078125f, 1, 0, 1, 1, 0};
    for (VstInt32 i = 0; i < VSTPlugin::kNumParameters; ++i) effect->setParameter(effect, i, last[i]);
    PlayBlock(effect, {});
    EXPECT_TRUE(plugin->AudioSettingsMatchControl());
    EXPECT_EQ(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0), 4);
    for (VstInt32 i = 0; i < VSTPlugin::kNumParameters; ++i)
        EXPECT_EQ(effect->getParameter(effect, i), last[i]) << "parameter " << i;
    EXPECT_EQ(disorderedLists, 0);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
}

}  // namespace
