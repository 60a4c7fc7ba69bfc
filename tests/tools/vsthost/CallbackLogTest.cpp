// SPDX-License-Identifier: MIT
// The record of a plug-in's calls: what is kept, and calls from many threads.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tools/vsthost/Host.h"

namespace {

using vsthost::CallbackRecord;
using vsthost::Host;

// Builds a three-byte MIDI event with the documented byteSize.
VstMidiEvent midiEvent(unsigned char status, unsigned char data1, unsigned char data2,
                       VstInt32 deltaFrames) {
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = kVstMidiEventByteSize;
    event.deltaFrames = deltaFrames;
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(data1);
    event.midiData[2] = static_cast<char>(data2);
    return event;
}

// An event list of any length, laid out as plug-ins build it.
struct EventList {
    explicit EventList(std::vector<VstEvent*> pointers)
        : storage(sizeof(VstEvents) + pointers.size() * sizeof(VstEvent*)) {
        VstEvents* list = events();
        list->numEvents = static_cast<VstInt32>(pointers.size());
        VstEvent** slots = list->events;
        for (std::size_t i = 0; i < pointers.size(); ++i) slots[i] = pointers[i];
    }
    // The pointer stays valid only while this EventList and its storage live.
    VstEvents* events() { return reinterpret_cast<VstEvents*>(storage.data()); }
    std::vector<char> storage;
};

TEST(VsthostCallbackLogTest, KeepsEveryArgumentAndTheCallingThread) {
    Host host;
    AEffect effect{};
    int marker = 0;
    // Each argument gets a distinct value, so a field stored in the wrong place would show.
    host.callback(&effect, audioMasterAutomate, 3, 11, &marker, 0.75f);

    const std::vector<CallbackRecord> records = host.log().records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].effect, &effect);
    EXPECT_EQ(records[0].opcode, audioMasterAutomate);
    EXPECT_EQ(records[0].index, 3);
    EXPECT_EQ(records[0].value, 11);
    EXPECT_EQ(records[0].ptr, &marker);
    EXPECT_EQ(records[0].opt, 0.75f);
    EXPECT_EQ(records[0].thread, std::this_thread::get_id());
}

TEST(VsthostCallbackLogTest, CopiesTheMidiEventsOfAnEventList) {
    Host host;
    VstMidiEvent noteOn = midiEvent(0x90, 60, 100, 0);
    VstMidiEvent noteOff = midiEvent(0x80, 60, 0, 17);
    VstEvent sysex{};
    sysex.type = kVstSysExType;
    EventList list(
        {reinterpret_cast<VstEvent*>(&noteOn), &sysex, reinterpret_cast<VstEvent*>(&noteOff)});
    host.callback(nullptr, audioMasterProcessEvents, 0, 0, list.events(), 0.0f);
    // Changing the event after the call shows the log copied it rather than keeping the pointer.
    noteOn.midiData[1] = 0;  // the plug-in reuses its buffers after the call

    const std::vector<CallbackRecord> records = host.log().recordsOf(audioMasterProcessEvents);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].eventCount, 3);
    ASSERT_EQ(records[0].midiEvents.size(), 2u);
    EXPECT_EQ(records[0].midiEvents[0].midiData[1], 60);
    EXPECT_EQ(static_cast<unsigned char>(records[0].midiEvents[1].midiData[0]), 0x80);
    EXPECT_EQ(records[0].midiEvents[1].deltaFrames, 17);
}

TEST(VsthostCallbackLogTest, CopiesTheCanDoText) {
    Host host;
    std::string text = "sizeWindow";
    host.callback(nullptr, audioMasterCanDo, 0, 0, text.data(), 0.0f);
    // The same for the capability string: the record must hold its own copy.
    text = "overwritten";
    ASSERT_EQ(host.log().size(), 1u);
    EXPECT_EQ(host.log().records()[0].text, "sizeWindow");
}

TEST(VsthostCallbackLogTest, CountsByOpcodeAndClears) {
    Host host;
    for (VstInt32 opcode : {audioMasterIdle, audioMasterAutomate, audioMasterIdle}) {
        host.callback(nullptr, opcode, 0, 0, nullptr, 0.0f);
    }
    EXPECT_EQ(host.log().size(), 3u);
    EXPECT_EQ(host.log().count(audioMasterIdle), 2u);
    EXPECT_EQ(host.log().count(audioMasterAutomate), 1u);
    // An opcode never called counts zero rather than failing.
    EXPECT_EQ(host.log().count(audioMasterVersion), 0u);
    host.log().clear();
    EXPECT_EQ(host.log().size(), 0u);
    EXPECT_EQ(host.log().count(audioMasterIdle), 0u);
}

TEST(VsthostCallbackLogTest, TakeHandsOverEachCallExactlyOnce) {
    Host host;
    constexpr int kCalls = 5000;
    std::thread caller([&host] {
        for (int i = 0; i < kCalls; ++i)
            host.callback(nullptr, audioMasterIdle, 0, i, nullptr, 0.0f);
    });
    // Taken while calls keep arriving: together the takes hold every call once, in order.
    std::vector<CallbackRecord> taken;
    while (taken.size() < static_cast<std::size_t>(kCalls)) {
        // Each take empties the log, so the loop spins until every call has been taken once, and
        // the log is empty afterwards.
        for (CallbackRecord& record : host.log().take()) taken.push_back(record);
    }
    caller.join();
    EXPECT_EQ(host.log().size(), 0u);
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(kCalls));
    // ASSERT stops at the first record out of place instead of reporting thousands.
    for (int i = 0; i < kCalls; ++i) ASSERT_EQ(taken[i].value, i);
}

TEST(VsthostCallbackLogTest, LosesNoCallFromConcurrentThreads) {
    Host host;
    constexpr int kThreads = 4;
    constexpr int kCallsEach = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&host, t] {
            // Threads 0 and 2 send automate and 1 and 3 idle, so automate counts two threads'
            // worth of calls.
            const VstInt32 opcode = t % 2 == 0 ? audioMasterAutomate : audioMasterIdle;
            for (int i = 0; i < kCallsEach; ++i)
                host.callback(nullptr, opcode, t, i, nullptr, 0.0f);
        });
    }
    for (std::thread& thread : threads) thread.join();

    EXPECT_EQ(host.log().size(), static_cast<std::size_t>(kThreads * kCallsEach));
    EXPECT_EQ(host.log().count(audioMasterAutomate), static_cast<std::size_t>(2 * kCallsEach));
    // Each thread's calls arrive complete and in its own order.
    std::vector<VstIntPtr> next(kThreads, 0);
    for (const CallbackRecord& record : host.log().records()) {
        // index carries the thread number and value its call number, so next[] checks each
        // thread's own order while the threads interleave.
        ASSERT_EQ(record.value, next[record.index]) << "thread " << record.index;
        ++next[record.index];
    }
}

TEST(VsthostCallbackLogTest, WaitsForCallsFromAnotherThread) {
    Host host;
    std::thread later([&host] {
        // The delay makes waitFor start waiting before any call has arrived.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        host.callback(nullptr, audioMasterIdle, 0, 0, nullptr, 0.0f);
        host.callback(nullptr, audioMasterIdle, 0, 0, nullptr, 0.0f);
    });
    EXPECT_TRUE(host.log().waitFor(audioMasterIdle, 2, std::chrono::seconds(10)));
    later.join();
    // Only two calls are ever made, so waiting for three times out after 20 ms and returns false.
    EXPECT_FALSE(host.log().waitFor(audioMasterIdle, 3, std::chrono::milliseconds(20)));
}

}  // namespace
