// SPDX-License-Identifier: MIT
// Building the pedal options window's title, toggles and "Close" button,
// showing it beside the panel, and turning toggle presses into automated
// parameter changes.
#include "editor/SPedalOptionsWindow.h"

#include <cstring>

#include "host/AudioEffectX.h"
#include "toolkit/gui/SColourTable.h"
#include "toolkit/gui/SEventDelivery.h"
#include "toolkit/gui/SGlobals.h"
#include "toolkit/gui/context/SDrawFont.h"
#include "toolkit/gui/widgets/SButton.h"
#include "toolkit/gui/widgets/SLabel.h"
#include "toolkit/gui/widgets/SPress.h"

namespace {

using namespace vexa::gui;

constexpr int kWidth = 220;
constexpr int kToggleTop = 40;
constexpr int kToggleHeight = 20;
constexpr int kToggleGap = 6;
// With five options this is 40 + 5 × (20 + 6) + 36 = 206 pixels, and the last 36 leave room for
// the Close button placed at kHeight - 30 = 176.
constexpr int kHeight = kToggleTop + SPedalOptionsWindow::kOptions * (kToggleHeight + kToggleGap) +
                        36;
// A toggle: on with each left press, telling both ways.
constexpr int kToggleType = kButtonNotifyOff;
// What the parameter names start with; the toggles show the rest.
constexpr char kNamePrefix[] = "OP: ";

}  // namespace

SPedalOptionsWindow::SPedalOptionsWindow(AudioEffectX* owner)
    : SDialog(kWidth, kHeight), effect(owner) {
    // ParseEvent drops every event whose type is not enabled, so without this the toggles' and
    // Close button's commands would never reach it.
    EnableEventHandler(kEventCommand);
    // The window owns this font and deletes it in the destructor, only after its children have
    // been cleaned up.
    toggleFont = new context::SDrawFont(8, false, false, false, nullptr);

    titleLabel = NewChild<SLabel<false>>(" - Title", 0, 10, 8, kWidth - 20, 26);
    titleLabel->SetColours(Colour(colour::kSlate), Colour(colour::kSlate), Colour(colour::kBlack),
                           Colour(colour::kOrange), Colour(colour::kOrange),
                           Colour(colour::kOrange), Colour(colour::kOrange));
    titleLabel->SetLabel("Pedal Options", titleFont, 0);
    titleLabel->SetLabelColours(Colour(colour::kOrange), Colour(colour::kOrange));
    titleLabel->Show();
    Add(titleLabel);

    for (int option = 0; option < kOptions; ++option) {
        char text[64] = {};
        // With no effect the buffer stays zeroed, so the toggle gets an empty label.
        if (effect) effect->getParameterName(kFirstParameter + option, text);
        // The terminator is forced so that strlen and strncmp stop inside the buffer even if a
        // name fills all 64 bytes.
        text[sizeof text - 1] = 0;
        const std::size_t prefix = std::strlen(kNamePrefix);
        // A name such as "OP: Sustain" is shown as "Sustain"; a name without the prefix is shown
        // whole.
        const char* label = std::strncmp(text, kNamePrefix, prefix) == 0 ? text + prefix : text;

        // Toggles stack downward at 26-pixel steps, so option 2 sits at y = 40 + 2 × 26 = 92.
        Button* toggle = NewChild<Button>(" - Option", kStyleOutline | kStyleRounded, 10,
                                          kToggleTop + option * (kToggleHeight + kToggleGap),
                                          kWidth - 20, kToggleHeight);
        // The array slot equals the option number, which is how ShowParameter and ParseEvent map a
        // toggle back to parameter kFirstParameter + option.
        toggles[option] = toggle;
        toggle->SetColours(Colour(colour::kCharcoal), Colour(colour::kOrange),
                           Colour(colour::kSlate), Colour(colour::kWhite), Colour(colour::kWhite),
                           Colour(colour::kWhite), Colour(colour::kWhite));
        toggle->SetLabel(label, toggleFont, 0);
        toggle->SetLabelColours(Colour(colour::kWhite), Colour(colour::kGrey));
        toggle->SetLabelColourActive(Colour(colour::kBlack));
        toggle->SetHoverColours(Colour(colour::kSteel), Colour(colour::kWhite));
        toggle->SetType(kToggleType);
        toggle->AddEventListener(this, kEventCommand);
        toggle->Show();
        Add(toggle);
    }

    // The 50-pixel button is centred: x = 220 / 2 - 25 = 85.
    closeButton = NewChild<Button>(" - Close", kStyleRounded, (kWidth >> 1) - 25, kHeight - 30,
                                   50, 20);
    closeButton->SetColours(Colour(colour::kCharcoal), Colour(colour::kSteel),
                            Colour(colour::kSlate), Colour(colour::kOrange),
                            Colour(colour::kBlack), Colour(colour::kWhite),
                            Colour(colour::kWhite));
    closeButton->SetLabel("Close", titleFont, 0);
    closeButton->SetLabelColours(Colour(colour::kWhite), Colour(colour::kGrey));
    closeButton->SetType(kButtonPush);
    closeButton->SetHoverColours(Colour(colour::kSteel), Colour(colour::kSteel));
    closeButton->AddEventListener(this, kEventCommand);
    closeButton->Show();
    Add(closeButton);
}

SPedalOptionsWindow::~SPedalOptionsWindow() {
    // The toggles draw with their font: they go before it.
    Retire();
    SWindow::CleanRessources();
    titleLabel = nullptr;
    for (Button*& toggle : toggles) toggle = nullptr;
    closeButton = nullptr;
    delete toggleFont;
    toggleFont = nullptr;
}

void SPedalOptionsWindow::Open(int x, int y) {
    delivery::Hold hold;
    // The toggles are set from the current parameter values before the dialog is shown, so it
    // never appears with stale states.
    ShowAll();
    SetPosition(x, y);
    ShowDialog();
    Refresh();
}

void SPedalOptionsWindow::ShowAll() {
    for (int option = 0; option < kOptions; ++option) ShowParameter(kFirstParameter + option);
}

void SPedalOptionsWindow::ShowParameter(long parameter) {
    // For example, parameter 12 maps to option 2, and parameters outside 10 to 14 are ignored.
    const long option = parameter - kFirstParameter;
    if (!effect || option < 0 || option >= kOptions) return;
    // A parameter counts as on only when its value is strictly above 0.5.
    const bool on = effect->getParameter(static_cast<VstInt32>(parameter)) > 0.5f;
    toggles[option]->SetValue(on ? 1 : 0, false);
}

void SPedalOptionsWindow::ParseEvent(SEvent* event) {
    if (!event || !EventHandled(static_cast<unsigned>(event->type))) return;
    if (event->type != kEventCommand) return;
    if (event->source == closeButton) {
        // The Close button acts only on a left press; any other command from it is ignored.
        if (event->value2 == kPressLeft) CloseFromButton(closeButton);
        return;
    }
    // Events from sources other than the Close button or a toggle fall through this loop and are
    // ignored.
    for (int option = 0; option < kOptions; ++option) {
        if (event->source != toggles[option]) continue;
        // The toggle's own value after the press decides the result, so the parameter becomes
        // exactly 1.0 or 0.0.
        if (effect)
            effect->setParameterAutomated(kFirstParameter + option,
                                          toggles[option]->GetValue() > 0 ? 1.0f : 0.0f);
        return;
    }
}
