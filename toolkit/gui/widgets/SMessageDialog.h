// SPDX-License-Identifier: MIT
// A dialog with a title, a message of one or more lines and an "OK" button,
// sized to its texts. A left press on the button closes it; right and middle
// presses do nothing.
#pragma once

#include "toolkit/data/datastring.h"
#include "toolkit/gui/widgets/SDialog.h"

namespace vexa {
namespace gui {

template <bool B>
class SLabel;
template <bool B>
class SButton;

// The size of a text of one or more lines in one font: the widest line, and
// one font height per line, blank lines included (a blank line takes the
// height of the last line above it, or of "W"). Zero for an empty text or
// a font without metrics.
struct STextBlock {
    int width = 0;
    int height = 0;
};
STextBlock MeasureTextBlock(const char* text, context::SDrawFont* font);

class SMessageDialog : public SDialog {
public:
    // Builds the hidden dialog with its title label, message label and
    // button (ids 1, 2 and 3 of its own counter).
    SMessageDialog();
    ~SMessageDialog() override;

    // Closes the dialog on a left press of the OK button.
    void ParseEvent(SEvent* event) override;

    // SetMessage, then shows the dialog; returns at once.
    virtual void ShowMessage(const char* text, const char* title);
    // Stores the texts (null is empty) and sizes the dialog to them, at
    // least as wide as the title; does not show.
    virtual void SetMessage(const char* text, const char* title);
    // SetMessage, then runs the dialog modally (SDialog::ShowModal).
    virtual void ShowModal(const char* text, const char* title);
    using SDialog::ShowModal;

    SLabel<false>* titleLabel = nullptr;
    SLabel<false>* messageLabel = nullptr;
    SButton<false>* button = nullptr;
    data::datastring<32, char> message;
    data::datastring<32, char> title;
    context::SDrawFont* messageFont = nullptr;

private:
    // A label across the dialog at `y`, shown and added as a child.
    SLabel<false>* NewLabel(const char* suffix, int y, int height, context::SDrawFont* font,
                            int textColour);
};

}  // namespace gui
}  // namespace vexa
