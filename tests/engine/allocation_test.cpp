// SPDX-License-Identifier: MIT
// The audio path must never allocate. This binary replaces the global
// allocator with counting wrappers and drives many blocks of mixed MIDI,
// parameter changes and program changes through the AEffect record, counting
// every allocation made inside the calls a host makes on its audio thread,
// once as the options are by default and once with every pedal option on.
//
// operator new and delete are replaced in every build. The C allocation
// functions are replaced too, forwarding to glibc's own entry points, except
// under a sanitizer that owns malloc itself: there only operator new is
// counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/VSTPlugin.h"
#include "host/AEffEditor.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MORVANE_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define MORVANE_COUNT_MALLOC 0
#endif
#endif
#ifndef MORVANE_COUNT_MALLOC
#define MORVANE_COUNT_MALLOC 1
#endif

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};

void noteAllocation() {
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
}

void* allocate(std::size_t size) {
    noteAllocation();
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    noteAllocation();
    const std::size_t align = static_cast<std::size_t>(alignment);
    const std::size_t rounded = ((size ? size : 1) + align - 1) / align * align;
    void* p = std::aligned_alloc(align, rounded);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    noteAllocation();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    noteAllocation();
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

#if MORVANE_COUNT_MALLOC
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void __libc_free(void* p);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) noexcept {
    noteAllocation();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    noteAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    noteAllocation();
    return __libc_realloc(p, size);
}
void free(void* p) noexcept { __libc_free(p); }
void* memalign(std::size_t alignment, std::size_t size) noexcept {
    noteAllocation();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    noteAllocation();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
    noteAllocation();
    void* p = __libc_memalign(alignment, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
#endif

namespace {

// Counts what it is asked to count only while it is in scope.
class Counted {
public:
    Counted() {
        allocations = 0;
        counting = true;
    }
    ~Counted() { counting = false; }
    long count() const { return allocations.load(); }
};

// A host that keeps nothing: it only checks the size of each list it gets.
std::atomic<int> largestList{0};

VstIntPtr quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterProcessEvents && ptr) {
        const int n = static_cast<VstEvents*>(ptr)->numEvents;
        if (n > largestList) largestList = n;
        return 1;
    }
    return 0;
}

// An open editor that only counts marks, so that the refresh path runs too.
class CountingEditor : public AEffEditor {
public:
    using AEffEditor::AEffEditor;
    void postUpdate() override { ++posts; }
    void postUpdateIndexed(long) override { ++posts; }
    long posts = 0;
};

class EditedPlugin : public VSTPlugin {
public:
    explicit EditedPlugin(int& error)
        : VSTPlugin(quietHost, error, MakeEditor), counter(static_cast<CountingEditor*>(editor)) {
        SetEditorClosed(false);
    }
    CountingEditor* counter;

private:
    static MadeEditor MakeEditor(SPlugin* plugin, SGlobals*, int&) {
        return {new CountingEditor(plugin), kHostUnknown};
    }
};

// A small deterministic generator, so that a failure can be replayed.
class Random {
public:
    explicit Random(uint32_t seed) : state(seed) {}
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }
    float unit() { return static_cast<float>(next() % 1000001u) / 1000000.0f; }

private:
    uint32_t state;
};

constexpr int kMaxEvents = 300;

struct Block {
    VstMidiEvent events[kMaxEvents];
    // VstEvents with room for every entry.
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[kMaxEvents];
    } list;
};

// everyOption: the controllers the pedal options act on come now and then.
void fill(Block& block, Random& random, int count, bool everyOption) {
    for (int i = 0; i < count; ++i) {
        VstMidiEvent& e = block.events[i];
        e = VstMidiEvent{};
        e.type = random.below(50) == 0 ? kVstSysExType : kVstMidiType;
        e.byteSize = random.below(80) == 0 ? 20 : kVstMidiEventByteSize;
        e.deltaFrames = random.below(512);
        static const uint8_t kinds[] = {0x90, 0x90, 0x90, 0x80, 0x80, 0xB0, 0xB0,
                                        0xC0, 0xE0, 0xD0, 0xA0, 0xF8};
        const uint8_t kind = kinds[random.below(sizeof kinds)];
        const uint8_t channel = kind == 0xF8 ? 0 : static_cast<uint8_t>(random.below(3));
        uint8_t d1 = static_cast<uint8_t>(36 + random.below(40));
        uint8_t d2 = static_cast<uint8_t>(random.below(128));
        if (kind == 0xB0 && random.below(2)) d1 = 64;  // mostly the pedal
        if (kind == 0xB0 && everyOption && random.below(3) == 0) {
            static const uint8_t kOptionControllers[] = {66, 66, 120, 121, 123};
            d1 = kOptionControllers[random.below(sizeof kOptionControllers)];
        }
        if (kind == 0xC0) d1 = static_cast<uint8_t>(random.below(8));
        e.midiData[0] = static_cast<char>(kind | channel);
        e.midiData[1] = static_cast<char>(d1);
        e.midiData[2] = static_cast<char>(d2);
        block.list.events[i] = random.below(100) == 0 ? nullptr : reinterpret_cast<VstEvent*>(&e);
    }
    block.list.numEvents = count;
    block.list.reserved = 0;
}

TEST(Allocation, TheCounterSeesAllocationsMadeInsideThePlugIn) {
    int error = 0;
    VSTPlugin* plugin = new VSTPlugin(quietHost, error);
    AEffect* effect = plugin->getAeffect();
    {
        Counted counted;
        // The shell's first resume creates its two strings.
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
        EXPECT_GE(counted.count(), 2);
    }
#if MORVANE_COUNT_MALLOC
    {
        Counted counted;
        void* (*volatile cMalloc)(std::size_t) = std::malloc;
        std::free(cMalloc(24));
        EXPECT_EQ(counted.count(), 1);
    }
#endif
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
}

// Many blocks of mixed MIDI, with parameter and program changes between
// them; with everyOption, all five pedal options stay on in every program.
void DriveTheAudioPath(bool everyOption) {
    int error = 0;
    EditedPlugin* plugin = new EditedPlugin(error);
    AEffect* effect = plugin->getAeffect();
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0);
    if (everyOption) {
        for (int program = 0; program < VSTPlugin::kNumPrograms; ++program) {
            effect->dispatcher(effect, effSetProgram, 0, program, nullptr, 0);
            for (int option = VSTPlugin::kKeysSurviveUp; option <= VSTPlugin::kAllNotesOffFlush;
                 ++option)
                effect->setParameter(effect, option, 1.0f);
        }
        effect->dispatcher(effect, effSetProgram, 0, 0, nullptr, 0);
    }

    static Block block;
    static float in0[512], in1[512], out0[512], out1[512];
    float* inputs[] = {in0, in1};
    float* outputs[] = {out0, out1};
    Random random(20240611u);
    long audioAllocations = 0, controlAllocations = 0;
    largestList = 0;

    for (int n = 0; n < 40000; ++n) {
        // Mostly small blocks, now and then one that overflows the queues.
        const int count = random.below(20) == 0 ? kMaxEvents : random.below(24);
        fill(block, random, count, everyOption);
        const VstInt32 frames = random.below(10) == 0 ? 0 : 1 + random.below(512);
        const bool accumulate = random.below(4) == 0;

        {
            Counted counted;
            effect->dispatcher(effect, effProcessEvents, 0, 0, &block.list, 0);
            if (accumulate)
                effect->process(effect, inputs, outputs, frames);
            else
                effect->processReplacing(effect, inputs, outputs, frames);
            audioAllocations += counted.count();
        }

        // What a host's automation or a program switch between blocks does;
        // hosts send both from their audio thread too.
        {
            Counted counted;
            switch (random.below(8)) {
                case 0:
                    // Any parameter but the options, which stay as they are.
                    effect->setParameter(effect, random.below(everyOption ? 10 : 11),
                                         random.unit());
                    break;
                case 1:
                    effect->setParameter(effect, 9, static_cast<float>(random.below(6)) / 128);
                    break;
                case 2:
                    effect->setParameter(effect, 4, static_cast<float>(random.below(2)));
                    break;
                case 3:
                    effect->dispatcher(effect, effSetProgram, 0, random.below(128), nullptr, 0);
                    break;
                case 4: plugin->SetMidiLearnArmed(true); break;
                case 5: plugin->SetReleasePending(); break;
                default: break;
            }
            controlAllocations += counted.count();
        }
        ASSERT_TRUE(plugin->NoteCountersMatchTables()) << "block " << n;
    }

    EXPECT_EQ(audioAllocations, 0);
    EXPECT_EQ(controlAllocations, 0);
    EXPECT_EQ(largestList.load(), VSTPlugin::kQueueSize);  // the overflow blocks were reached
    EXPECT_GT(plugin->counter->posts, 0);                    // and so was the refresh path
    if (everyOption) {
        for (int option = VSTPlugin::kKeysSurviveUp; option <= VSTPlugin::kAllNotesOffFlush;
             ++option)
            EXPECT_EQ(effect->getParameter(effect, option), 1.0f) << option;
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
}

TEST(Allocation, AudioThreadCallsAllocateNothing) {
    DriveTheAudioPath(false);
}

TEST(Allocation, AudioThreadCallsAllocateNothingWithEveryPedalOptionOn) {
    DriveTheAudioPath(true);
}

}  // namespace
