// SPDX-License-Identifier: MIT
// A host callback for white-box tests: records every call and answers from a
// small table, so tests can see what the plug-in asked and steer its answers.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/vst/aeffect.h"

struct RecordedCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    void* ptr;
    float opt;
};

class RecordingHost {
public:
    RecordingHost() { current() = this; }
    ~RecordingHost() { current() = nullptr; }

    static VstIntPtr callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                              float opt) {
        RecordingHost* host = current();
        if (!host) return 0;
        host->calls.push_back({opcode, index, value, ptr, opt});
        if (opcode == audioMasterProcessEvents && ptr)
            host->recordMidi(static_cast<VstEvents*>(ptr));
        if (opcode == audioMasterGetProductString && ptr) {
            std::strcpy(static_cast<char*>(ptr), host->product.c_str());
            return 1;
        }
        if (opcode == audioMasterGetDirectory)
            return reinterpret_cast<VstIntPtr>(host->directory.empty() ? nullptr
                                                                       : host->directory.c_str());
        auto answer = host->answers.find(opcode);
        return answer == host->answers.end() ? 0 : answer->second;
    }

    int count(VstInt32 opcode) const {
        int n = 0;
        for (const RecordedCall& call : calls) n += call.opcode == opcode;
        return n;
    }

    std::vector<RecordedCall> calls;
    // The MIDI events of every audioMasterProcessEvents call, one list per
    // call, copied at once: the plug-in reuses its list for the next block.
    std::vector<std::vector<VstMidiEvent>> midiSent;
    std::map<VstInt32, VstIntPtr> answers{{audioMasterVersion, 2400}};
    std::string product = "test host";
    std::string directory;

private:
    void recordMidi(const VstEvents* events) {
        midiSent.emplace_back();
        for (VstInt32 i = 0; i < events->numEvents; ++i) {
            const VstEvent* event = VstEventEntries(events)[i];
            if (event && event->type == kVstMidiType)
                midiSent.back().push_back(*reinterpret_cast<const VstMidiEvent*>(event));
        }
    }

    static RecordingHost*& current() {
        static RecordingHost* host = nullptr;
        return host;
    }
};
