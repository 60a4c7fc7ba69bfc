// SPDX-License-Identifier: MIT
// Child bookkeeping (ids, lookup, deletion last first), enabling, minimising
// and modifier state passed on to the children, the menu, the requests to the
// window manager, and the event loop of stand-alone programs.
#include "toolkit/gui/SWindow.h"

#include <algorithm>
#include <cstdlib>

#include "toolkit/globals.h"
#include "toolkit/gui/SEventDelivery.h"
#include "toolkit/gui/context/SInput.h"

namespace vexa {
namespace gui {

SWindow::SWindow(SGlobals* globals, SControl* parent, unsigned id, const char* name, int style,
                 int x, int y, int w, int h, int hostWindow, bool flag) {
    Create(globals, parent, id, name, style, x, y, w, h, hostWindow, flag);
}

SWindow::~SWindow() {
    Retire();
    CleanUp();
    DeleteChildren();
}

// Each child is popped before it is deleted, so a child's destructor that looks at the list finds
// itself already gone. The vector's storage is freed at the end.
void SWindow::DeleteChildren() {
    while (!children.empty()) {
        SControl* child = children.back().control;
        children.pop_back();
        delete child;
    }
    children.shrink_to_fit();
}

// A null control returns maxId unchanged. minId and maxId hold the smallest and largest child ids,
// with -1 meaning none yet: adding ids 5 then 2 gives min 2 and max 5. A control added twice is
// listed twice.
int SWindow::Add(SControl* control) {
    if (!control) return maxId;
    children.push_back(SWindowID{control, control->id});
    style |= kStyleHasChildren;
    int childId = static_cast<int>(control->id);
    if (minId == -1 || minId > childId) minId = childId;
    if (maxId == -1 || maxId < childId) maxId = childId;
    return maxId;
}

// Matches by id, so the first child sharing the control's id is erased. When none matches, nothing
// is deleted even with `destroy`. minId and maxId are not lowered, and the has-children bit is
// cleared once the list is empty.
void SWindow::Remove(SControl* control, bool destroy) {
    if (!control) return;
    auto found = std::find_if(children.begin(), children.end(),
                              [control](const SWindowID& c) { return c.id == control->id; });
    if (found == children.end()) return;
    children.erase(found);
    if (destroy) delete control;
    if (children.empty()) style &= ~kStyleHasChildren;
}

// Searches the whole tree of children depth first by control id.
bool SWindow::IsSubcontrol(unsigned identifier) {
    if (identifier == id) return true;
    for (const SWindowID& child : children)
        if (child.control->IsSubcontrol(identifier)) return true;
    return false;
}

bool SWindow::IsSubcontrol(int xWindow) {
    if (static_cast<Window>(xWindow) == window) return true;
    for (const SWindowID& child : children)
        if (child.control->IsSubcontrol(static_cast<unsigned>(xWindow))) return true;
    return false;
}

void SWindow::EnableChildren(bool on) {
    for (const SWindowID& child : children) child.control->Enable(on);
}

void SWindow::Minimized() {
    for (const SWindowID& child : children) child.control->Minimized();
}

// The base class updates this window's input first. Then each child's key state and Alt, Shift and
// Control states are copied from it. Children without input are skipped, and nothing is copied
// when this window has none.
void SWindow::UpdateModifiers(int mask, bool flag) {
    SControl::UpdateModifiers(mask, flag);
    if (!input) return;
    for (const SWindowID& child : children) {
        context::SInput* in = child.control->input;
        if (!in) continue;
        in->keyState = input->keyState;
        in->state[context::kAlt] = input->state[context::kAlt];
        in->state[context::kShift] = input->state[context::kShift];
        in->state[context::kControl] = input->state[context::kControl];
    }
}

// The old menu is removed and deleted before the new one is set, and null just drops it. The new
// menu gets this window as owner and the window's tag, then joins the children, so it is deleted
// with them.
void SWindow::SetMenu(SMenu* m) {
    if (menu) Remove(menu, true);
    menu = m;
    if (!menu) return;
    menu->SetOwner(this);
    menu->tag = tag;
    Add(menu);
}

// menuOpen blocks a second show until CloseMenu clears it.
void SWindow::ShowMenu(const Point& p) {
    if (!menu || menuOpen) return;
    menu->SetPosition(p.x, p.y);
    menu->Show();
    menu->Focus(true);
    menuOpen = true;
}

void SWindow::CloseMenu() {
    if (!menu) return;
    menu->Hide();
    menuOpen = false;
}

// Without a display no events are read, but the ending still runs: top-level windows return, and
// any other window releases its resources and ends the process with status 0.
void SWindow::Loop() {
    Display* display = CurrentDisplay();
    running = true;
    if (display) {
        // This loop reads the connection itself: the delivery thread stands
        // aside until it ends.
        delivery::BeginModal();
        XEvent e;
        while (delivery::NextEvent(display, e, running)) delivery::Dispatch(e);
        delivery::EndModal();
    }
    if (style & kStyleTopLevel) return;
    CleanRessources();
    std::exit(0);
}

// Deletes the parent when there is one, otherwise this window, and then ends the process at once.
void SWindow::WindowClose() {
    running = false;
    delete (parent ? parent : this);
    std::exit(0);
}

// Sends WM_CHANGE_STATE to the root window for the parent's X window, or this one's when there is
// no parent. The value 1 asks for the normal state and 3 for iconic. The atom is interned once and
// cached.
void SWindow::WindowMinimize(bool restore) {
    Display* display = CurrentDisplay();
    if (!display) return;
    if (!wm_change) wm_change = XInternAtom(display, "WM_CHANGE_STATE", False);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.display = display;
    e.xclient.window = parent ? parent->window : window;
    e.xclient.message_type = wm_change;
    e.xclient.format = 32;
    e.xclient.data.l[0] = restore ? 1 : 3;
    XSendEvent(display, RootWindow(display, DefaultScreen(display)), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

// Only the restored bit changes, and no request goes to the window manager.
void SWindow::WindowMaximize(bool maximized) {
    if (maximized)
        state &= ~kStateRestored;
    else
        state |= kStateRestored;
}

// closing is set for every window, but only top-level or managed windows clean up, delete their
// children and destroy themselves here.
void SWindow::CleanRessources() {
    closing = true;
    if (!(style & (kStyleTopLevel | kStyleManaged))) return;
    CleanUp();
    DeleteChildren();
    Destroy();
}

}  // namespace gui
}  // namespace vexa
