// SPDX-License-Identifier: MIT
// The pedal options window: a small dialog of its own, opened by a right
// click on the panel's title logo, with one toggle per pedal option of the
// current program and a "Close" button. A toggle sets its parameter through
// setParameterAutomated, so the host records the change; the panel shows
// the host's own changes here as it shows them on its buttons.
#pragma once

#include "toolkit/gui/widgets/SDialog.h"

class AudioEffectX;

namespace vexa {
namespace gui {
template <bool B>
class SButton;
template <bool B>
class SLabel;
}  // namespace gui
}  // namespace vexa

class SPedalOptionsWindow : public vexa::gui::SDialog {
public:
    using Button = vexa::gui::SButton<false>;

    static constexpr int kFirstParameter = 10;
    static constexpr int kOptions = 5;

    // Builds the hidden window, labelling each toggle with its parameter's
    // name as `effect` gives it.
    explicit SPedalOptionsWindow(AudioEffectX* effect);
    ~SPedalOptionsWindow() override;

    // Shows the window at (x, y) on the root, its toggles set from the
    // effect's parameters; returns at once.
    void Open(int x, int y);
    // Sets a toggle from its parameter, when `parameter` is one of ours.
    void ShowParameter(long parameter);
    void ParseEvent(vexa::gui::SEvent* event) override;

    Button* Toggle(int option) const {
        return option >= 0 && option < kOptions ? toggles[option] : nullptr;
    }
    Button* CloseButton() const { return closeButton; }

private:
    void ShowAll();

    AudioEffectX* effect;
    vexa::gui::SLabel<false>* titleLabel = nullptr;
    Button* toggles[kOptions] = {};
    Button* closeButton = nullptr;
    vexa::gui::context::SDrawFont* toggleFont = nullptr;
};
