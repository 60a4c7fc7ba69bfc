// SPDX-License-Identifier: MIT
// A host for the engine's tests: a VSTPlugin reached through its AEffect
// record, fed MIDI through effProcessEvents and processReplacing, with what it
// sends back and what it marks for its editor recorded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/VSTPlugin.h"
#include "host/AEffEditor.h"
#include "tests/engine/midi/Msg.h"
#include "tests/host/recording_host.h"

inline Msg NoteOn(int note, int velocity = 100, int channel = 0, int delta = 0) {
    return {0x90 | channel, note, velocity, delta};
}
inline Msg NoteOff(int note, int channel = 0, int delta = 0) {
    return {0x80 | channel, note, 0, delta};
}
inline Msg Cc(int controller, int value, int channel = 0, int delta = 0) {
    return {0xB0 | channel, controller, value, delta};
}
inline Msg ProgramChange(int program, int channel = 0, int delta = 0) {
    return {0xC0 | channel, program, 0, delta};
}
inline Msg Bend(int lsb, int msb, int channel = 0, int delta = 0) {
    return {0xE0 | channel, lsb, msb, delta};
}

// What Carla, Ardour and JUCE-based hosts put in byteSize: the whole
// record's size, where the documented value is 24.
constexpr VstInt32 kHostByteSize = 32;

inline VstMidiEvent ToEvent(const Msg& m, VstInt32 byteSize = kHostByteSize) {
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = byteSize;
    event.deltaFrames = m.delta;
    event.midiData[0] = static_cast<char>(m.status);
    event.midiData[1] = static_cast<char>(m.data1);
    event.midiData[2] = static_cast<char>(m.data2);
    return event;
}

inline Msg FromEvent(const VstMidiEvent& e) {
    return {static_cast<uint8_t>(e.midiData[0]), static_cast<uint8_t>(e.midiData[1]),
            static_cast<uint8_t>(e.midiData[2]), e.deltaFrames};
}

// A VstEvents list of any length over caller-owned events.
class EventList {
public:
    explicit EventList(std::vector<VstEvent*> entries)
        : memory(sizeof(VstEvents) + entries.size() * sizeof(VstEvent*)) {
        list()->numEvents = static_cast<VstInt32>(entries.size());
        list()->reserved = 0;
        for (size_t i = 0; i < entries.size(); ++i) slots()[i] = entries[i];
    }
    VstEvents* list() { return reinterpret_cast<VstEvents*>(memory.data()); }
    VstEvent** slots() { return VstEventEntries(list()); }

private:
    std::vector<VstIntPtr> memory;  // VstIntPtr: aligned for the list's pointers
};

// Records what the engine marks for refresh: indices, and -1 for postUpdate.
class MarkingEditor : public AEffEditor {
public:
    using AEffEditor::AEffEditor;
    void postUpdate() override { marks.push_back(-1); }
    void postUpdateIndexed(long index) override { marks.push_back(index); }
    std::vector<long> marks;
};

// The plug-in with that editor attached and open, as the real editor will be.
class EditedPlugin : public VSTPlugin {
public:
    EditedPlugin(audioMasterCallback audioMaster, int& error)
        : VSTPlugin(audioMaster, error, MakeEditor),
          recorder(static_cast<MarkingEditor*>(editor)) {  // owned and deleted by the effect
        SetEditorClosed(false);
    }
    // Runs between the block's MIDI handling and its flush, where another
    // thread may change a parameter while the audio thread copies audio.
    void midiInProcess() override {
        VSTPlugin::midiInProcess();
        if (afterMidiIn) afterMidiIn();
    }
    MarkingEditor* recorder;
    std::function<void()> afterMidiIn;

private:
    static MadeEditor MakeEditor(SPlugin* plugin, SGlobals*, int&) {
        return {new MarkingEditor(plugin), kHostUnknown};
    }
};

class Rig {
public:
    // Resumed, with the release that follows a resume already processed, and
    // nothing recorded yet. Built with MORVANE_RIG_OPTIONS_USED_THEN_OFF, it
    // has also played through all five pedal options and switched them off
    // again, so that the tests show the options, present and off, change
    // nothing.
    Rig() {
        resume();
        block();
#ifdef MORVANE_RIG_OPTIONS_USED_THEN_OFF
        UseEveryOptionThenSwitchOff();
#endif
        clear();
    }
    ~Rig() { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0); }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                       void* ptr = nullptr, float opt = 0) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    void resume() { dispatch(effMainsChanged, 0, 1); }
    void suspend() { dispatch(effMainsChanged, 0, 0); }
    void setProgram(int index) { dispatch(effSetProgram, 0, index); }
    int program() { return static_cast<int>(dispatch(effGetProgram)); }

    void set(VstInt32 index, float value) { effect->setParameter(effect, index, value); }
    float get(VstInt32 index) { return effect->getParameter(effect, index); }
    std::string text(VstInt32 opcode, VstInt32 index) {
        char buffer[256] = {};
        dispatch(opcode, index, 0, buffer);
        return buffer;
    }
    std::string name(VstInt32 index) { return text(effGetParamName, index); }
    std::string display(VstInt32 index) { return text(effGetParamDisplay, index); }
    std::string label(VstInt32 index) { return text(effGetParamLabel, index); }

    void send(const std::vector<Msg>& messages) {
        std::vector<VstMidiEvent> events;
        for (const Msg& m : messages) events.push_back(ToEvent(m, byteSize));
        std::vector<VstEvent*> entries;
        for (VstMidiEvent& e : events) entries.push_back(reinterpret_cast<VstEvent*>(&e));
        EventList list(entries);
        dispatch(effProcessEvents, 0, 0, list.list());
    }

    // One processReplacing block; returns the MIDI sent during it.
    std::vector<Msg> block(VstInt32 frames = 64) {
        const size_t before = host.midiSent.size();
        const size_t size = frames > 0 ? static_cast<size_t>(frames) : 1;
        std::vector<float> in0(size, 0.25f), in1(size, -0.5f), out0(size), out1(size);
        float* inputs[] = {in0.data(), in1.data()};
        float* outputs[] = {out0.data(), out1.data()};
        effect->processReplacing(effect, inputs, outputs, frames);
        return sentSince(before);
    }

    std::vector<Msg> play(const std::vector<Msg>& messages, VstInt32 frames = 64) {
        send(messages);
        return block(frames);
    }

    std::vector<Msg> sentSince(size_t before) {
        std::vector<Msg> sent;
        for (size_t i = before; i < host.midiSent.size(); ++i)
            for (const VstMidiEvent& e : host.midiSent[i]) sent.push_back(FromEvent(e));
        return sent;
    }

    // Sets the five pedal options to `value` in every program, then selects
    // program 0.
    void setOptionsEverywhere(float value) {
        for (int program = 0; program < VSTPlugin::kNumPrograms; ++program) {
            setProgram(program);
            for (int option = VSTPlugin::kKeysSurviveUp; option <= VSTPlugin::kAllNotesOffFlush;
                 ++option)
                set(option, value);
        }
        setProgram(0);
    }

    // Every path of the options once: a restrike, a key that outlives the
    // pedal, the middle pedal, pedals per channel, release velocities, All
    // Notes Off and Reset All Controllers; it ends with no note sounding,
    // held or captured and every pedal up.
    void UseEveryOptionThenSwitchOff() {
        setOptionsEverywhere(1.0f);
        play({NoteOn(60), NoteOn(61, 100, 1, 1), Cc(64, 127, 0, 2), Cc(66, 127, 1, 3),
              {0x80, 60, 30, 4}, {0x81, 61, 40, 5}, NoteOn(60, 90, 0, 6), Cc(64, 0, 0, 7),
              {0x80, 60, 20, 8}, Cc(66, 0, 1, 9), NoteOn(62, 100, 2, 10), Cc(64, 127, 2, 11),
              NoteOff(62, 2, 12), Cc(123, 0, 2, 13), NoteOn(63, 100, 0, 14), Cc(64, 127, 0, 15),
              NoteOff(63, 0, 16), Cc(121, 0, 0, 17), Cc(64, 0, 2, 18)});
        setOptionsEverywhere(0.0f);
        block();
        if (plugin->ActiveCount() != 0 || plugin->HeldCount() != 0 || get(VSTPlugin::kSustain) != 0)
            ADD_FAILURE() << "the pedal options' warm-up left something behind";
    }

    std::vector<long>& marks() { return plugin->recorder->marks; }
    void clear() {
        host.midiSent.clear();
        host.calls.clear();
        marks().clear();
    }

    RecordingHost host;
    VstInt32 byteSize = kHostByteSize;  // of every event send() hands over
    int error = 0;
    EditedPlugin* plugin = new EditedPlugin(RecordingHost::callback, error);
    AEffect* effect = plugin->getAeffect();
};

// Parameter values that select one step of the two integer parameters.
inline float Voices(int n) {
    return static_cast<float>(n) * 0.0078125f;
}
inline float Controller(int n) {
    return static_cast<float>(n) * 0.007874016f;
}
