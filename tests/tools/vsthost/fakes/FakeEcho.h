// SPDX-License-Identifier: MIT
// How the fakes hand the MIDI they were given back to the host, and the
// instructions among it that make them hand it back wrongly, so that tests
// can watch the host check what plug-ins send. Shared by the fakes and the
// tests.
//
// Each process call sends back what effProcessEvents brought since the last
// one, in one list, every event as it came (byteSize and offset included).
// An instruction is a control change on channel 16 with controller
// kInstruction; it is sent back as its value says (see Instruction).
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "host/vst/aeffect.h"

namespace fake_echo {

constexpr std::uint8_t kInstructionStatus = 0xBF;
constexpr std::uint8_t kInstruction = 0x66;

enum Instruction : std::uint8_t {
    // Sent back with its value replaced by the byteSize it came with.
    kTellByteSize = 1,
    // Sent back at the block's frame count, just past its end.
    kPastTheEnd = 2,
    // Sent back at offset -1.
    kBeforeTheStart = 3,
    // Sent back, and then a copy at offset 0 in the same list.
    kThenZero = 4,
    // Sent back, and then a copy at offset 0 in a second list.
    kThenZeroInASecondList = 5,
    // Sent back, and then a copy at the same offset in a second list: in
    // order across the two.
    kThenSameInASecondList = 6,
};

inline bool isInstruction(const VstMidiEvent& event) {
    return static_cast<std::uint8_t>(event.midiData[0]) == kInstructionStatus &&
           event.midiData[1] == kInstruction;
}

// Copies the MIDI events of `events` onto `pending`.
inline void receive(const VstEvents& events, std::vector<VstMidiEvent>& pending) {
    VstEvent* const* list = VstEventEntries(&events);
    for (VstInt32 i = 0; i < events.numEvents; ++i) {
        if (list[i] == nullptr || list[i]->type != kVstMidiType) continue;
        VstMidiEvent midi;
        std::memcpy(&midi, list[i], sizeof midi);
        pending.push_back(midi);
    }
}

// Hands `pending` back through `send` (called with each VstEvents list) for
// a block of `frames`, and empties it. Nothing is sent when it is empty.
template <typename Send>
void echo(std::vector<VstMidiEvent>& pending, VstInt32 frames, Send send) {
    if (pending.empty()) return;
    std::vector<VstMidiEvent> first;
    std::vector<VstMidiEvent> second;
    for (VstMidiEvent event : pending) {
        if (!isInstruction(event)) {
            first.push_back(event);
            continue;
        }
        const std::uint8_t what = static_cast<std::uint8_t>(event.midiData[2]);
        VstMidiEvent copy = event;
        switch (what) {
            case kTellByteSize:
                event.midiData[2] = static_cast<char>(event.byteSize);
                break;
            case kPastTheEnd:
                event.deltaFrames = frames;
                break;
            case kBeforeTheStart:
                event.deltaFrames = -1;
                break;
            default:
                break;
        }
        first.push_back(event);
        switch (what) {
            case kThenZero:
                copy.deltaFrames = 0;
                first.push_back(copy);
                break;
            case kThenZeroInASecondList:
                copy.deltaFrames = 0;
                second.push_back(copy);
                break;
            case kThenSameInASecondList:
                second.push_back(copy);
                break;
            default:
                break;
        }
    }
    pending.clear();
    for (std::vector<VstMidiEvent>* events : {&first, &second}) {
        if (events->empty()) continue;
        // VstEvents declares two slots; the list it heads carries numEvents.
        std::vector<char> storage(sizeof(VstEvents) + events->size() * sizeof(VstEvent*));
        VstEvents* list = reinterpret_cast<VstEvents*>(storage.data());
        list->numEvents = static_cast<VstInt32>(events->size());
        for (std::size_t i = 0; i < events->size(); ++i) {
            VstEventEntries(list)[i] = reinterpret_cast<VstEvent*>(&(*events)[i]);
        }
        send(list);
    }
}

}  // namespace fake_echo
