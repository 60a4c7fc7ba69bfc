// SPDX-License-Identifier: MIT
// A plug-in run as a host runs it while its editor is open: the host's own X
// connection (DISPLAY) and a top-level window for the editor, real-time
// paced audio on a thread of its own (PacedAudio), and a GUI loop on the
// calling thread that serves the window, idles the editor and prints the
// parameter changes the editor reports.
//
// How the editor's X events are delivered is the host's choice (Delivery):
// - Forward: the host's Display* goes to the plug-in as effEditOpen's value,
//   X events of the plug-in's windows on that connection are forwarded to the
//   function named in each window's "_XEventProc", and effEditIdle is called
//   as in Idle. A plug-in that keeps to its own connection (Morvane's 64-bit
//   build) publishes no such function, and this is then the same as Idle.
// - Idle: no display is handed over; effEditIdle every idle interval.
// - NoIdle ("none"): no display, and effEditIdle is never called.
//
// Every call into the plug-in but the audio thread's is made on the thread
// that created the session.
#pragma once

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "tools/vsthost/BlockSchedule.h"
#include "tools/vsthost/EditorFrame.h"
#include "tools/vsthost/EditorHost.h"
#include "tools/vsthost/PacedAudio.h"
#include "tools/vsthost/Plugin.h"

namespace vsthost {

enum class Delivery { Forward, Idle, NoIdle };

bool parseDelivery(const std::string& text, Delivery& delivery);
const char* deliveryName(Delivery delivery);

// Real hosts idle their editors every 20 to 70 ms.
constexpr std::chrono::milliseconds kMinIdleInterval(20);
constexpr std::chrono::milliseconds kMaxIdleInterval(70);
constexpr std::chrono::milliseconds kDefaultIdleInterval(50);

struct EditorSettings {
    Delivery delivery = Delivery::Idle;
    std::chrono::milliseconds idleInterval = kDefaultIdleInterval;
    std::uint32_t sampleRate = 44100;
    std::uint32_t blockSize = 512;
    // Played in a loop when given; must use blockSize and outlive the session.
    const BlockSchedule* midiLoop = nullptr;
    // Where each reported parameter change is printed, one line each
    // (see EditorSession::formatAutomation); nowhere when null.
    std::ostream* automationOut = nullptr;
    // Where each event the plug-in sends that JACK would refuse is reported
    // (see vsthost::report); nowhere when null.
    std::ostream* refusedOut = nullptr;
    // Whether such an event ends run() (Ending::EventRefused).
    bool stopAtRefused = false;
    // Whether load() starts the session's own audio thread (PacedAudio).
    // Off when the caller runs the plug-in's audio itself, as the live
    // command does from JACK's process callback.
    bool pacedAudio = true;
};

class EditorSession {
public:
    using Clock = std::chrono::steady_clock;

    explicit EditorSession(EditorSettings settings);
    // Unloads the plug-in, then closes the window and the connection.
    ~EditorSession();

    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    // Opens the host's X connection. False with a one-line `error`.
    bool connect(std::string& error);
    // Loads and opens the plug-in, sets rate and block size, resumes it and
    // starts the audio thread (see pacedAudio). connect() must have succeeded.
    bool load(const std::string& path, std::string& error);
    // effEditGetRect, a window of that size (created, or resized when one
    // is left from an earlier open), effEditOpen with it.
    bool openEditor(std::string& error);
    // effEditClose; the window stays.
    void closeEditor();
    // Stops the audio, closes the editor if open, suspends, closes and
    // unloads the plug-in, and destroys the window.
    void unload();

    enum class Ending {
        WindowClosed,  // WM_DELETE_WINDOW, or the window was destroyed
        TimeUp,        // `until` passed
        TickStopped,   // `tick` answered false
        Requested,     // requestStop()
        EventRefused,  // an event out of order or out of block, with stopAtRefused
    };
    // The GUI loop, until one of the endings. `tick`, if given, is called
    // on this thread about every `tickEvery`.
    Ending run(Clock::time_point until, const std::function<bool()>& tick = {},
               std::chrono::milliseconds tickEvery = std::chrono::milliseconds(10));
    // Ends run() soon; async-signal-safe.
    void requestStop();
    // Stops the audio thread, as unload() does first, for a caller that
    // wants the final counts while the plug-in is still loaded.
    void stopAudio();
    // Reports the refused events noted since the last report to
    // refusedOut; run() does so as it goes. True if there were any.
    bool reportRefused();

    Display* display() const { return display_; }
    const EditorFrame* frame() const { return frame_.get(); }
    Plugin* plugin() const { return plugin_.get(); }
    EditorHost& host() { return host_; }
    bool editorOpen() const { return editorOpen_; }
    // Just before the last effEditOpen was dispatched.
    Clock::time_point openCalledAt() const { return openCalledAt_; }

    std::uint64_t idleCalls() const { return idleCalls_; }
    std::uint64_t forwardedEvents() const { return forwardedEvents_; }
    std::uint64_t audioBlocks() const { return audio_ ? audio_->blocks() : 0; }
    // Events the plug-in sent that JACK would have refused, since the
    // session was made.
    std::uint64_t outOfOrderEvents() const { return host_.eventCheck().outOfOrder(); }
    std::uint64_t outOfBlockEvents() const { return host_.eventCheck().outOfBlock(); }

    // One printed line: "automate INDEX "NAME" VALUE "DISPLAY"", the
    // display with the label after it when there is one.
    static std::string formatAutomation(VstInt32 index, float value, const std::string& name,
                                        const std::string& display, const std::string& label);

private:
    void handleEvents();
    void applySizeRequest();
    void printAutomation();

    EditorSettings settings_;
    EditorHost host_;
    Display* display_ = nullptr;
    std::unique_ptr<Plugin> plugin_;
    std::unique_ptr<PacedAudio> audio_;
    std::unique_ptr<EditorFrame> frame_;
    bool editorOpen_ = false;
    Clock::time_point openCalledAt_{};
    std::atomic<bool> stopRequested_{false};
    std::uint64_t idleCalls_ = 0;
    std::uint64_t forwardedEvents_ = 0;
    RefusedEvents refused_;
};

}  // namespace vsthost
