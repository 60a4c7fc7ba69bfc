// SPDX-License-Identifier: MIT
// Replaying a tooltip's laid-out pieces on its window: filled boxes, outlined
// rectangles and text labels, each moved by its offset.
#include "toolkit/gui/widgets/SDrawObject.h"

#include "toolkit/globals.h"
#include "toolkit/gui/SStaticData.h"
#include "toolkit/gui/context/SDrawing.h"

namespace vexa {
namespace gui {

namespace {

// Returns a moved copy, so the stored box stays put and repeated repaints do not drift.
SDrawObject::Rectangle Moved(SDrawObject::Rectangle r, const SDrawObject::Point& by) {
    r.Offset(by.x, by.y);
    return r;
}

}  // namespace

void SDrawObject::Draw(context::SDrawing* drawing) {
    if (!drawing) return;
    const int saved = drawing->GetBackgroundColour();
    drawing->SetBackgroundColour(background);
    drawing->DrawBackground(Moved(rect, offset), false);
    drawing->SetBackgroundColour(saved);
}

void SDrawRect::Draw(context::SDrawing* drawing) {
    if (!drawing) return;
    const Rectangle box = Moved(rect, offset);
    // Filled, the box gets the background brush before the foreground outline; unfilled, only the
    // outline is drawn over what lies beneath.
    if (filled) {
        drawing->SetBrush(statdata.FindBrush(background));
        drawing->FillRect(box);
    }
    drawing->SetPen(statdata.pens.FindColour(foreground));
    drawing->DrawRect(box);
}

// No null check here: both callers test drawing first. The label uses whatever font the context
// holds.
void STextObject::DrawText(context::SDrawing* drawing) {
    drawing->SetTextColour(textColour, false);
    drawing->DrawLabel(text, rect, labelFlags, textOffset);
}

void STextObject::Draw(context::SDrawing* drawing) {
    if (!drawing) return;
    SDrawObject::Draw(drawing);
    DrawText(drawing);
}

void STextObjectX::Draw(context::SDrawing* drawing) {
    if (!drawing) return;
    SDrawObject::Draw(drawing);
    // The font is not restored afterwards, so later text pieces without their own font draw with
    // it.
    drawing->SetFont(font);
    DrawText(drawing);
}

}  // namespace gui
}  // namespace vexa
