// SPDX-License-Identifier: MIT
// A top-level window of its own on the root, shown plainly or run modally.
//
// A dialog does not share an editor's instance resources: it has its own
// SGlobals (id counter, window-name generator, lock), its own arrow cursor
// and its own title font, so it can be shown when no editor exists (a refused
// load) and outlives any editor.
//
// The modal loop reads the toolkit's display connection itself, on the
// calling thread; while it runs, the toolkit's delivery thread stands aside.
#pragma once

#include "toolkit/data/datastring.h"
#include "toolkit/gui/SWindow.h"

class SGlobals;

namespace vexa {
namespace gui {
namespace context {
class SDrawFont;
}
class SCursor;

class SDialog : public SWindow {
public:
    // An override-redirect window of width x height on the root, hidden,
    // named "SDialog (ID n)" after the next number of its own generator.
    SDialog(int width, int height);
    ~SDialog() override;

    // Hides the dialog and ends a running modal loop after the event being
    // dispatched.
    void CloseDialog() override;
    // Shows and raises the dialog; returns at once.
    virtual void ShowDialog();
    // Shows and raises the dialog, then dispatches events until CloseDialog
    // (normally from one of the dialog's own controls) or until the window
    // manager's protocol message for this dialog arrives. In the second case
    // the dialog stays shown (`shown` true, `running` false): the caller
    // decides whether to close it or to run it again.
    virtual void ShowModal();

    bool IsShown() const { return shown; }
    bool IsRunning() const { return running; }

    context::SDrawFont* titleFont = nullptr;
    SGlobals* ownGlobals = nullptr;
    SCursor* cursor = nullptr;

protected:
    // The shared colour table's pixel for an entry of SColourTable.h.
    static int Colour(int index);

    // The events of the dialog, from ShowModal until it ends.
    void RunModalLoop();

    // A child window named after the dialog plus `suffix`, with the next id
    // of the dialog's own counter; not yet shown or added.
    template <class Child>
    Child* NewChild(const char* suffix, int style, int x, int y, int w, int h) {
        return new Child(ownGlobals, this, NextChildId(), ChildName(suffix).Data(), style, x, y,
                         w, h, 0, false);
    }
    unsigned NextChildId();
    data::datastring<32, char> ChildName(const char* suffix) const;

    // Closes the dialog from a press on one of its buttons: the window goes
    // while the button may still hold the pointer, so the grab is released
    // and the button's input state reset here.
    void CloseFromButton(SControl* button);

private:
    // Whether the X window is the dialog's own or one of its children's.
    bool IsOwnWindow(Window w) const;
};

}  // namespace gui
}  // namespace vexa
