// SPDX-License-Identifier: MIT
// Base of the editor object an effect owns. The host reaches it through the
// effect's dispatcher; the derived editor overrides what it needs.
#pragma once

#include <atomic>

#include "host/vst/aeffect.h"

class AudioEffect;

class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect) : effect(effect) {}
    virtual ~AEffEditor() = default;

    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    virtual VstInt32 getRect(ERect** rect) {
        if (rect) *rect = nullptr;
        return 0;
    }
    virtual VstInt32 open(void* ptr) {
        systemWindow = ptr;
        return 0;
    }
    virtual void close() {}
    virtual void idle() {}
    virtual void update() {}
    virtual void postUpdate() { updateFlag = 1; }

    // Per-parameter refreshes from the audio side: mark an index (a parameter,
    // or one of the editor's own refresh codes), refresh every marked index,
    // or refresh one index at once.
    virtual void updateIndexed() {}
    virtual void postUpdateIndexed(long index) {}
    virtual void updateAtIndex(long index) {}

    virtual VstInt32 onKeyDown(VstKeyCode& keyCode) { return -1; }
    virtual VstInt32 onKeyUp(VstKeyCode& keyCode) { return -1; }
    virtual VstInt32 setKnobMode(VstInt32 mode) { return 0; }
    virtual bool onWheel(float distance) { return false; }

protected:
    void* systemWindow = nullptr;
    AudioEffect* effect;
    // Set from the audio side, read by the editor's own thread: atomic, so
    // that posting a refresh never takes a lock.
    std::atomic<VstInt32> updateFlag{0};
};
