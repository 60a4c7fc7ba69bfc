// SPDX-License-Identifier: MIT
// The panel's painting: the fixed background drawn into the back buffer, the
// counter read-out redrawn on its own, and the copy to the window.
#include <cstdio>

#include "editor/SPluginPanel.h"
#include "host/identity.h"
#include "toolkit/globals.h"
#include "toolkit/gui/SColourTable.h"
#include "toolkit/gui/SStaticData.h"
#include "toolkit/gui/context/SDrawBitmap.h"
#include "toolkit/gui/context/SDrawDevice.h"
#include "toolkit/gui/context/SDrawing.h"
#include "toolkit/gui/widgets/SToolTip.h"

namespace {

using vexa::gui::context::SDrawing;

using namespace vexa::gui::colour;

// Looks up a colour index in the shared colour table; the drawing code passes the k-names from the
// colour namespace here and hands the result on to PenAndBrush or SetTextColour.
int C(int index) {
    return statdata.colours[index];
}

// Sets the pen and the brush from the same colour value, so the outline of a fill matches its
// inside.
void PenAndBrush(SDrawing& d, int colour) {
    d.SetPen(statdata.pens.FindColour(colour));
    d.SetBrush(statdata.FindBrush(colour));
}

// Zeros in front up to three digits; larger counts as they are.
void AppendPadded(vexa::data::datastring<32, char>& text, int count) {
    // Worked cases: 5 becomes "005", 42 becomes "042", and 100 or 1234 get no zeros.
    if (count < 100) text.Append("0");
    if (count <= 9) text.Append("0");
    text.Append(32, "%i", count);
}

}  // namespace

// Clears the text first so each call replaces the previous read-out; for example, active 7 and
// held 12 give "007 / 012".
void FormatNoteCounters(vexa::data::datastring<32, char>& text, int active, int held) {
    text.Clear(false);
    AppendPadded(text, active);
    text.Append(" / ");
    AppendPadded(text, held);
}

vexa::gui::context::SDrawFont* SPluginPanel::Font(int size, bool bold) {
    return statdata.fonts.FindFont(size, bold, false);
}

template <class Paint>
void SPluginPanel::DrawIntoBackBuffer(Paint paint) {
    // Without a drawing context or a usable back device nothing is painted and Refresh is not
    // called either.
    if (!drawing || !backDevice || !backDevice->Get()) return;
    {
        // The lock covers the whole device swap, and Draw takes the same lock, so the window copy
        // never reads a buffer that is half painted.
        vexa::threading::SLockGuard guard(drawing->Lock());
        vexa::gui::context::SDrawDevice* windowDevice = drawing->GetDevice();
        drawing->SetDevice(backDevice);
        paint(*drawing);
        // Puts the previous device back so that later drawing through `drawing` goes to the window
        // again, not into the back buffer.
        drawing->SetDevice(windowDevice);
    }
    // Called after the lock is released.
    Refresh();
}

void SPluginPanel::RefreshPanel() {
    DrawIntoBackBuffer([this](SDrawing& d) {
        // Paints the base control into the current device, which at this point is the back buffer,
        // before the text goes on top of it.
        SControl::Draw(client);

        // Under the title logo, seen only while it is hidden.
        char line[64];
        d.SetFont(Font(7, false));
        d.SetTextColour(C(kWhite), false);
        // snprintf cuts the text to the 64-byte buffer if the product name is longer.
        std::snprintf(line, sizeof line, "%s 1.00", identity::kProductName);
        d.DrawText(line, 28, 15);
        d.SetTextColour(C(kSteel), false);
        std::snprintf(line, sizeof line, "(c) 2026 %s", identity::kVendorName);
        d.DrawText(line, 128, 15);
        d.DrawText("VST Plugin Technology by Steinberg", 64, 28);

        // The program bar, its lower part covered by the control box.
        PenAndBrush(d, C(kDarkRed));
        d.FillRoundedRect(13, 49, 276, 79, 7, 7);
        d.SetFont(Font(8, false));
        d.SetTextColour(C(kWhite), false);
        // The name sits at y 51, inside the band from 49 to 69 that the black fill below leaves
        // visible.
        d.DrawText(programName, 16, 51);
        PenAndBrush(d, C(kBlack));
        d.FillRect(13, 69, 276, 120);

        DrawLabelsAndCounters();
    });
}

void SPluginPanel::RefreshLabels() {
    DrawIntoBackBuffer([this](SDrawing& d) {
        PenAndBrush(d, C(kBlack));
        // Blanks only the box around the counter text at (176, 100). The labels outside it are
        // drawn again over their own unchanged pixels.
        d.FillRect(170, 98, 229, 118);
        DrawLabelsAndCounters();
    });
}

void SPluginPanel::DrawLabelsAndCounters() {
    // Uses the member `drawing` directly, so this must run inside DrawIntoBackBuffer, where its
    // device is the back buffer and the lock is held.
    SDrawing& d = *drawing;
    d.SetFont(Font(8, false));
    d.SetTextColour(C(kWhite), false);
    d.DrawText("  CC:  ", 17, 74);
    d.DrawText("Voices:", 145, 74);
    d.DrawText("Active:", 135, 99);
    d.SetTextColour(C(kGrey), false);
    d.DrawText(counterText, 176, 100);
}

void SPluginPanel::Draw(const Rectangle&) {
    if (!drawing || !backDevice || !backBuffer || !backBuffer->GetPixmap()) return;
    vexa::threading::SLockGuard guard(drawing->Lock());
    // Copies the whole client area from the back buffer's origin and ignores the rectangle it is
    // given.
    drawing->DrawMemory(backDevice, 0, 0, 0, 0, client.Width(), client.Height());
    // The tooltip is drawn after the copy so that it stays on top of the panel.
    if (tooltip) tooltip->DrawTiprect(drawing);
}
