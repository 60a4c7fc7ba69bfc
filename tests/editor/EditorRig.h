// SPDX-License-Identifier: MIT
// Morvane's editor as a host shows it: the plug-in loaded through the
// companion host's library, a host window on a connection of the test's own
// at the root's origin, the editor opened into it with effEditOpen, real
// pointer input through XTest and the screen read back.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/toolkit/support/Input.h"
#include "tests/toolkit/support/ServerView.h"
#include "tests/toolkit/support/Wait.h"
#include "tools/vsthost/Host.h"
#include "tools/vsthost/Plugin.h"

namespace editortest {

using vsthost::CallbackRecord;
using vsthost::Host;
using vsthost::Plugin;

// Colours of the panel as the screen shows them (24-bit TrueColor).
constexpr unsigned long kBlack = 0x000000;
constexpr unsigned long kWhite = 0xffffff;
constexpr unsigned long kPanelGrey = 0x4d5154;

inline std::unique_ptr<Plugin> Load(Host& host) {
    std::string error;
    std::unique_ptr<Plugin> plugin = Plugin::Load(MORVANE_PLUGIN_PATH, host, error);
    EXPECT_TRUE(plugin) << error;
    return plugin;
}

// A mapped top-level window as a host makes it, on its own connection.
class HostWindow {
public:
    HostWindow(int x = 0, int y = 0, int width = 400, int height = 300) {
        display = XOpenDisplay(nullptr);
        if (!display) return;
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixel = 0x303030;
        window = XCreateWindow(display, DefaultRootWindow(display), x, y,
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                               CopyFromParent, InputOutput, CopyFromParent,
                               CWOverrideRedirect | CWBackPixel, &a);
        XMapRaised(display, window);
        XSync(display, False);
    }
    ~HostWindow() {
        if (!display) return;
        XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    void* Ptr() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)); }

    // Size as the server has it now.
    void Size(int& width, int& height) const {
        XWindowAttributes a{};
        XGetWindowAttributes(display, window, &a);
        width = a.width;
        height = a.height;
    }

    Display* display = nullptr;
    Window window = 0;
};

// The mapped children of the root whose name satisfies `match`, with
// their geometry.
template <class Match>
std::vector<XWindowAttributes> MappedTopLevels(Display* display, Match match) {
    std::vector<XWindowAttributes> found;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a{};
        if (match(testsupport::WindowTitle(display, children[i])) &&
            XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable)
            found.push_back(a);
    }
    if (children) XFree(children);
    return found;
}

// One pixel of the screen at root coordinates.
inline unsigned long ScreenPixel(Display* display, int x, int y) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0ul;
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xffffff;
    XDestroyImage(image);
    return pixel;
}

// A rectangle of the screen, row by row.
class ScreenArea {
public:
    ScreenArea(Display* display, int x, int y, int w, int h) : width(w), height(h) {
        XImage* image = XGetImage(display, DefaultRootWindow(display), x, y,
                                  static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes,
                                  ZPixmap);
        if (!image) return;
        for (int row = 0; row < h; ++row)
            for (int column = 0; column < w; ++column)
                pixels.push_back(XGetPixel(image, column, row) & 0xffffff);
        XDestroyImage(image);
    }
    unsigned long At(int x, int y) const {
        return pixels.empty() ? ~0ul : pixels[static_cast<std::size_t>(y * width + x)];
    }
    int Count(unsigned long colour) const {
        int n = 0;
        for (unsigned long p : pixels) n += p == colour;
        return n;
    }
    bool operator==(const ScreenArea& o) const { return pixels == o.pixels; }

    int width;
    int height;
    std::vector<unsigned long> pixels;
};

// Waits until the pixel shows `colour`.
inline bool WaitForPixel(Display* display, int x, int y, unsigned long colour) {
    return testsupport::WaitFor([&] { return ScreenPixel(display, x, y) == colour; });
}

// The automation calls logged so far, as (index, value).
inline std::vector<std::pair<int, float>> Automation(const Host& host) {
    std::vector<std::pair<int, float>> out;
    for (const CallbackRecord& r : host.log().recordsOf(audioMasterAutomate))
        out.emplace_back(r.index, r.opt);
    return out;
}

// Runs one block of `frames` and returns the MIDI events it sent to the host.
inline std::vector<VstMidiEvent> RunBlock(Plugin& plugin, Host& host, VstEvents* in = nullptr,
                                          int frames = 64) {
    host.log().clear();
    if (in) plugin.dispatch(effProcessEvents, 0, 0, in);
    std::vector<float> l(static_cast<std::size_t>(frames)), r(l), ol(l), orr(l);
    float* inputs[2] = {l.data(), r.data()};
    float* outputs[2] = {ol.data(), orr.data()};
    plugin.processReplacing(inputs, outputs, frames);
    std::vector<VstMidiEvent> out;
    for (const CallbackRecord& rec : host.log().recordsOf(audioMasterProcessEvents))
        out.insert(out.end(), rec.midiEvents.begin(), rec.midiEvents.end());
    return out;
}

// A list of MIDI messages for effProcessEvents, kept alive with it.
class MidiList {
public:
    void Add(unsigned char status, unsigned char data1, unsigned char data2) {
        VstMidiEvent e{};
        e.type = kVstMidiType;
        e.byteSize = kVstMidiEventByteSize;
        e.midiData[0] = static_cast<char>(status);
        e.midiData[1] = static_cast<char>(data1);
        e.midiData[2] = static_cast<char>(data2);
        events.push_back(e);
    }
    VstEvents* List() {
        storage.assign(sizeof(VstEvents) + events.size() * sizeof(VstEvent*), 0);
        auto* list = reinterpret_cast<VstEvents*>(storage.data());
        list->numEvents = static_cast<VstInt32>(events.size());
        for (std::size_t i = 0; i < events.size(); ++i)
            VstEventEntries(list)[i] = reinterpret_cast<VstEvent*>(&events[i]);
        return list;
    }

private:
    std::vector<VstMidiEvent> events;
    std::vector<unsigned char> storage;
};

}  // namespace editortest
