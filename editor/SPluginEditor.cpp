// SPDX-License-Identifier: MIT
// The editor's open, close, idle refresh and sizing. It also picks the host out of its product
// string, and traps the X errors of windows the host has already destroyed when the editor closes.
#include "editor/SPluginEditor.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <type_traits>

#include "editor/SPluginPanel.h"
#include "host/AudioEffectX.h"
#include "host/SPlugin.h"
#include "host/refusal.h"
#include "toolkit/globals.h"
#include "toolkit/gui/SControl.h"
#include "toolkit/gui/SCursor.h"
#include "toolkit/gui/SEventDelivery.h"
#include "toolkit/gui/SGlobals.h"
#include "toolkit/gui/SXErrorScope.h"
#include "toolkit/gui/widgets/SMessageDialog.h"

namespace {

using vexa::gui::delivery::Hold;

// Product-string texts that name a host, searched in this order; the first
// that occurs anywhere in the product string decides.
struct KnownHost {
    const char* text;
    int type;
};
const KnownHost kKnownHosts[] = {
    {"Cubase", kHostCubase},       {"Samplitude", kHostSamplitude}, {"SAVIHost", kHostSaviHost},
    {"Melodyne", kHostMelodyne},   {"Tracktion", kHostTracktion},   {"Cantabile", kHostCantabile},
    {"Lumarek", kHostLumarek},     {"Usine", kHostUsine},           {"energyXT", kHostEnergyXT},
};
// Cubase and Nuendo from version 4 on report a vendor version above this.
constexpr VstInt32 kLastCubase3Version = 8199;

static_assert(std::is_same<Window, SPluginEditor::XWindow>::value, "X window ids");

// Asks the server quietly: a window that is gone is an answer here, not an
// error to report. The answers to earlier requests are collected first, so
// that their failures are reported as usual.
bool WindowExists(Display* display, Window window) {
    if (!display || !window) return false;
    XSync(display, False);
    vexa::gui::SXErrorScope quiet(display, vexa::gui::SXErrorScope::kQuiet);
    XWindowAttributes attributes;
    const bool exists = XGetWindowAttributes(display, window, &attributes) != 0;
    XSync(display, False);
    return exists;
}

Window WindowOf(void* ptr) {
    return static_cast<Window>(reinterpret_cast<std::uintptr_t>(ptr));
}

}  // namespace

const int SPluginEditor::kPanelStyle = vexa::gui::kStyleFrame | vexa::gui::kStyleMarked;

SPluginEditor::SPluginEditor(AudioEffect* effect, SGlobals* globals, int& loadError)
    : AEffEditor(effect),
      globals(globals),
      effectX(dynamic_cast<AudioEffectX*>(effect)),
      shell(dynamic_cast<SPlugin*>(effect)) {
    // The toolkit calls Xlib from the host's thread and from its idle thread.
    XInitThreads();
    for (std::atomic<uint8_t>& mark : refreshMarks) mark.store(0, std::memory_order_relaxed);
    GetHostApp(loadError);
}

SPluginEditor::~SPluginEditor() {
    if (IsOpen()) close();
    delete cursor;
    cursor = nullptr;
    // The panel first: its controls and timers reach the editor and the
    // shared record; then the windows it lived in.
    delete panel;
    panel = nullptr;
    delete container;
    container = nullptr;
    delete messageDialog;
    messageDialog = nullptr;
}

void SPluginEditor::GetHostApp(int& loadError) {
    hostType = kHostUnknown;
    if (!effectX) return;
    char vendor[128] = {};
    char product[128] = {};
    effectX->getHostVendorString(vendor);
    effectX->getHostProductString(product);
    product[sizeof product - 1] = 0;
    if (!product[0]) return;
    for (const KnownHost& host : kKnownHosts) {
        if (!std::strstr(product, host.text)) continue;
        hostType = host.type;
        if (hostType == kHostCubase && effectX->getHostVendorVersion() > kLastCubase3Version)
            hostType = kHostCubase4;
        if (hostType == kHostUsine) loadError = kLoadHostNotSupported;
        return;
    }
}

void SPluginEditor::NextWindowName(char* name, unsigned size) {
    std::snprintf(name, size, "Morvane (%i)", globals->random.Integer());
}

void SPluginEditor::CopyShellTexts() {
    if (!shell) return;
    if (const auto* name = shell->EffectNameString()) {
        globals->effectName.Clear(false);
        globals->effectName.Append(name->Data());
    }
    if (const auto* directory = shell->DirectoryString()) {
        globals->directory.Clear(false);
        globals->directory.Append(directory->Data());
    }
}

VstInt32 SPluginEditor::open(void* ptr) {
    if (!CurrentDisplay() || !ptr) return 0;
    // A host opening again without closing first gets the panel moved, not
    // a second idle timer and cursor.
    if (IsOpen()) close();

    systemWindow = ptr;
    hostWindow = WindowOf(ptr);
    globals->parentWindow = hostWindow;
    CopyShellTexts();

    if (!container || !panel) {
        SetSize(kWidth, kHeight);
        Hold hold;
        if (!container) BuildContainer();
        BuildPanel();
    } else {
        {
            Hold hold;
            panel->Reparent(static_cast<int>(hostWindow));
        }
        SetSize(kWidth, kHeight);
    }
    {
        Hold hold;
        cursor = new vexa::gui::SCursor();
        cursor->window = hostWindow;
        cursor->CreateDefault();
        globals->cursor = cursor;
        panel->Show();
    }

    openSerial = static_cast<uint32_t>(++globals->counter);
    idleFunction = idlestatic;
    panel->CreateIdleTimer(kIdlePeriod, false);
    panel->CreateIdleFunction(&idleFunction, this);

    if (shell) shell->SetEditorClosed(false);
    isOpen.store(true, std::memory_order_release);
    postUpdate();
    vexa::gui::delivery::Nudge();
    return 1;
}

void SPluginEditor::BuildContainer() {
    char name[64];
    NextWindowName(name, sizeof name);
    container = new vexa::gui::SControl(globals, nullptr,
                                        static_cast<unsigned>(globals->counter.exchange(0)), name, 0,
                                        0, 0, kWidth, kHeight, 0, false);
    messageDialog = new vexa::gui::SMessageDialog();
    container->SetSize(kWidth, kHeight);
    containerWindow = container->window;
}

void SPluginEditor::BuildPanel() {
    char name[64];
    NextWindowName(name, sizeof name);
    panel = new SPluginPanel(globals, nullptr, static_cast<unsigned>(globals->counter.exchange(0)),
                             name, kPanelStyle, 0, 0, kWidth, kHeight,
                             static_cast<int>(hostWindow), false);
    panel->SetEditor(this);
    panel->SetEffect(effectX);
    panel->LoadControls();
}

void SPluginEditor::close() {
    // From here on the audio side stops posting refreshes.
    if (shell) shell->SetEditorClosed(true);
    if (!isOpen.exchange(false)) return;

    // Withdraws idlestatic; returns only once a pass in progress has ended,
    // so nothing refreshes the panel while it leaves the host's window.
    panel->DestroyIdleTimer();
    {
        // The host may already have destroyed its window, and with it our
        // panel's. The errors that follow must not reach Xlib's default
        // handler, which ends the host: they are waited for at the end of
        // this block, while the scope keeps the toolkit's handler installed,
        // and under the dispatch lock, so that the delivery thread stays out
        // until they have been collected.
        Display* display = CurrentDisplay();
        vexa::gui::SXErrorScope scope(display);
        if (!WindowExists(display, panel->window)) {
            // The host destroyed its window first, and ours inside it: the
            // panel is rebuilt at the next open. (The container outlives it,
            // so this never ends the delivery thread under the lock.)
            panel->MidiLearn(false, false);
            panel->CloseOptions();
            delete panel;
            panel = nullptr;
        }
        if (panel) {
            panel->CloseOptions();
            panel->Reparent(static_cast<int>(containerWindow));
        }
        hostWindow = 0;
        globals->parentWindow = 0;
        globals->cursor = nullptr;
        delete cursor;
        cursor = nullptr;
        if (display) XSync(display, False);
    }
    vexa::gui::delivery::Nudge();
}

void SPluginEditor::idlestatic(void* editor) {
    if (editor) static_cast<SPluginEditor*>(editor)->idle();
}

void SPluginEditor::idle() {
    if (!IsOpen()) return;
    // At most one of the two per pass: a full refresh also covers the marks.
    if (updateFlag.exchange(0, std::memory_order_acq_rel))
        update();
    else if (indexedFlag.exchange(0, std::memory_order_acq_rel))
        updateIndexed();
    else
        return;
    vexa::gui::delivery::Nudge();
}

void SPluginEditor::idleslow() {
    if (panel) panel->TimerProc(0);
}

void SPluginEditor::update() {
    if (!IsOpen() || !panel) return;
    for (std::atomic<uint8_t>& mark : refreshMarks) mark.store(0, std::memory_order_relaxed);
    Hold hold;
    panel->RefreshControls(-1);
}

void SPluginEditor::postUpdate() {
    updateFlag.store(1, std::memory_order_release);
}

void SPluginEditor::updateIndexed() {
    if (!IsOpen() || !panel) return;
    Hold hold;
    for (long index = 0; index < kRefreshMarks; ++index)
        if (refreshMarks[index].exchange(0, std::memory_order_acq_rel))
            panel->RefreshControls(index);
}

void SPluginEditor::postUpdateIndexed(long index) {
    if (index < 0 || index >= kRefreshMarks) return;
    // The mark before the flag: a pass that sees the flag finds the mark.
    refreshMarks[index].store(1, std::memory_order_release);
    indexedFlag.store(1, std::memory_order_release);
}

void SPluginEditor::updateAtIndex(long index) {
    if (!IsOpen() || !panel || index < 0 || index >= kRefreshMarks) return;
    refreshMarks[index].store(0, std::memory_order_release);
    Hold hold;
    panel->RefreshControls(index);
}

bool SPluginEditor::IsMarked(long index) const {
    return index >= 0 && index < kRefreshMarks && refreshMarks[index].load() != 0;
}

void SPluginEditor::SetSize(int width, int height) {
    if (shell) {
        shell->SetEditorRect(ERect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)});
    }
    char sizeWindow[] = "sizeWindow";
    if (!effectX || !effectX->canHostDo(sizeWindow)) {
        Display* display = CurrentDisplay();
        if (display && hostWindow && width > 0 && height > 0) {
            XResizeWindow(display, hostWindow, static_cast<unsigned>(width),
                          static_cast<unsigned>(height));
            XFlush(display);
        }
    }
    if (effectX) effectX->sizeWindow(width, height);
    if (panel) {
        Hold hold;
        panel->SetSize(width, height);
    }
}

void SPluginEditor::ChangeSize(int dw, int dh) {
    if (dw == 0 && dh == 0) return;
    ERect r = shell ? shell->EditorRect() : ERect{0, 0, kHeight, kWidth};
    r.right = static_cast<int16_t>(r.right + dw);
    r.bottom = static_cast<int16_t>(r.bottom + dh);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    char sizeWindow[] = "sizeWindow";
    if (effectX && effectX->canHostDo(sizeWindow)) {
        r = ERect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
    } else {
        Display* display = CurrentDisplay();
        if (display && hostWindow && width > 0 && height > 0) {
            XResizeWindow(display, hostWindow, static_cast<unsigned>(width),
                          static_cast<unsigned>(height));
            XFlush(display);
        }
    }
    if (shell) shell->SetEditorRect(r);
    if (effectX) effectX->sizeWindow(width, height);
}

void SPluginEditor::Resize(int width, int height) {
    if (shell) {
        shell->SetEditorRect(ERect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)});
    }
    if (effectX) effectX->sizeWindow(width, height);
}

ERect* SPluginEditor::GetRect() {
    rect.top = 0;
    rect.left = 0;
    rect.right = static_cast<int16_t>(panel ? panel->rect.Width() : 0);
    rect.bottom = static_cast<int16_t>(panel ? panel->rect.Height() : 0);
    return &rect;
}

MadeEditor CreatePluginEditor(SPlugin* plugin, SGlobals* globals, int& loadError) {
    MadeEditor made;
    SPluginEditor* editor = new (std::nothrow) SPluginEditor(plugin, globals, loadError);
    made.editor = editor;
    made.hostType = editor ? editor->GetHostType() : kHostUnknown;
    return made;
}
