// SPDX-License-Identifier: MIT
// The editor the host opens inside a window of its own: it embeds the
// control panel there, parks the panel in a window of the editor's while the
// host has it closed, refreshes the panel from the toolkit's idle thread,
// carries refresh requests from the audio side to the panel, negotiates the
// size with the host and, when it is made, finds out which host it runs in.
//
// Threads. The host's editor thread opens, closes and sizes. The idle thread
// calls idle() about every 22 ms while the editor is open, and with it every
// refresh of the panel. The audio side calls postUpdate/postUpdateIndexed
// from any thread: they only store into atomics (no lock, no allocation, no
// X call), and a mark set while a pass runs is picked up by that pass or the
// next.
#pragma once

#include <atomic>
#include <cstdint>

#include "host/AEffEditor.h"
#include "host/EditorFactory.h"

class AudioEffectX;
class SGlobals;
class SPlugin;
class SPluginPanel;

namespace vexa {
namespace gui {
class SControl;
class SCursor;
class SMessageDialog;
}  // namespace gui
}  // namespace vexa

class SPluginEditor : public AEffEditor {
public:
    // An X window id (Xlib's Window). Xlib stays out of this header: its
    // macros clash with names of the engine, which includes it too.
    using XWindow = unsigned long;

    static constexpr int kWidth = 290;
    static constexpr int kHeight = 170;
    // Refresh codes 0..255: a parameter index, or one of the panel's own
    // codes (VSTPlugin::kCountersChanged for the note counters).
    static constexpr int kRefreshMarks = 256;
    static constexpr int kIdlePeriod = 22;
    // The panel's style word: it paints its frame and carries the mark bit.
    static const int kPanelStyle;

    // Identifies the host; a host that must be refused sets loadError.
    SPluginEditor(AudioEffect* effect, SGlobals* globals, int& loadError);
    // Closes first when open, then frees the cursor, the panel, the
    // container and the message dialog.
    ~SPluginEditor() override;

    // Builds the panel on the first call and re-parents it later; returns 1,
    // or 0 without an X display or a window.
    VstInt32 open(void* hostWindow) override;
    void close() override;
    void idle() override;
    void update() override;
    void postUpdate() override;
    void updateIndexed() override;
    void postUpdateIndexed(long index) override;
    void updateAtIndex(long index) override;
    virtual void idleslow();

    // The function registered with the idle thread; nothing for null.
    static void idlestatic(void* editor);

    // Size operations offered to the panel; the shell's rectangle follows.
    void SetSize(int width, int height);
    void ChangeSize(int dw, int dh);
    void Resize(int width, int height);
    ERect* GetRect();

    // Reads the host's product string into hostType; Usine gets loadError 3.
    void GetHostApp(int& loadError);

    int GetHostType() const { return hostType; }
    bool IsOpen() const { return isOpen.load(std::memory_order_acquire); }
    SPluginPanel* Panel() const { return panel; }
    vexa::gui::SControl* Container() const { return container; }
    vexa::gui::SMessageDialog* MessageDialog() const { return messageDialog; }
    XWindow HostWindow() const { return hostWindow; }
    uint32_t OpenSerial() const { return openSerial; }
    // The pending refresh requests, for inspection.
    bool UpdatePending() const { return updateFlag.load() != 0; }
    bool IndexedPending() const { return indexedFlag.load() != 0; }
    bool IsMarked(long index) const;

protected:
    using IdleFunction = void (*)(void*);

    // First open: the container and the message dialog; then the panel,
    // also again after a host took the old one down with its window.
    void BuildContainer();
    void BuildPanel();
    // A window name "Morvane (n)" with the next number of the instance's
    // generator.
    void NextWindowName(char* name, unsigned size);
    // The shell's effect name and directory, handed to the shared record.
    void CopyShellTexts();

    IdleFunction idleFunction = nullptr;
    uint32_t openSerial = 0;
    SGlobals* globals;
    SPluginPanel* panel = nullptr;
    AudioEffectX* effectX;
    // The shell behind the effect, when it is one: its lock, its
    // editor-closed flag and its editor rectangle.
    SPlugin* shell;
    int hostType = 0;
    std::atomic<int32_t> indexedFlag{0};
    std::atomic<bool> isOpen{false};
    ERect rect{};
    vexa::gui::SCursor* cursor = nullptr;
    XWindow hostWindow = 0;
    vexa::gui::SControl* container = nullptr;
    vexa::gui::SMessageDialog* messageDialog = nullptr;
    XWindow containerWindow = 0;
    std::atomic<uint8_t> refreshMarks[kRefreshMarks];
};

// The shell's editor factory: makes the panel editor, which identifies the
// host (and may refuse it through loadError), and reports that host.
MadeEditor CreatePluginEditor(SPlugin* plugin, SGlobals* globals, int& loadError);
