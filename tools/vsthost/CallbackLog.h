// SPDX-License-Identifier: MIT
// The record of every call a plug-in made to the host callback. Plug-ins call
// back from the audio thread, from GUI threads and from the loading thread,
// so the log is guarded and hands out copies.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/vst/aeffect.h"

namespace vsthost {

struct CallbackRecord {
    AEffect* effect = nullptr;  // as the plug-in passed it; null during its entry call
    VstInt32 opcode = 0;
    VstInt32 index = 0;  // audioMasterAutomate: the parameter index
    VstIntPtr value = 0;
    void* ptr = nullptr;  // only an address: what it pointed at may be gone
    float opt = 0.0f;     // audioMasterAutomate: the parameter value
    std::thread::id thread;

    // audioMasterProcessEvents: the number of events in the list and copies
    // of the MIDI ones among them, in list order.
    VstInt32 eventCount = 0;
    std::vector<VstMidiEvent> midiEvents;

    // audioMasterCanDo: the capability text the plug-in asked about.
    std::string text;
};

class CallbackLog {
public:
    void add(CallbackRecord record);

    std::vector<CallbackRecord> records() const;
    std::vector<CallbackRecord> recordsOf(VstInt32 opcode) const;
    std::size_t size() const;
    std::size_t count(VstInt32 opcode) const;
    void clear();
    // Every record so far, leaving the log empty: for a caller that reads the
    // log as it goes, so that a long run does not keep all of it.
    std::vector<CallbackRecord> take();

    // Waits until at least `atLeast` calls with `opcode` are logged, for calls
    // that arrive from a plug-in's own threads. False on time-out.
    bool waitFor(VstInt32 opcode, std::size_t atLeast, std::chrono::milliseconds timeout) const;

private:
    std::size_t countLocked(VstInt32 opcode) const;

    mutable std::mutex mutex_;
    mutable std::condition_variable added_;
    std::vector<CallbackRecord> records_;
};

}  // namespace vsthost
