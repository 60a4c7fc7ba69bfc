// SPDX-License-Identifier: MIT
// The tooltip window: fitted to a record's text and shown where asked, drawn
// as a frame with the record's pieces and an arrow toward the control, and
// the on/off switch for all its controls with its indicator.
#include "toolkit/gui/widgets/SToolTip.h"

#include <algorithm>

#include "toolkit/globals.h"
#include "toolkit/gui/SColourTable.h"
#include "toolkit/gui/SGlobals.h"
#include "toolkit/gui/SStaticData.h"
#include "toolkit/gui/SWindow.h"
#include "toolkit/gui/context/SColour.h"
#include "toolkit/gui/context/SDrawing.h"
#include "toolkit/gui/context/SInput.h"

namespace vexa {
namespace gui {

namespace {

using colour::kBlack;
using colour::kBlue;
using colour::kRed;

// Corner radius of the rounded frame in Draw, used on both axes.
constexpr int kCornerRadius = 7;
// The window is the content box plus this much on each axis.
constexpr int kWindowMarginX = 48;
constexpr int kWindowMarginY = 16;

}  // namespace

SToolTip::SToolTip(SWindow* window, bool)
    : owner(window),
      textColour(SCOL(0, 0, 0)),
      firstLineColour(SCOL(255, 0, 0)),
      arrowColour(SCOL(255, 128, 0)),
      indicatorColour(statdata.colours[kBlue]) {
    // Without an owner, no window is created and both fonts stay null.
    if (!owner) return;
    data::datastring<32, char> title(65, "%s (Tooltip)", owner->name.Data());
    SGlobals* shared = owner->globals;
    // The id is the owner's shared counter after it is incremented, or 0 when there are no
    // globals.
    unsigned identifier = shared ? static_cast<unsigned>(++shared->counter) : 0;
    // The position and size given here are replaced by the first Open or SetData through FitTo.
    Create(shared, owner, identifier, title.Data(), kStyleOnRoot | kStyleTopLevel, 100, 100, 200,
           32, static_cast<int>(owner->window), false);
    const int white = SCOL(255, 255, 255);
    const int black = SCOL(0, 0, 0);
    SetColours(white, white, white, black, black, white, white);
    // Both fonts are owned here and deleted in the destructor.
    textFont = new context::SDrawFont(10, false, false, false, nullptr);
    secondFont = new context::SDrawFont(10, true, false, false, nullptr);
    owner->Add(this);
}

SToolTip::~SToolTip() {
    // Retire runs first, so the window stops being served before the records and fonts are
    // touched.
    Retire();
    // Records that outlive this window must not reach it any more.
    for (SControl* client : clients)
        if (client->tooltip && client->tooltip->tooltip == this) client->tooltip->tooltip = nullptr;
    delete textFont;
    delete secondFont;
}

void SToolTip::FitTo(SToolTipData* record) {
    // Example: a record with 100 x 30 of text gives a 148 x 46 window.
    SetSize(record->TextWidth() + kWindowMarginX, record->TextHeight() + kWindowMarginY);
    if (roundShape) {
        // Switching the shape off and on rebuilds the rounded outline for the new size.
        SetRoundShape(false);
        SetRoundShape(true);
    }
}

void SToolTip::Open(SToolTipData* shown, const Point& position) {
    if (!shown) return;
    // Any tip already showing is hidden before the record is replaced.
    Close();
    data = shown;
    FitTo(shown);
    SetPosition(position.x, position.y);
    Show();
    isShown = true;
}

bool SToolTip::SetData(SToolTipData* shown) {
    if (!shown) return false;
    data = shown;
    FitTo(shown);
    return true;
}

void SToolTip::Close() {
    // Hide is called only while shown, so repeated calls do nothing more.
    if (isShown) Hide();
    isShown = false;
}

void SToolTip::MouseStateChanged(bool* state, int index) {
    SControl::MouseStateChanged(state, index);
    // A left button event or the pointer leaving the window closes the tip.
    if (index == context::kLeft || !state[context::kInside]) Close();
}

void SToolTip::EnableTooltips(bool on) {
    tooltipsEnabled = on;
    for (SControl* client : clients) client->EnableTooltip(on);
    // The indicator turns red while tooltips are on and blue while they are off.
    indicatorColour = statdata.colours[on ? kRed : kBlue];
}

void SToolTip::ToggleTooltips() {
    EnableTooltips(!tooltipsEnabled);
}

void SToolTip::DrawTiprect(context::SDrawing* target) {
    // The indicator is filled on the caller's drawing, not on this window's own.
    if (!target) return;
    target->SetBrush(statdata.FindBrush(indicatorColour));
    target->FillRect(indicatorRect);
}

void SToolTip::Draw(const Rectangle&) {
    if (!drawing) return;
    const int w = rect.Width();
    const int h = rect.Height();
    const Rectangle frame(0, 0, w, h);
    if (roundShape) {
        const int background = drawing->GetBackgroundColour();
        drawing->SetPen(statdata.pens.FindColour(background));
        drawing->SetBrush(statdata.FindBrush(background));
        drawing->FillRoundedRect(frame, kCornerRadius, kCornerRadius);
        drawing->SetPen(statdata.pens.FindColour(statdata.colours[kBlack]));
        drawing->DrawRoundedRect(frame, kCornerRadius, kCornerRadius);
    } else {
        drawing->DrawBackground(frame, false);
        drawing->SetPen(statdata.pens.FindColour(statdata.colours[kBlack]));
        drawing->DrawRect(frame);
    }
    // Without a record, or with an empty record, only the frame is drawn.
    if (!data || data->objects.empty()) return;
    for (SDrawObject* object : data->objects) object->Draw(drawing);
    // The arrow is drawn after the objects so that it stays on top of them.
    DrawArrow(w, h);
}

void SToolTip::DrawArrow(int w, int h) {
    enum Side { kDown, kUp, kLeftSide, kRightSide };
    // The side of the tip that faces the control, by direction, unflipped
    // and flipped.
    static const Side sides[4][2] = {
        {kDown, kUp}, {kLeftSide, kRightSide}, {kUp, kDown}, {kRightSide, kLeftSide}};
    const int direction = data->direction;
    // A direction outside 0 to 3 puts the arrow on the right side. Example: direction 0 unflipped
    // gives kDown, a tip at (w/2, h-1) with a base 6 pixels wide and 4 pixels above it.
    const Side side = direction >= 0 && direction < 4 ? sides[direction][flipped ? 1 : 0] : kRightSide;
    const int cx = w / 2;
    const int cy = h / 2;
    Point points[4];
    switch (side) {
        case kDown:
            points[0] = Point(cx, h - 1), points[1] = Point(cx + 3, h - 5), points[2] = Point(cx - 3, h - 5);
            break;
        case kUp:
            points[0] = Point(cx, 1), points[1] = Point(cx + 3, 5), points[2] = Point(cx - 3, 5);
            break;
        case kLeftSide:
            points[0] = Point(1, cy), points[1] = Point(5, cy - 3), points[2] = Point(5, cy + 3);
            break;
        case kRightSide:
            points[0] = Point(w - 1, cy), points[1] = Point(w - 5, cy - 3), points[2] = Point(w - 5, cy + 3);
            break;
    }
    // The first point is repeated so that the polygon closes.
    points[3] = points[0];
    drawing->SetPen(statdata.pens.FindColour(arrowColour));
    drawing->SetBrush(statdata.FindBrush(arrowColour));
    drawing->FillPoly(points, 4);
}

void SToolTip::AddClient(SControl* control) {
    // A control already listed, or a null control, is not added.
    if (control && std::find(clients.begin(), clients.end(), control) == clients.end())
        clients.push_back(control);
}

void SToolTip::Forget(SToolTipData* record) {
    if (data == record) {
        Close();
        data = nullptr;
    }
    // The record's control is removed whether or not its record is the one shown.
    clients.erase(std::remove(clients.begin(), clients.end(), record->control), clients.end());
}

}  // namespace gui
}  // namespace vexa
