// SPDX-License-Identifier: MIT
// The dial's drawing through its off-screen buffer (background, handle, the
// value as a number or from a text table, outline), and its wheel and drag
// input, stepped or not.
#include "toolkit/gui/widgets/SDial.h"

#include "toolkit/globals.h"
#include "toolkit/gui/SStaticData.h"
#include "toolkit/gui/context/SDrawBitmap.h"
#include "toolkit/gui/context/SDrawDevice.h"
#include "toolkit/gui/context/SDrawing.h"
#include "toolkit/gui/context/SInput.h"

namespace vexa {
namespace gui {

namespace {

// Both radii of each rounded shape the dial draws: background, handle and outline.
constexpr int kCorner = 5;

}  // namespace

SDial<int>::SDial(SGlobals* globals, SControl* parent, unsigned id, const char* name, int style,
                  int x, int y, int w, int h, int hostWindow, bool flag)
    : SControllable<int, false>(globals, parent, id, name, style, x, y, w, h, hostWindow, flag) {}

SDial<int>::~SDial() {
    Retire();
}

bool SDial<int>::SetValue(int v, bool notify) {
    if (!SIControllable<int>::SetValue(v, notify)) return false;
    Refresh();
    return true;
}

void SDial<int>::SetTextTable(int table, const std::vector<Text>& texts, bool on) {
    // Only tables 0 and 1 exist; any other index returns without storing anything.
    if (table < 0 || table > 1) return;
    textTable[table] = texts;
    textTableOn[table] = on;
}

void SDial<int>::Draw(const Rectangle&) {
    if (!bufferDevice || !drawing) return;
    const Rectangle box = Box();
    {
        // The lock covers only composing in the buffer; the copy to the screen below runs after it
        // is released.
        threading::SLockGuard guard(drawing->Lock());
        context::SDrawDevice* screen = drawing->GetDevice();
        drawing->SetDevice(bufferDevice);
        // First match wins: background bitmap, children's drawing, rounded fill, plain fill; a
        // bitmap flag without a background device falls through.
        if ((typeFlags & kControllableBitmaps) && backgroundDevice) {
            drawing->DrawMemory(backgroundDevice, Point(0, 0), box);
        } else if (style & kStyleHasChildren) {
            SControl::Draw(box);
        } else if (style & kStyleRounded) {
            drawing->DrawBackground(box, false);
            const int colour = drawing->GetBackgroundColour();
            drawing->SetPen(statdata.pens.FindColour(colour));
            drawing->SetBrush(statdata.FindBrush(colour));
            drawing->FillRoundedRect(box, kCorner, kCorner);
        } else {
            drawing->DrawBackground(box, false);
        }
        DrawHandle();
        DrawValue();
        DrawOutlines(box);
        // Restored before the copy below, so that copy targets the screen device instead of the
        // buffer it reads.
        drawing->SetDevice(screen);
    }
    drawing->DrawMemory(bufferDevice, Point(0, 0), box);
}

void SDial<int>::DrawHandle() {
    if (!drawing) return;
    // Bitmap mode copies the handle bitmap whole at the handle's top-left; without one, nothing is
    // drawn and no fill replaces it.
    if (typeFlags & kControllableBitmaps) {
        if (handleDevice)
            drawing->DrawMemory(handleDevice, Point(handleRect.left, handleRect.top),
                                Rectangle(0, 0, handleRect.Width(), handleRect.Height()));
        return;
    }
    drawing->SetBackgroundMode(true);
    drawing->SetPen(statdata.pens.FindColour(controlColour4));
    drawing->SetBrush(statdata.FindBrush(controlColour4));
    if (style & kStyleRounded)
        drawing->FillRoundedRect(handleRect, kCorner, kCorner);
    else
        drawing->FillRect(handleRect);
}

SDial<int>::Text SDial<int>::ValueText() {
    // Only the first enabled table decides: with table 0 on and 3 texts, value 2 shows its third
    // text, while value 5 shows "5" even if table 1 covers it, as the loop breaks.
    for (int t = 0; t < 2; ++t) {
        if (!textTableOn[t]) continue;
        // A value the table does not cover is shown as its number.
        if (value >= 0 && value < static_cast<int>(textTable[t].size()))
            return textTable[t][static_cast<size_t>(value)];
        break;
    }
    return Text(16, "%i", value);
}

void SDial<int>::DrawValue() {
    if (!drawing || !valueFont) return;
    // With marking on and markedValue 7, only value 7 is drawn in markedColour.
    const int colour = markedOn && value == markedValue ? markedColour : GetLabelColour();
    drawing->SetPen(statdata.pens.FindColour(colour));
    drawing->SetFont(valueFont);
    drawing->SetTextColour(colour, false);
    Text text = ValueText();
    // The text is placed in the handle rectangle, not the whole box, shifted by labelOffset.
    drawing->DrawLabel(text, handleRect, 0, labelOffset);
}

void SDial<int>::DrawOutlines(const Rectangle& r) {
    if (!drawing) return;
    drawing->SetPen(statdata.pens.FindColour(pointerInside ? hoverColourOn : hoverColourOff));
    if (style & kStyleRounded)
        drawing->DrawRoundedRect(r, kCorner, kCorner);
    else
        drawing->DrawRect(r);
}

void SDial<int>::MouseStateChanged(bool* state, int index) {
    SControllable<int, false>::MouseStateChanged(state, index);
    // The base handler always runs first; only wheel events on an enabled dial change the value,
    // one unit per event, up raising it.
    if (index != context::kWheel || !Enabled()) return;
    if (state[context::kWheelUp])
        ValueChange(true, 1);
    else if (state[context::kWheelDown])
        ValueChange(false, 1);
}

void SDial<int>::SteppedDrag(int dy, int y, int threshold) {
    int& last = dragOrigin.y;
    // Moving down lowers the value, as screen y grows downward; with threshold 10 and origin 100,
    // y 111 lowers it by one and becomes the origin, y 110 does nothing.
    if (dy > 0 && y > last + threshold) {
        ValueChange(false, 1);
        last = y;
    } else if (dy < 0 && y < last - threshold) {
        ValueChange(true, 1);
        last = y;
    }
}

void SDial<int>::MousePosChanged(int dx, int dy) {
    SControllable<int, false>::MousePosChanged(dx, dy);
    if (!Enabled() || !input || !input->state[context::kCaptured]) return;
    Point root, local;
    QueryPointer(root, local);
    const int y = root.y;
    int& last = dragOrigin.y;
    const bool* state = input->state;
    if (state[context::kLeftDown]) {
        if (steppedDrag) {
            SteppedDrag(dy, y, leftThreshold);
        } else if (dy > 0 && y > last) {
            ValueChange(false, dy);
            last = y;
        } else if (dy < 0 && y < last) {
            ValueChange(true, -dy);
            last = y;
        }
    } else if (state[context::kRightDown]) {
        SteppedDrag(dy, y, rightThreshold);
    }
}

}  // namespace gui
}  // namespace vexa
