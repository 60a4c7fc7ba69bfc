// SPDX-License-Identifier: MIT
// Connecting to X, loading and running the plug-in with its editor open, and the GUI loop:
// window events, size requests, idle calls, printed parameter changes and refused events.
#include "tools/vsthost/EditorSession.h"

#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "tools/vsthost/EventForwarder.h"
#include "tools/vsthost/XErrorTrap.h"

namespace vsthost {

namespace {

// Editors that report no size get a window of this one.
constexpr int kFallbackWidth = 320;
constexpr int kFallbackHeight = 240;
// The loop looks at the clock at least this often, whatever it waits for:
// another thread may read our connection's events into the queue while we
// sleep in poll (a plug-in using the display it was given).
constexpr std::chrono::milliseconds kLongestWait(20);

}  // namespace

bool parseDelivery(const std::string& text, Delivery& delivery) {
    for (const Delivery d : {Delivery::Forward, Delivery::Idle, Delivery::NoIdle}) {
        if (text == deliveryName(d)) {
            delivery = d;
            return true;
        }
    }
    return false;
}

const char* deliveryName(Delivery delivery) {
    switch (delivery) {
        case Delivery::Forward:
            return "forward";
        case Delivery::Idle:
            return "idle";
        case Delivery::NoIdle:
            return "none";
    }
    return "?";
}

EditorSession::EditorSession(EditorSettings settings) : settings_(std::move(settings)) {
    host_.setSampleRate(static_cast<float>(settings_.sampleRate));
    host_.setBlockSize(static_cast<VstInt32>(settings_.blockSize));
}

EditorSession::~EditorSession() {
    unload();
    if (display_ != nullptr) XCloseDisplay(display_);
}

bool EditorSession::connect(std::string& error) {
    if (display_ != nullptr) return true;
    // A plug-in given our display uses it from its own threads too.
    XInitThreads();
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) {
        const char* name = XDisplayName(nullptr);
        error = std::string("cannot open the X display '") + (name != nullptr ? name : "") + "'";
        return false;
    }
    // Ours before any plug-in sees the display, so that a plug-in that
    // swaps the handler puts ours back, never Xlib's process-ending default.
    installXErrorHandler();
    return true;
}

bool EditorSession::load(const std::string& path, std::string& error) {
    if (display_ == nullptr && !connect(error)) return false;
    unload();
    plugin_ = Plugin::Load(path, host_, error);
    if (!plugin_) return false;
    plugin_->dispatch(effOpen);
    plugin_->dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(settings_.sampleRate));
    plugin_->dispatch(effSetBlockSize, 0, settings_.blockSize);
    plugin_->dispatch(effMainsChanged, 0, 1);
    if (!settings_.pacedAudio) return true;
    audio_ = std::make_unique<PacedAudio>(*plugin_, settings_.midiLoop, settings_.blockSize,
                                          settings_.sampleRate);
    if (!audio_->start(error)) {
        error = path + ": " + error;
        unload();
        return false;
    }
    return true;
}

bool EditorSession::openEditor(std::string& error) {
    if (!plugin_) {
        error = "no plug-in is loaded";
        return false;
    }
    if (editorOpen_) return true;
    if ((plugin_->effect()->flags & effFlagsHasEditor) == 0) {
        error = plugin_->path() + ": the plug-in has no editor";
        return false;
    }
    ERect* rect = nullptr;
    plugin_->dispatch(effEditGetRect, 0, 0, &rect);
    int width = kFallbackWidth;
    int height = kFallbackHeight;
    if (rect != nullptr && rect->right > rect->left && rect->bottom > rect->top) {
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
    }
    if (frame_) {
        frame_->resize(width, height);
    } else {
        frame_ = std::make_unique<EditorFrame>(display_, width, height,
                                               "morvane-host: " + plugin_->effectName());
    }
    const VstIntPtr value =
        settings_.delivery == Delivery::Forward ? reinterpret_cast<VstIntPtr>(display_) : 0;
    openCalledAt_ = Clock::now();
    plugin_->dispatch(effEditOpen, 0, value,
                      reinterpret_cast<void*>(static_cast<std::uintptr_t>(frame_->window())));
    editorOpen_ = true;
    applySizeRequest();
    XFlush(display_);
    return true;
}

void EditorSession::closeEditor() {
    if (!editorOpen_ || !plugin_) return;
    plugin_->dispatch(effEditClose);
    editorOpen_ = false;
    printAutomation();
    XSync(display_, False);
}

void EditorSession::unload() {
    if (audio_) audio_->stop();
    if (plugin_) {
        closeEditor();
        plugin_->dispatch(effMainsChanged, 0, 0);
        plugin_->close();
        plugin_.reset();
    }
    audio_.reset();
    // After the plug-in: its windows may still be children of this one.
    frame_.reset();
    host_.takeAutomation();
    host_.takeSizeRequest();
}

void EditorSession::requestStop() {
    stopRequested_.store(true);
    host_.wakeup().wake();
}

void EditorSession::stopAudio() {
    if (audio_) audio_->stop();
}

bool EditorSession::reportRefused() {
    host_.eventCheck().take(refused_);
    if (refused_.empty()) return false;
    if (settings_.refusedOut != nullptr) report(*settings_.refusedOut, refused_);
    return true;
}

void EditorSession::applySizeRequest() {
    const auto size = host_.takeSizeRequest();
    if (size && frame_) frame_->resize(size->first, size->second);
}

std::string EditorSession::formatAutomation(VstInt32 index, float value, const std::string& name,
                                            const std::string& display, const std::string& label) {
    char number[32];
    std::snprintf(number, sizeof number, "%g", static_cast<double>(value));
    std::string line =
        "automate " + std::to_string(index) + " \"" + name + "\" " + number + " \"" + display;
    if (!label.empty()) line += " " + label;
    return line + "\"";
}

void EditorSession::printAutomation() {
    const std::vector<Automation> changes = host_.takeAutomation();
    if (settings_.automationOut == nullptr || !plugin_) return;
    // Here, outside the plug-in's callback, the plug-in can be asked for the
    // texts without the risk of meeting a lock it holds while it calls back.
    // An index the plug-in does not have is printed without texts rather
    // than asked about.
    const VstInt32 count = plugin_->effect()->numParams;
    for (const Automation& change : changes) {
        const bool known = change.index >= 0 && change.index < count;
        *settings_.automationOut << formatAutomation(
                                        change.index, change.value,
                                        known ? plugin_->parameterName(change.index) : "",
                                        known ? plugin_->parameterDisplay(change.index) : "",
                                        known ? plugin_->parameterLabel(change.index) : "")
                                 << std::endl;
    }
}

void EditorSession::handleEvents() {
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (frame_ && frame_->handle(event)) continue;
        if (settings_.delivery == Delivery::Forward && plugin_ && forwardEvent(display_, event)) {
            ++forwardedEvents_;
            // A click may have reported a change: print it before the next event.
            printAutomation();
        }
    }
}

EditorSession::Ending EditorSession::run(Clock::time_point until, const std::function<bool()>& tick,
                                         std::chrono::milliseconds tickEvery) {
    const bool idles = settings_.delivery != Delivery::NoIdle;
    Clock::time_point nextIdle = Clock::now() + settings_.idleInterval;
    Clock::time_point nextTick = Clock::now();
    for (;;) {
        handleEvents();
        applySizeRequest();
        printAutomation();
        if (reportRefused() && settings_.stopAtRefused) return Ending::EventRefused;
        if (stopRequested_.exchange(false)) return Ending::Requested;
        if (frame_ && frame_->closeRequested()) return Ending::WindowClosed;

        Clock::time_point now = Clock::now();
        if (now >= until) return Ending::TimeUp;
        if (tick && now >= nextTick) {
            if (!tick()) return Ending::TickStopped;
            now = Clock::now();
            nextTick = now + tickEvery;
        }
        if (idles && editorOpen_ && now >= nextIdle) {
            // From this call's start: two calls are never closer than the
            // interval, however long one of them took.
            nextIdle = Clock::now() + settings_.idleInterval;
            plugin_->dispatch(effEditIdle);
            ++idleCalls_;
            printAutomation();
            continue;  // the idle call may have queued events or requests
        }

        Clock::time_point wakeAt = std::min(until, now + kLongestWait);
        if (idles && editorOpen_) wakeAt = std::min(wakeAt, nextIdle);
        if (tick) wakeAt = std::min(wakeAt, nextTick);
        if (XPending(display_) > 0) continue;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
            wakeAt - now + std::chrono::microseconds(999));
        pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {host_.wakeup().fd(), POLLIN, 0}};
        poll(fds, 2, static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count())));
        host_.wakeup().drain();
    }
}

}  // namespace vsthost
