// SPDX-License-Identifier: MIT
// A VST 2 plug-in with a small X editor, for testing the host's editor mode;
// what it shows and reports is in FakeEditorProtocol.h. Audio passes
// through; MIDI goes back to the host as FakeEcho.h says.
#include <X11/Xlib.h>
#include <pthread.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "host/vst/aeffect.h"
#include "tests/tools/vsthost/fakes/FakeEcho.h"
#include "tests/tools/vsthost/fakes/FakeEditorProtocol.h"

// Exports with C linkage and default visibility, so the host finds VSTPluginMain by its plain
// name.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace fake_editor;

// One per instance: created by VSTPluginMain, reached through effect.object, and deleted by
// effClose.
struct FakeEditor {
    AEffect effect{};
    audioMasterCallback master = nullptr;
    float toggle = 0.0f;
    // effEditGetRect hands out the address of this field, so it must stay in place until effClose.
    ERect rect{0, 0, static_cast<std::int16_t>(kRectHeight), static_cast<std::int16_t>(kRectWidth)};

    Display* display = nullptr;
    // True when the host passed no display (value 0); the editor then opens its own connection,
    // pumps its events in idle and closes it.
    bool ownDisplay = false;
    Window child = 0;
    GC gc = nullptr;
    // The thread that ran effEditOpen; handle compares the pressing thread with it.
    pthread_t openThread{};

    // Events may come from the host's forwarding and the stats be read from
    // another thread.
    std::mutex mutex;
    // Copied out whole, under the mutex, by effVendorSpecific with kQueryStats.
    EditorStats stats;

    // MIDI received since the last block; only the audio thread touches it.
    std::vector<VstMidiEvent> pending;
};

FakeEditor* self(AEffect* effect) { return static_cast<FakeEditor*>(effect->object); }

// The one editor that "_XEventProc" reaches; tests open one at a time.
FakeEditor* forwardedTo = nullptr;

// Steady clock, so the recorded idle times only grow and only their differences mean anything.
std::int64_t microsecondsNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The flush sends the paint to the server without waiting for a later request.
void paintMark(FakeEditor* fx) {
    XSetForeground(fx->display, fx->gc, kMarkColour);
    XFillRectangle(fx->display, fx->child, fx->gc, kMarkX, kMarkY, kMarkWidth, kMarkHeight);
    XFlush(fx->display);
}

// Ignores events for other windows and events after a close. The counters change under the lock,
// but painting and the automation call come after it is released, so the host callback never runs
// while the mutex is held. A Button1 press flips the toggle between 0 and 1 and reports it as
// parameter 0.
void handle(FakeEditor* fx, XEvent& event, bool forwarded) {
    if (fx->child == 0 || event.xany.window != fx->child) return;
    bool pressed = false;
    {
        std::lock_guard<std::mutex> lock(fx->mutex);
        ++(forwarded ? fx->stats.forwardedEvents : fx->stats.ownEvents);
        if (event.type == Expose) ++fx->stats.exposes;
        if (event.type == ButtonPress && event.xbutton.button == Button1) {
            pressed = true;
            ++fx->stats.presses;
            if (pthread_equal(pthread_self(), fx->openThread)) ++fx->stats.pressesOnOpenThread;
        }
    }
    // A count of 0 marks the last Expose of a series, so the mark is painted once for each series.
    if (event.type == Expose && event.xexpose.count == 0) paintMark(fx);
    if (pressed) {
        fx->toggle = fx->toggle < 0.5f ? 1.0f : 0.0f;
        fx->master(&fx->effect, audioMasterAutomate, 0, 0, nullptr, fx->toggle);
    }
}

// Reached through the address published as _XEventProc; its events are counted as forwarded.
void eventProc(XEvent* event) {
    if (forwardedTo != nullptr && event != nullptr) handle(forwardedTo, *event, true);
}

// Stores eventProc's address as format-32 items, which Xlib passes as longs: one item on i386,
// otherwise the low 32 bits and then the high 32 bits.
void publishEventProc(Display* display, Window window) {
    const Atom atom = XInternAtom(display, "_XEventProc", False);
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(&eventProc);
#if defined(__i386__)
    long items[1] = {static_cast<long>(address)};
#else
    long items[2] = {static_cast<long>(address & 0xFFFFFFFFu),
                     static_cast<long>(static_cast<std::uint64_t>(address) >> 32)};
#endif
    XChangeProperty(display, window, atom, atom, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(items), sizeof items / sizeof items[0]);
}

// ptr carries the parent window and value the host's Display*, or 0. Returns 0 with no parent,
// with an editor already open, or when its own display cannot be opened. Only on the host's
// display does it publish eventProc and become forwardedTo.
VstIntPtr openEditor(FakeEditor* fx, VstIntPtr value, void* ptr) {
    if (ptr == nullptr || fx->child != 0) return 0;
    const Window parent = static_cast<Window>(reinterpret_cast<std::uintptr_t>(ptr));
    fx->ownDisplay = value == 0;
    fx->display = fx->ownDisplay ? XOpenDisplay(nullptr) : reinterpret_cast<Display*>(value);
    if (fx->display == nullptr) return 0;
    fx->openThread = pthread_self();
    fx->child = XCreateSimpleWindow(fx->display, parent, kChildX, kChildY, kChildWidth,
                                    kChildHeight, 0, 0, kChildColour);
    XSelectInput(fx->display, fx->child, ButtonPressMask | ExposureMask | StructureNotifyMask);
    fx->gc = XCreateGC(fx->display, fx->child, 0, nullptr);
    if (!fx->ownDisplay) {
        forwardedTo = fx;
        publishEventProc(fx->display, fx->child);
    }
    XMapWindow(fx->display, fx->child);
    XFlush(fx->display);
    {
        std::lock_guard<std::mutex> lock(fx->mutex);
        ++fx->stats.opens;
        fx->stats.hostDisplay = !fx->ownDisplay;
    }
    // Asks the host for the requested size only after the window is mapped and the open has been
    // counted.
    fx->master(&fx->effect, audioMasterSizeWindow, kRequestedWidth, kRequestedHeight, nullptr,
               0.0f);
    return 1;
}

// Does nothing when closed, so effClose after effEditClose is harmless. forwardedTo is cleared
// first so that forwarded events stop reaching this editor; XSync waits until the server has
// handled the destroy before the display is closed or left to the host.
void closeEditor(FakeEditor* fx) {
    if (fx->child == 0) return;
    if (forwardedTo == fx) forwardedTo = nullptr;
    XFreeGC(fx->display, fx->gc);
    XDestroyWindow(fx->display, fx->child);
    XSync(fx->display, False);
    if (fx->ownDisplay) XCloseDisplay(fx->display);
    fx->display = nullptr;
    fx->child = 0;
    fx->gc = nullptr;
    std::lock_guard<std::mutex> lock(fx->mutex);
    ++fx->stats.closes;
}

// Records the time of the first kMaxIdleTimes calls but counts every call; it reads events only
// from its own display, since events on the host's display come through eventProc.
void idle(FakeEditor* fx) {
    {
        std::lock_guard<std::mutex> lock(fx->mutex);
        if (fx->stats.idleCalls < kMaxIdleTimes) {
            fx->stats.idleTimes[fx->stats.idleCalls] = microsecondsNow();
        }
        ++fx->stats.idleCalls;
    }
    if (fx->child == 0 || !fx->ownDisplay) return;
    while (XPending(fx->display) > 0) {
        XEvent event;
        XNextEvent(fx->display, &event);
        handle(fx, event, false);
    }
}

VstIntPtr dispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                     float opt) {
    FakeEditor* fx = self(effect);
    switch (opcode) {
        case effClose:
            closeEditor(fx);
            // The editor is closed first because its window and display are reached through fx.
            delete fx;
            return 1;
        case effEditGetRect:
            // The host receives a pointer into fx->rect, which is valid until effClose.
            if (ptr == nullptr) return 0;
            *static_cast<ERect**>(ptr) = &fx->rect;
            return 1;
        case effEditOpen:
            return openEditor(fx, value, ptr);
        case effEditClose:
            closeEditor(fx);
            return 1;
        case effEditIdle:
            idle(fx);
            return 1;
        case effGetParamName:
            if (index == 0) std::strcpy(static_cast<char*>(ptr), kParameterName);
            return 0;
        case effGetParamDisplay:
            if (index == 0) std::strcpy(static_cast<char*>(ptr), fx->toggle < 0.5f ? "Off" : "On");
            return 0;
        case effGetEffectName:
            std::strcpy(static_cast<char*>(ptr), kEffectName);
            return 1;
        // New events go onto pending for the next process call; any kTellByteSize instruction
        // among them is also reported at once as automation of kByteSizeReport, with its byteSize
        // as the value.
        case effProcessEvents:
        {
            if (ptr == nullptr) return 0;
            const std::size_t before = fx->pending.size();
            fake_echo::receive(*static_cast<const VstEvents*>(ptr), fx->pending);
            for (std::size_t i = before; i < fx->pending.size(); ++i) {
                const VstMidiEvent& event = fx->pending[i];
                if (fake_echo::isInstruction(event) &&
                    event.midiData[2] == fake_echo::kTellByteSize) {
                    fx->master(&fx->effect, audioMasterAutomate, kByteSizeReport, 0, nullptr,
                               static_cast<float>(event.byteSize));
                }
            }
            return 1;
        }
        case effVendorSpecific:
            // Only kQueryStats with a buffer answers; the stats are copied under the lock because
            // handle may be changing them.
            if (index == kQueryStats && ptr != nullptr) {
                std::lock_guard<std::mutex> lock(fx->mutex);
                *static_cast<EditorStats*>(ptr) = fx->stats;
                return 1;
            }
            return 0;
        default:
            return 0;
    }
}

void setParameter(AEffect* effect, VstInt32 index, float value) {
    if (index == 0) self(effect)->toggle = value;
}

float getParameter(AEffect* effect, VstInt32 index) {
    return index == 0 ? self(effect)->toggle : 0.0f;
}

// Copies both input channels to the outputs, then sends the pending MIDI back through
// audioMasterProcessEvents during this same call, with frames as the block length that kPastTheEnd
// uses.
void processReplacing(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
    for (int channel = 0; channel < 2; ++channel) {
        std::memcpy(outputs[channel], inputs[channel],
                    sizeof(float) * static_cast<unsigned>(frames));
    }
    FakeEditor* fx = self(effect);
    fake_echo::echo(fx->pending, frames, [fx](VstEvents* events) {
        fx->master(&fx->effect, audioMasterProcessEvents, 0, 0, events, 0.0f);
    });
}

}  // namespace

// A host that answers 0 to audioMasterVersion gets no plug-in. The record lives inside FakeEditor
// and points back to it through object.
FAKE_EXPORT AEffect* VSTPluginMain(audioMasterCallback master) {
    if (master(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    FakeEditor* fx = new FakeEditor;
    fx->master = master;
    AEffect& e = fx->effect;
    e.magic = kEffectMagic;
    e.dispatcher = &dispatcher;
    e.setParameter = &setParameter;
    e.getParameter = &getParameter;
    e.processReplacing = &processReplacing;
    e.numPrograms = 1;
    e.numParams = kNumParameters;
    e.numInputs = 2;
    e.numOutputs = 2;
    // Announces an editor and replacing processing, which the host needs before it opens the
    // editor or calls processReplacing.
    e.flags = effFlagsHasEditor | effFlagsCanReplacing;
    e.ioRatio = 1.0f;
    e.object = fx;
    e.uniqueID = VstFourCC('F', 'k', 'E', 'd');
    e.version = 1;
    return &e;
}
