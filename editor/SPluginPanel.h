// SPDX-License-Identifier: MIT
// The face of the plug-in: a 290 x 170 window with nine buttons, two value
// dials, the title logo, the note counters and the MIDI-learn blink. It
// builds its controls once, draws its fixed background into a back buffer,
// turns control events into parameter changes and mirrors parameter changes
// back into the controls when the editor asks it to refresh.
//
// Threads. Refreshes (RefreshControls, RefreshPanel, RefreshLabels) run on
// the idle thread that drives the editor, with the dispatch lock held (see
// SPluginEditor); control events and clicks arrive where X events are
// dispatched; the learn timer ticks on its own thread and repaints only when
// it gets the dispatch lock at once. Drawing into the back buffer and copying
// it out take the drawing context's lock. MIDI learn is switched under a lock
// of its own, which the timer's ticks never take, so stopping the timer
// (which waits for a tick in progress) cannot deadlock.
//
// Source files: SPluginPanel.cpp (life, events, refreshes),
// SPluginPanelControls.cpp (the control table), SPluginPanelDrawing.cpp
// (background, counters, the window's painting).
#pragma once

#include <atomic>
#include <mutex>

#include "toolkit/data/datastring.h"
#include "toolkit/gui/SWindow.h"

class AudioEffectX;
class SPedalOptionsWindow;
class SPluginEditor;
class VSTPlugin;

namespace vexa {
namespace threading {
class STimer;
}
namespace gui {
template <bool B>
class SButton;
template <class T>
class SDial;
class SImageLabel;
class SToolTip;
namespace context {
class SDrawBitmap;
class SDrawFont;
class SDrawMemoryDevice;
}  // namespace context
}  // namespace gui
}  // namespace vexa

// "005 / 012": both counters padded with zeros to three digits.
void FormatNoteCounters(vexa::data::datastring<32, char>& text, int active, int held);

class SPluginPanel : public vexa::gui::SWindow {
public:
    using Button = vexa::gui::SButton<false>;
    using Dial = vexa::gui::SDial<int>;

    static constexpr int kLearnBlinkPeriod = 222;
    static constexpr long kFullRefresh = -1;
    static constexpr int kProgramNameSize = 48;

    SPluginPanel(SGlobals* globals, SControl* parent, unsigned id, const char* name, int style,
                 int x, int y, int width, int height, int hostWindow, bool flag);
    ~SPluginPanel() override;

    void SetEditor(SPluginEditor* owner) { editor = owner; }
    // The processor the controls drive; anything else leaves the panel idle.
    void SetEffect(AudioEffectX* effect);

    void LoadControls() override;
    void RefreshControls(long index) override;
    virtual void RefreshPanel();
    virtual void RefreshLabels();
    void Draw(const Rectangle& r) override;
    void ParseEvent(vexa::gui::SEvent* e) override;
    void MouseStateChanged(bool* state, int kind) override;
    virtual void MidiLearn(bool on, bool resetButton);
    virtual void RefreshTimer(long) {}
    void Focussing(bool on) override { SWindow::Focussing(on); }

    // The pedal options window, beside the panel: made on first use, shown
    // with the current program's options. CloseOptions hides it.
    void OpenOptions();
    void CloseOptions();

    // For inspection.
    bool IsLearning() const { return learning.load(); }
    SPedalOptionsWindow* OptionsWindow() const { return optionsWindow; }
    const char* CounterText() const { return counterText.Data(); }
    const char* ProgramName() const { return programName; }
    const Rectangle& TitleArea() const { return titleArea; }
    VSTPlugin* Effect() const { return effect; }
    vexa::threading::STimer* LearnTimer() const { return learnTimer; }

    // The controls, in creation order.
    vexa::gui::SImageLabel* title = nullptr;
    Button* learnButton = nullptr;
    Button* disableButton = nullptr;
    Button* invertButton = nullptr;
    Button* killButton = nullptr;
    Button* panicButton = nullptr;
    Button* thruButton = nullptr;
    Button* presetsSwitchingButton = nullptr;
    Button* presetsSustainButton = nullptr;
    Button* sustainButton = nullptr;
    Dial* ccDial = nullptr;
    Dial* voiceDial = nullptr;
    vexa::gui::SToolTip* tooltip = nullptr;

protected:
    // SPluginPanelControls.cpp: the table of buttons and dials.
    void CreateTitle();
    void CreateTooltip();
    void CreateButtons();
    void CreateDials();
    // The button that mirrors a parameter, or null.
    Button* ButtonOf(long parameter) const;
    // The parameter a button sets, or -1.
    int ParameterOf(const vexa::gui::SControl* source) const;

    // The parameter as the button or dial shows it.
    int Rounded(long parameter, int steps);
    void ShowParameter(long parameter);
    void ShowCounters();
    void EndLearning();
    void SetLearnColour(bool red);

    // SPluginPanelDrawing.cpp: draws `paint` into the back buffer with the
    // drawing context's lock held and the window's device restored after.
    template <class Paint>
    void DrawIntoBackBuffer(Paint paint);
    void DrawLabelsAndCounters();
    // The first shared font of this size and weight, made when missing.
    static vexa::gui::context::SDrawFont* Font(int size, bool bold);

    SPluginEditor* editor = nullptr;
    VSTPlugin* effect = nullptr;
    AudioEffectX* effectX = nullptr;
    Rectangle titleArea;
    vexa::threading::STimer* learnTimer = nullptr;
    SPedalOptionsWindow* optionsWindow = nullptr;
    std::mutex learnLock;
    std::atomic<bool> learning{false};
    std::atomic<bool> blinkPhase{false};
    int cachedActive = 0;
    int cachedHeld = 0;
    vexa::data::datastring<32, char> counterText;
    vexa::gui::context::SDrawBitmap* backBuffer = nullptr;
    vexa::gui::context::SDrawMemoryDevice* backDevice = nullptr;
    char programName[kProgramNameSize];
};
