// SPDX-License-Identifier: MIT
// A window that records what the event dispatch tells it, and a stand-in
// host window on a connection of its own.
#pragma once

#include <X11/Xlib.h>

#include <mutex>
#include <thread>
#include <vector>

#include "toolkit/globals.h"
#include "toolkit/gui/SWindow.h"
#include "toolkit/gui/context/SInput.h"

namespace testsupport {

// Each recording callback takes the one mutex before touching its vector, because dispatch may
// call in on a thread other than the test's; the getters copy their vector under the same lock.
class Recorder : public vexa::gui::SWindow {
public:
    using SWindow::SWindow;
    // Retire runs in the derived destructor body, so it runs while the mutex and vectors below
    // still exist and before SWindow's own destructor runs.
    ~Recorder() override { Retire(); }

    // One mouse-state callback: the index reported, the 23 flags as they stood at that call, and
    // the thread it arrived on.
    struct Change {
        int index;
        bool state[23];
        std::thread::id thread;
    };
    struct KeyChange {
        int key;
        bool pressed;
        int modifiers;
        int keyClass;
    };

    void MouseStateChanged(bool* state, int index) override {
        std::lock_guard<std::mutex> lock(mutex);
        // The brace initialiser leaves all 23 flags false, then the loop copies them. Because the
        // pointer is not kept, later writes to the caller's array leave what was recorded
        // unchanged.
        Change c{index, {}, std::this_thread::get_id()};
        for (int i = 0; i < 23; ++i) c.state[i] = state[i];
        changes.push_back(c);
    }
    // dx and dy are ignored; the absolute position comes from input, or (0, 0) when there is no
    // input object.
    void MousePosChanged(int dx, int dy) override {
        std::lock_guard<std::mutex> lock(mutex);
        positions.push_back({input ? input->x : 0, input ? input->y : 0});
    }
    void KeyStateChanged(int key, bool pressed, int modifiers, int keyClass) override {
        std::lock_guard<std::mutex> lock(mutex);
        keys.push_back({key, pressed, modifiers, keyClass});
    }
    void Draw(const Rectangle& r) override {
        std::lock_guard<std::mutex> lock(mutex);
        draws.push_back(r);
    }
    void DrawArea(unsigned n) override {
        std::lock_guard<std::mutex> lock(mutex);
        areas.push_back(n);
    }
    void DrawOutlines(const Rectangle& r) override {
        std::lock_guard<std::mutex> lock(mutex);
        outlines.push_back(r);
    }
    void Stop() override {
        // SWindow::Stop runs before the lock is taken. Since std::mutex is not recursive, a
        // recorded callback that it made on this thread would otherwise deadlock.
        SWindow::Stop();
        std::lock_guard<std::mutex> lock(mutex);
        ++stops;
    }
    void ParseEvent(vexa::gui::SEvent* e) override {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(*e);
        // Only events that carry data replace bindingWords, with their first three ints; the data
        // must hold at least three.
        if (e->data) {
            const int* words = static_cast<const int*>(e->data);
            bindingWords.assign(words, words + 3);
        }
    }

    std::vector<Change> Changes() {
        std::lock_guard<std::mutex> lock(mutex);
        return changes;
    }
    std::vector<int> Indices() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<int> out;
        for (const Change& c : changes) out.push_back(c.index);
        return out;
    }
    std::size_t ChangeCount() {
        std::lock_guard<std::mutex> lock(mutex);
        return changes.size();
    }
    std::vector<KeyChange> Keys() {
        std::lock_guard<std::mutex> lock(mutex);
        return keys;
    }
    std::size_t DrawCount() {
        std::lock_guard<std::mutex> lock(mutex);
        return draws.size();
    }
    std::size_t PositionCount() {
        std::lock_guard<std::mutex> lock(mutex);
        return positions.size();
    }
    vexa::gui::Point LastPosition() {
        std::lock_guard<std::mutex> lock(mutex);
        // (-1, -1) means nothing was recorded, which keeps it apart from the (0, 0) recorded when
        // input was missing.
        return positions.empty() ? vexa::gui::Point(-1, -1) : positions.back();
    }
    std::vector<vexa::gui::SEvent> Events() {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
    // bindingWords, areas, outlines and stops are left as they are.
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex);
        changes.clear();
        keys.clear();
        draws.clear();
        positions.clear();
        events.clear();
    }

    std::mutex mutex;
    std::vector<Change> changes;
    std::vector<KeyChange> keys;
    std::vector<Rectangle> draws;
    std::vector<vexa::gui::Point> positions;
    std::vector<vexa::gui::SEvent> events;
    std::vector<int> bindingWords;
    std::vector<unsigned> areas;
    std::vector<Rectangle> outlines;
    int stops = 0;
};

// A mapped top-level window at the root's origin, made on a connection of
// its own as a host would.
class HostWindow {
public:
    // Defaults to 400 by 300. Override-redirect keeps a window manager from placing or reparenting
    // it, so it stays at the root's origin with the size asked.
    HostWindow(int width = 400, int height = 300) {
        display = XOpenDisplay(nullptr);
        // Without a connection, display stays null, window stays 0 and the destructor does
        // nothing.
        if (!display) return;
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixel = BlackPixel(display, DefaultScreen(display));
        window = XCreateWindow(display, DefaultRootWindow(display), 0, 0,
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                               CopyFromParent, InputOutput, CopyFromParent,
                               CWOverrideRedirect | CWBackPixel, &a);
        XMapRaised(display, window);
        // The map has reached the server before any test uses the id as a parent.
        XSync(display, False);
    }
    ~HostWindow() {
        if (!display) return;
        // Our requests first, as a host that closes the editor before it
        // destroys the window.
        if (dps) XSync(dps, False);
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    // This is the window as the int that SWindow's constructors take for their host window.
    int Id() const { return static_cast<int>(window); }

    Display* display = nullptr;
    Window window = 0;
};

}  // namespace testsupport
