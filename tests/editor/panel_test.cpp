// SPDX-License-Identifier: MIT
// The control panel as a user meets it: Morvane loaded by a host, its editor
// opened in the host's window, clicked and dragged with real pointer input,
// and what it tells the host and shows on the screen read back.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "tests/editor/EditorRig.h"

namespace editortest {
namespace {

using testsupport::Input;
using testsupport::WaitFor;

struct Spot {
    int x, y, w, h;
    int CentreX() const { return x + w / 2; }
    int CentreY() const { return y + h / 2; }
};

// Control rectangles in panel pixels; the panel sits at the host window's
// origin, which sits at the root's.
constexpr Spot kLearn{28, 98, 16, 16};
constexpr Spot kDisable{53, 98, 16, 16};
constexpr Spot kInvert{90, 72, 40, 20};
constexpr Spot kKill{90, 97, 40, 20};
constexpr Spot kPanic{230, 72, 40, 20};
constexpr Spot kThru{230, 97, 40, 20};
constexpr Spot kPresetsSwitching{254, 51, 16, 16};
constexpr Spot kPresetsSustain{234, 51, 16, 16};
constexpr Spot kSustain{13, 123, 263, 32};
constexpr Spot kCcDial{45, 72, 30, 18};
constexpr Spot kTitle{10, 15, 270, 30};

// A face pixel of a button: inside its rounded corners and its outline,
// left of any label text.
int FaceX(const Spot& s) {
    return s.x + 3;
}
int FaceY(const Spot& s) {
    return s.y + s.h / 2;
}

class Panel : public ::testing::Test {
protected:
    void SetUp() override {
        plugin = Load(host);
        ASSERT_TRUE(plugin);
        ASSERT_NE(window.display, nullptr);
        plugin->dispatch(effOpen);
        plugin->dispatch(effMainsChanged, 0, 1);
        ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, window.Ptr()), 1);
        // The first idle pass has drawn the whole panel.
        ASSERT_TRUE(WaitForPixel(window.display, kSustain.x + 3, kSustain.y + 16, kPanelGrey));
        ASSERT_TRUE(WaitForPixel(window.display, 14, 100, kBlack));
        // Out of the way of every control.
        input.MoveTo(600, 600);
        // The first full refresh is on the screen (Kill ends as it was).
        Settle();
        Settle();
    }
    void TearDown() override {
        if (plugin && !plugin->isClosed()) {
            plugin->dispatch(effEditClose);
            plugin->dispatch(effMainsChanged, 0, 0);
            plugin->close();
        }
    }

    void Click(const Spot& s, unsigned button = 1) {
        input.MoveTo(s.CentreX(), s.CentreY());
        input.Click(button);
    }
    // Returns once every X event the plug-in's windows were sent so far has
    // been dispatched: a parameter change from the host makes the editor
    // repaint the Kill button, and that repaint reaches the plug-in's
    // connection after them, to be dispatched in order.
    void Settle() {
        const bool on = plugin->getParameter(5) < 0.5f;
        plugin->setParameter(5, on ? 1.0f : 0.0f);
        ASSERT_TRUE(WaitForPixel(window.display, FaceX(kKill), FaceY(kKill), on ? 0x0080ff : kBlack));
    }
    // A vertical drag with `button` from the centre of `spot`, through the
    // offsets `steps`. A dial reads where the pointer is when it handles a
    // press or a motion, as it would under a hand: each is dispatched before
    // the pointer moves on.
    void Drag(const Spot& spot, unsigned button, std::initializer_list<int> steps) {
        input.MoveTo(spot.CentreX(), spot.CentreY());
        input.Button(button, true);
        Settle();
        for (int dy : steps) {
            input.MoveTo(spot.CentreX(), spot.CentreY() + dy);
            Settle();
        }
        input.Button(button, false);
        Settle();
        input.MoveTo(600, 600);
    }
    // Waits until the host has been told `count` parameter changes in all.
    bool WaitForAutomation(std::size_t count) {
        return host.log().waitFor(audioMasterAutomate, count, std::chrono::seconds(10));
    }

    Host host;
    HostWindow window;
    Input input;
    std::unique_ptr<Plugin> plugin;
};

TEST_F(Panel, EachToggleButtonSetsItsParameterAndShowsItsOnColour) {
    struct Case {
        const char* name;
        Spot spot;
        int parameter;
        unsigned long face;
        unsigned long on;
    };
    const Case cases[] = {
        {"Disable", kDisable, 2, kBlack, 0xff0000},
        {"Invert", kInvert, 3, kBlack, 0xffecc8},
        {"Kill", kKill, 5, kBlack, 0x0080ff},
        {"Thru", kThru, 6, kBlack, 0xff8000},
        {"Presets Switching", kPresetsSwitching, 7, kBlack, 0xff0000},
        {"Presets Sustain", kPresetsSustain, 8, kBlack, 0xff00ff},
        {"Sustain", kSustain, 1, kPanelGrey, 0x0000ff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each click flips the parameter; the host hears of it, and the
        // button shows its on colour exactly while the parameter is on.
        for (int click = 0; click < 2; ++click) {
            const float before = plugin->getParameter(c.parameter);
            EXPECT_TRUE(WaitForPixel(window.display, FaceX(c.spot), FaceY(c.spot),
                                     before > 0.5f ? c.on : c.face));
            host.log().clear();
            Click(c.spot);
            ASSERT_TRUE(WaitForAutomation(1));
            const std::vector<std::pair<int, float>> told = Automation(host);
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].first, c.parameter);
            EXPECT_EQ(told[0].second, before > 0.5f ? 0.0f : 1.0f);
            EXPECT_EQ(plugin->getParameter(c.parameter), told[0].second);
            EXPECT_TRUE(WaitForPixel(window.display, FaceX(c.spot), FaceY(c.spot),
                                     told[0].second > 0.5f ? c.on : c.face));
        }
        input.MoveTo(600, 600);
    }
}

TEST_F(Panel, PanicSendsOffOnOffAndTheNextBlockCarriesThePanic) {
    RunBlock(*plugin, host);
    host.log().clear();
    Click(kPanic);
    ASSERT_TRUE(WaitForAutomation(3));
    input.MoveTo(600, 600);
    const std::vector<std::pair<int, float>> told = Automation(host);
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0], std::make_pair(4, 0.0f));
    EXPECT_EQ(told[1], std::make_pair(4, 1.0f));
    EXPECT_EQ(told[2], std::make_pair(4, 0.0f));
    EXPECT_EQ(plugin->getParameter(4), 0.0f);

    // All sound off and a centred pitch bend on each of the 16 channels.
    const std::vector<VstMidiEvent> sent = RunBlock(*plugin, host);
    ASSERT_EQ(sent.size(), 32u);
    for (const VstMidiEvent& e : sent) {
        const int kind = static_cast<unsigned char>(e.midiData[0]) & 0xf0;
        EXPECT_TRUE(kind == 0xb0 || kind == 0xe0) << kind;
    }
    EXPECT_TRUE(RunBlock(*plugin, host).empty());  // once per press
}

TEST_F(Panel, SustainOffReleasesTheHeldNotesAtTheNextBlock) {
    RunBlock(*plugin, host);  // the release that follows every resume
    Click(kSustain);
    ASSERT_TRUE(WaitForAutomation(1));
    ASSERT_EQ(plugin->getParameter(1), 1.0f);

    MidiList notes;
    notes.Add(0x90, 60, 100);
    notes.Add(0x90, 64, 100);
    notes.Add(0x80, 60, 0);
    notes.Add(0x80, 64, 0);
    std::vector<VstMidiEvent> sent = RunBlock(*plugin, host, notes.List());
    ASSERT_EQ(sent.size(), 2u);  // the two Note Ons; the offs are held

    host.log().clear();
    Click(kSustain);
    ASSERT_TRUE(WaitForAutomation(1));
    EXPECT_EQ(Automation(host)[0], std::make_pair(1, 0.0f));
    sent = RunBlock(*plugin, host);
    ASSERT_EQ(sent.size(), 2u);
    for (const VstMidiEvent& e : sent) EXPECT_EQ(static_cast<unsigned char>(e.midiData[0]), 0x80);
    EXPECT_EQ(sent[0].midiData[1] + sent[1].midiData[1], 60 + 64);
}

TEST_F(Panel, DraggingTheControllerDialUpMoreThanFivePixelsRaisesItByOne) {
    const float before = plugin->getParameter(0);  // 64
    Drag(kCcDial, 1, {-5});
    Settle();
    EXPECT_EQ(host.log().count(audioMasterAutomate), 0u);
    Drag(kCcDial, 1, {-5, -6});
    ASSERT_TRUE(WaitForAutomation(1));
    // Only the sixth pixel made a step.
    const std::vector<std::pair<int, float>> told = Automation(host);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, 0);
    EXPECT_FLOAT_EQ(told[0].second, 65 * 0.007874016f);
    EXPECT_FLOAT_EQ(plugin->getParameter(0), before + 0.007874016f);
}

TEST_F(Panel, VoiceDialSetToZeroByTheHostOnlyStepsUp) {
    constexpr Spot kVoiceDial{187, 72, 30, 18};
    const ScreenArea before(window.display, kVoiceDial.x, kVoiceDial.y, kVoiceDial.w, kVoiceDial.h);
    plugin->setParameter(9, 0.0f);
    ASSERT_TRUE(WaitFor([&] {
        return !(ScreenArea(window.display, kVoiceDial.x, kVoiceDial.y, kVoiceDial.w,
                            kVoiceDial.h) == before);
    }));  // shows 0 now
    host.log().clear();
    Drag(kVoiceDial, 1, {6});  // down: already below the minimum
    Settle();
    EXPECT_EQ(host.log().count(audioMasterAutomate), 0u);
    Drag(kVoiceDial, 1, {-6});
    ASSERT_TRUE(WaitForAutomation(1));
    const std::vector<std::pair<int, float>> told = Automation(host);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], std::make_pair(9, 0.0078125f));
}

TEST_F(Panel, MidiLearnBlinksUntilAControllerArrives) {
    const int x = FaceX(kLearn) + 1;
    const int y = kLearn.y + 3;
    Click(kLearn);
    input.MoveTo(600, 600);
    // Red and cyan by turns, and again.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(WaitForPixel(window.display, x, y, 0xff0000));
        EXPECT_TRUE(WaitForPixel(window.display, x, y, 0x00ffff));
    }

    MidiList cc;
    cc.Add(0xb0, 20, 127);
    RunBlock(*plugin, host, cc.List());
    EXPECT_FLOAT_EQ(plugin->getParameter(0), 20 * 0.007874016f);
    // The button ends off; the dial shows 20.
    EXPECT_TRUE(WaitForPixel(window.display, x, y, kBlack));
    const ScreenArea learned(window.display, kCcDial.x, kCcDial.y, kCcDial.w, kCcDial.h);
    plugin->setParameter(0, 64 * 0.007874016f);
    ASSERT_TRUE(WaitFor([&] {
        return !(ScreenArea(window.display, kCcDial.x, kCcDial.y, kCcDial.w, kCcDial.h) == learned);
    }));
    plugin->setParameter(0, 20 * 0.007874016f);
    EXPECT_TRUE(WaitFor([&] {
        return ScreenArea(window.display, kCcDial.x, kCcDial.y, kCcDial.w, kCcDial.h) == learned;
    }));

    // Learning is over: the next controller is an ordinary one.
    MidiList other;
    other.Add(0xb0, 30, 127);
    RunBlock(*plugin, host, other.List());
    EXPECT_FLOAT_EQ(plugin->getParameter(0), 20 * 0.007874016f);
    EXPECT_EQ(ScreenPixel(window.display, x, y), kBlack);
}

TEST_F(Panel, AProgramChangeRedrawsTheProgramName) {
    const Spot bar{16, 51, 150, 14};
    const ScreenArea first(window.display, bar.x, bar.y, bar.w, bar.h);
    plugin->dispatch(effSetProgram, 0, 5);
    ASSERT_TRUE(WaitFor([&] { return !(ScreenArea(window.display, bar.x, bar.y, bar.w, bar.h) == first); }));
    plugin->dispatch(effSetProgram, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return ScreenArea(window.display, bar.x, bar.y, bar.w, bar.h) == first; }));
}

TEST_F(Panel, TheTitleHidesOnAClickAndComesBackOnAPressInItsPlace) {
    const ScreenArea logo(window.display, kTitle.x, kTitle.y, kTitle.w, kTitle.h);
    Click(kTitle);
    // The about lines on the panel's grey.
    ASSERT_TRUE(WaitFor([&] {
        return ScreenArea(window.display, kTitle.x, kTitle.y, kTitle.w, kTitle.h).Count(kPanelGrey) >
               kTitle.w * kTitle.h / 2;
    }));
    EXPECT_GT(ScreenArea(window.display, kTitle.x, kTitle.y, kTitle.w, kTitle.h).Count(kWhite), 0);
    Click(kTitle, 3);  // any press on the panel there
    EXPECT_TRUE(WaitFor([&] {
        return ScreenArea(window.display, kTitle.x, kTitle.y, kTitle.w, kTitle.h) == logo;
    }));
}

// The pedal options window, if one is mapped: its geometry on the root.
bool MappedOptionsWindow(Display* display, XWindowAttributes& found) {
    const std::vector<XWindowAttributes> dialogs = MappedTopLevels(display, [](const std::string& name) {
        return name.rfind("SDialog (ID ", 0) == 0;
    });
    if (dialogs.size() != 1) return false;
    found = dialogs.front();
    return true;
}

TEST_F(Panel, ARightClickOnTheTitleOpensThePedalOptionsWhichFollowTheProgram) {
    constexpr unsigned long kToggleOff = 0x2c2c2c;
    constexpr unsigned long kToggleOn = 0xff8000;
    Click(kTitle, 3);
    XWindowAttributes options{};
    ASSERT_TRUE(WaitFor([&] { return MappedOptionsWindow(window.display, options); }));
    // Five toggles under the title, each showing its option of the program.
    auto toggle = [&](int option) {
        return Spot{options.x + 10, options.y + 40 + option * 26, options.width - 20, 20};
    };
    for (int option = 0; option < 5; ++option)
        EXPECT_TRUE(WaitForPixel(window.display, FaceX(toggle(option)), FaceY(toggle(option)),
                                 kToggleOff))
            << option;

    // A click sets the option through the host, and the toggle shows it.
    for (int option : {0, 3}) {
        SCOPED_TRACE(option);
        host.log().clear();
        Click(toggle(option));
        ASSERT_TRUE(WaitForAutomation(1));
        const std::vector<std::pair<int, float>> told = Automation(host);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], std::make_pair(10 + option, 1.0f));
        EXPECT_EQ(plugin->getParameter(10 + option), 1.0f);
        EXPECT_TRUE(WaitForPixel(window.display, FaceX(toggle(option)), FaceY(toggle(option)),
                                 kToggleOn));
    }
    input.MoveTo(600, 600);

    // The host's own changes show too, and so does a switch of program.
    plugin->setParameter(12, 1.0f);
    EXPECT_TRUE(WaitForPixel(window.display, FaceX(toggle(2)), FaceY(toggle(2)), kToggleOn));
    plugin->dispatch(effSetProgram, 0, 1);
    for (int option = 0; option < 5; ++option)
        EXPECT_TRUE(WaitForPixel(window.display, FaceX(toggle(option)), FaceY(toggle(option)),
                                 kToggleOff))
            << option;
    plugin->dispatch(effSetProgram, 0, 0);
    EXPECT_TRUE(WaitForPixel(window.display, FaceX(toggle(3)), FaceY(toggle(3)), kToggleOn));

    // "Close" hides it; closing the editor would too.
    Click(Spot{options.x + options.width / 2 - 25, options.y + options.height - 30, 50, 20});
    EXPECT_TRUE(WaitFor([&] { return !MappedOptionsWindow(window.display, options); }));
    Click(kTitle, 3);
    ASSERT_TRUE(WaitFor([&] { return MappedOptionsWindow(window.display, options); }));
    plugin->dispatch(effEditClose);
    EXPECT_TRUE(WaitFor([&] { return !MappedOptionsWindow(window.display, options); }));
}

// The tooltip window, if one is mapped: its geometry on the root.
bool MappedTooltip(Display* display, XWindowAttributes& found) {
    const std::vector<XWindowAttributes> tips = MappedTopLevels(display, [](const std::string& name) {
        return name.size() > 10 && name.compare(name.size() - 10, 10, " (Tooltip)") == 0;
    });
    if (tips.empty()) return false;
    found = tips.front();
    return true;
}

TEST_F(Panel, TooltipsAreSwitchedOnAtTheSwitchAreaAndShowNearAControl) {
    EXPECT_EQ(ScreenPixel(window.display, 5, 5), 0x0000ffu);  // off
    input.MoveTo(kKill.CentreX(), kKill.CentreY());
    XWindowAttributes tip{};
    input.MoveTo(600, 600);
    EXPECT_FALSE(MappedTooltip(window.display, tip));

    input.MoveTo(5, 5);
    input.Click(1);
    ASSERT_TRUE(WaitForPixel(window.display, 5, 5, 0xff0000));  // on

    input.MoveTo(kKill.CentreX(), kKill.CentreY());
    ASSERT_TRUE(WaitFor([&] { return MappedTooltip(window.display, tip); }));
    // Above the button, over its middle.
    EXPECT_LE(tip.y + tip.height, kKill.y);
    EXPECT_LT(tip.x, kKill.CentreX());
    EXPECT_GT(tip.x + tip.width, kKill.CentreX());
    input.MoveTo(600, 600);
    EXPECT_TRUE(WaitFor([&] { return !MappedTooltip(window.display, tip); }));

    // And off again.
    input.MoveTo(5, 5);
    input.Click(1);
    EXPECT_TRUE(WaitForPixel(window.display, 5, 5, 0x0000ff));
}

// Editors opened and closed as hosts do it, outside the fixture's rhythm.
TEST(PanelLifecycle, SixteenInstancesWithTheirEditorsOpenAtOnce) {
    Host host;
    std::vector<std::unique_ptr<Plugin>> plugins;
    std::vector<std::unique_ptr<HostWindow>> windows;
    for (int i = 0; i < 16; ++i) {
        plugins.push_back(Load(host));
        ASSERT_TRUE(plugins.back());
        windows.push_back(std::make_unique<HostWindow>((i % 4) * 300, (i / 4) * 180, 290, 170));
        plugins.back()->dispatch(effMainsChanged, 0, 1);
        ASSERT_EQ(plugins.back()->dispatch(effEditOpen, 0, 0, windows.back()->Ptr()), 1);
    }
    for (int i = 0; i < 16; ++i) {
        const int x = (i % 4) * 300, y = (i / 4) * 180;
        EXPECT_TRUE(WaitForPixel(windows[static_cast<std::size_t>(i)]->display,
                                 x + kSustain.x + 3, y + kSustain.y + 16, kPanelGrey))
            << i;
    }
    // Every instance still answers while all editors refresh.
    for (int i = 0; i < 16; ++i) plugins[static_cast<std::size_t>(i)]->setParameter(5, 1.0f);
    for (int i = 0; i < 16; ++i) {
        const int x = (i % 4) * 300, y = (i / 4) * 180;
        EXPECT_TRUE(WaitForPixel(windows[static_cast<std::size_t>(i)]->display,
                                 x + FaceX(kKill), y + FaceY(kKill), 0x0080ff))
            << i;
    }
    for (auto& plugin : plugins) plugin->dispatch(effEditClose);
    for (auto& plugin : plugins) plugin->close();
}

// Loads Morvane and opens its editor in `window`; true once the panel shows.
bool LoadWithEditor(Host& host, HostWindow& window, std::unique_ptr<Plugin>& plugin) {
    plugin = Load(host);
    return plugin && plugin->dispatch(effEditOpen, 0, 0, window.Ptr()) == 1 &&
           WaitForPixel(window.display, kSustain.x + 3, kSustain.y + 16, kPanelGrey);
}

TEST(PanelLifecycle, EffCloseWithTheEditorOpen) {
    Host host;
    HostWindow window;
    std::unique_ptr<Plugin> plugin;
    ASSERT_TRUE(LoadWithEditor(host, window, plugin));
    plugin->close();  // no effEditClose first
    XSync(window.display, False);
    EXPECT_TRUE(testsupport::ChildWindows(window.display, window.window).empty());
}

TEST(PanelLifecycle, UnloadAfterEditorUseLeavesNoThreadAndLoadsAgain) {
    const int before = testsupport::ThreadCount();
    for (int round = 0; round < 3; ++round) {
        Host host;
        HostWindow window;
        std::unique_ptr<Plugin> plugin;
        ASSERT_TRUE(LoadWithEditor(host, window, plugin));
        plugin->dispatch(effEditClose);
        ASSERT_EQ(plugin->dispatch(effEditOpen, 0, 0, window.Ptr()), 1);
        plugin->dispatch(effEditClose);
        plugin.reset();  // effClose and dlclose
        EXPECT_EQ(testsupport::ThreadCount(), before) << round;
    }
}

TEST(PanelRefusal, AUsineHostGetsNoInstanceButAMessage) {
    // Held loaded, as a host that keeps other instances would: the message
    // window lives as long as the plug-in does.
    void* held = dlopen(MORVANE_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(held, nullptr) << dlerror();
    Host host;
    host.setProductString("Usine Hollyhock");
    std::string error;
    EXPECT_EQ(Plugin::Load(MORVANE_PLUGIN_PATH, host, error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(host.log().count(audioMasterGetProductString), 1u);
    // The message window, titled with the product name.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const bool shown = testsupport::WaitFor([&] {
        return !MappedTopLevels(display, [](const std::string& name) { return name == "Morvane"; })
                    .empty();
    });
    XCloseDisplay(display);
    EXPECT_TRUE(shown);
    dlclose(held);
}

}  // namespace
}  // namespace editortest
