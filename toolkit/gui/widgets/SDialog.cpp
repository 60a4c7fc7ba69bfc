// SPDX-License-Identifier: MIT
// A dialog's own globals, arrow cursor and title font, showing it plainly or
// modally, and the modal loop, which ends when the window manager asks the
// dialog to close.
#include "toolkit/gui/widgets/SDialog.h"

#include "toolkit/globals.h"
#include "toolkit/gui/SCursor.h"
#include "toolkit/gui/SColourTable.h"
#include "toolkit/gui/SEventDelivery.h"
#include "toolkit/gui/SGlobals.h"
#include "toolkit/gui/SStaticData.h"
#include "toolkit/gui/context/SDrawFont.h"
#include "toolkit/gui/context/SInput.h"

namespace vexa {
namespace gui {

using colour::kBlack;
using colour::kOrange;
using colour::kSlate;
using colour::kWhite;

namespace {

// Top-level on the root with the full input mask, painted with the 10-pixel
// frame, and carrying the mark bit.
constexpr int kDialogStyle = kStyleFullInput | kStyleFrame | kStyleTopLevel | kStyleMarked;

}  // namespace

int SDialog::Colour(int index) {
    return statdata.colours[index];
}

SDialog::SDialog(int width, int height) : ownGlobals(new SGlobals) {
    data::datastring<32, char> windowName;
    windowName.Append("SDialog (ID ").Append(32, "%i", ownGlobals->random.Integer()).Append(")");
    // The dialog takes the counter's value; its controls count from 1 again.
    const unsigned dialogId = static_cast<unsigned>(ownGlobals->counter.exchange(0));
    Create(ownGlobals, nullptr, dialogId, windowName.Data(), kDialogStyle, 0, 0, width, height, 0,
           false);

    cursor = new SCursor;
    cursor->CreateDefault();
    // Defined on the dialog (and so on its children) whenever the event
    // dispatch sets the globals' cursor.
    cursor->window = window;
    ownGlobals->cursor = cursor;

    titleFont = new context::SDrawFont(10, true, false, false, nullptr);
    SetColours(Colour(kSlate), Colour(kSlate), Colour(kBlack), Colour(kOrange), Colour(kWhite),
               Colour(kWhite), Colour(kWhite));
}

SDialog::~SDialog() {
    // The window and its children go first: until they are gone the event
    // dispatch may still reach them, and they use the globals, the cursor and
    // the fonts released below.
    Retire();
    SWindow::CleanRessources();
    if (cursor) {
        // Its window is gone; undefining the cursor there would be an error.
        cursor->window = 0;
        delete cursor;
        cursor = nullptr;
    }
    delete titleFont;
    titleFont = nullptr;
    globals = nullptr;
    delete ownGlobals;
    ownGlobals = nullptr;
}

void SDialog::CloseDialog() {
    Hide();
    shown = false;
    running = false;
}

void SDialog::ShowDialog() {
    Show();
    Foreground(true);
    shown = true;
}

void SDialog::ShowModal() {
    // The delivery thread parks before the dialog appears, so that from the
    // first event on only this loop reads the connection.
    delivery::BeginModal();
    Show();
    Foreground(true);
    shown = true;
    running = true;
    if (Display* display = CurrentDisplay()) XFlush(display);
    RunModalLoop();
    delivery::EndModal();
}

unsigned SDialog::NextChildId() {
    return static_cast<unsigned>(++ownGlobals->counter);
}

data::datastring<32, char> SDialog::ChildName(const char* suffix) const {
    data::datastring<32, char> childName = name;
    childName.Append(suffix);
    return childName;
}

void SDialog::CloseFromButton(SControl* button) {
    CloseDialog();
    if (!button) return;
    if ((button->style & kStyleGrab) && button->input && button->input->state[context::kCaptured])
        button->MouseReleaseCapture();
    if (button->input) button->input->Reset();
}

bool SDialog::IsOwnWindow(Window w) const {
    if (w == 0) return false;
    if (w == window) return true;
    for (const SWindowID& child : children)
        if (child.control->window == w) return true;
    return false;
}

void SDialog::RunModalLoop() {
    Display* display = CurrentDisplay();
    if (!display || !window) {
        running = false;
        return;
    }
    // Compared by atom rather than by name: no round trip to the server for
    // each client message (every repaint request is one), and no name to
    // free.
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    XEvent e;
    while (delivery::NextEvent(display, e, running)) {
        // The window manager asks this dialog to close: the loop ends at
        // once and the dialog stays up. A protocol message for another
        // window is that window's business and is dispatched as usual.
        if (e.type == ClientMessage && e.xclient.message_type == protocols &&
            IsOwnWindow(e.xclient.window)) {
            running = false;
            break;
        }
        delivery::Dispatch(e);
    }
}

}  // namespace gui
}  // namespace vexa
