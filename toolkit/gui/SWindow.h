// SPDX-License-Identifier: MIT
// A control that owns child controls (deleted with it, last first), passes
// enabling and minimising on to them and can carry a menu. Its event loop
// is for stand-alone programs and modal dialogs; a plug-in never runs it.
#pragma once

#include <vector>

#include "toolkit/gui/SControl.h"

namespace vexa {
namespace gui {

class SMenu;

struct SWindowID {
    SControl* control;
    unsigned id;
};

class SWindow : public SControl {
public:
    SWindow() = default;
    SWindow(SGlobals* globals, SControl* parent, unsigned id, const char* name, int style, int x,
            int y, int w, int h, int hostWindow, bool flag);
    ~SWindow() override;

    void CleanRessources() override;
    void LoadControls() override {}
    void ReparentChildren() override {}
    void EnableChildren(bool on) override;
    void Minimized() override;
    void WindowClose() override;
    void WindowMinimize(bool restore) override;
    void WindowMaximize(bool maximized) override;
    void RefreshControls(long) override {}
    void MousePosition(int x, int y) override { SControl::MousePosition(x, y); }
    void UpdateModifiers(int mask, bool flag) override;
    void TimerProc(int) override {}
    void Run() override { running = true; }
    void Stop() override { running = false; }
    void EnableHandlers() override {}
    void ShowMenu(const Point& p) override;
    void CloseMenu() override;
    bool IsSubcontrol(unsigned identifier) override;

    // Appends the child (ignoring null) and returns the largest id seen.
    virtual int Add(SControl* control);
    // Removes the first child with the control's id; with `destroy` deletes
    // the control.
    virtual void Remove(SControl* control, bool destroy);
    virtual bool IsSubcontrol(int xWindow);
    // Reads and dispatches events while `running`; then returns (top-level
    // windows) or ends the program.
    virtual void Loop();
    virtual SMenu* GetMenu() { return menu; }
    virtual void SetMenu(SMenu* m);
    virtual void TooltipEnable(bool) {}

    std::vector<SWindowID> children;
    int minId = -1;
    int maxId = -1;
    SMenu* menu = nullptr;
    bool menuOpen = false;
    bool reopenGuard = false;
    bool running = false;
    bool shown = false;

private:
    void DeleteChildren();
};

// What a window needs of a menu: a control that knows its owner and tag.
// The menus themselves are not part of this toolkit's core.
class SMenu : public SWindow {
public:
    ~SMenu() override { Retire(); }
    void SetOwner(SControl* control) { owner = control; }
    SControl* owner = nullptr;
};

}  // namespace gui
}  // namespace vexa
