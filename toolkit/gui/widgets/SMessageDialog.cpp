// SPDX-License-Identifier: MIT
// Measuring a text block in a font, building the dialog's title, message and
// "OK" button, resizing all three to each new message, and closing on a left
// press of the button.
#include "toolkit/gui/widgets/SMessageDialog.h"

#include <algorithm>
#include <cstring>

#include "toolkit/globals.h"
#include "toolkit/gui/SColourTable.h"
#include "toolkit/gui/SEventDelivery.h"
#include "toolkit/gui/SGlobals.h"
#include "toolkit/gui/context/SDrawFont.h"
#include "toolkit/gui/widgets/SButton.h"
#include "toolkit/gui/widgets/SLabel.h"

namespace vexa {
namespace gui {

using colour::kBlack;
using colour::kCharcoal;
using colour::kGrey;
using colour::kOrange;
using colour::kSlate;
using colour::kSteel;
using colour::kWhite;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Overall width of `length` characters, and the font's line height.
void MeasureLine(context::SDrawFont* font, const char* text, std::size_t length, int& width,
                 int& height) {
    int direction = 0, ascent = 0, descent = 0;
    XCharStruct overall{};
    XTextExtents(font->record, text, static_cast<int>(length), &direction, &ascent, &descent,
                 &overall);
    width = overall.width;
    height = font->record->ascent + font->record->descent;
}

}  // namespace

STextBlock MeasureTextBlock(const char* text, context::SDrawFont* font) {
    STextBlock block;
    if (!text || !text[0] || !font || !font->record) return block;
    int recent = 0;  // height of the last non-empty line
    int blank = -1;  // height of a blank line, fixed at the first one
    for (const char* start = text;;) {
        const char* end = std::strchr(start, '\n');
        const std::size_t length = end ? static_cast<std::size_t>(end - start) : std::strlen(start);
        if (length > 0) {
            int width = 0;
            MeasureLine(font, start, length, width, recent);
            block.width = std::max(block.width, width);
            block.height += recent;
        } else {
            if (blank < 0) {
                int width = 0;
                blank = recent;
                if (blank == 0) MeasureLine(font, "W", 1, width, blank);
            }
            block.height += blank;
        }
        if (!end) break;
        start = end + 1;
    }
    return block;
}

SLabel<false>* SMessageDialog::NewLabel(const char* suffix, int y, int height,
                                        context::SDrawFont* font, int textColour) {
    auto* label = NewChild<SLabel<false>>(suffix, 0, 10, y, rect.Width() - 20, height);
    label->SetColours(Colour(kSlate), Colour(kSlate), Colour(kBlack), Colour(kOrange), textColour,
                      textColour, textColour);
    label->SetLabel("", font, 0);
    label->SetLabelColours(Colour(kWhite), Colour(kWhite));
    label->Show();
    Add(label);
    return label;
}

SMessageDialog::SMessageDialog() : SDialog(kWidth, kHeight) {
    EnableEventHandler(kEventCommand);
    messageFont = new context::SDrawFont(7, false, false, false, nullptr);

    titleLabel = NewLabel(" - TitleLabel", 10, 30, titleFont, Colour(kOrange));
    messageLabel = NewLabel(" - MessageLabel", 40, rect.Height() - 90, messageFont, Colour(kWhite));

    button = NewChild<SButton<false>>(" - MessageButton", kStyleRounded,
                                      (rect.Width() >> 1) - 20, rect.Height() - 40, 40, 20);
    button->SetColours(Colour(kCharcoal), Colour(kSteel), Colour(kSlate), Colour(kOrange),
                       Colour(kBlack), Colour(kWhite), Colour(kWhite));
    button->SetLabel("OK", titleFont, 0);
    button->SetLabelColours(Colour(kWhite), Colour(kGrey));
    button->SetType(kButtonPush);
    button->SetHoverColours(Colour(kSteel), Colour(kSteel));
    button->AddEventListener(this, kEventCommand);
    button->Show();
    Add(button);

    Refresh();
}

SMessageDialog::~SMessageDialog() {
    // The labels draw with the message font: they go before it.
    Retire();
    SWindow::CleanRessources();
    titleLabel = messageLabel = nullptr;
    button = nullptr;
    delete messageFont;
    messageFont = nullptr;
}

void SMessageDialog::ParseEvent(SEvent* event) {
    if (!event || !EventHandled(static_cast<unsigned>(event->type))) return;
    if (event->type != kEventCommand || event->value2 != 1 || event->source != button) return;
    CloseFromButton(button);
}

void SMessageDialog::SetMessage(const char* text, const char* newTitle) {
    // The dialog may be up and served by the delivery thread meanwhile.
    delivery::Hold hold;
    // Either text may be one of our own buffers.
    data::datastring<32, char> freshMessage, freshTitle;
    freshMessage.Append(text);
    freshTitle.Append(newTitle);
    message = freshMessage;
    title = freshTitle;
    const STextBlock block = MeasureTextBlock(message.Data(), messageFont);

    SetTitleText(title.Data());
    titleLabel->SetLabel(title.Data());
    const int width = std::max(block.width, MeasureTextBlock(title.Data(), titleFont).width);

    messageLabel->SetLabel(message.Data(), messageFont, 0);
    messageLabel->Refresh();

    // 10 pixels left and right of the labels, the button 10 below the
    // message and 20 above the bottom.
    titleLabel->SetSize(width + 44, 20);
    messageLabel->SetSize(width + 44, block.height + 38);
    button->SetPosition(((width + 64) >> 1) - 20, block.height + 88);
    button->Refresh();
    SetSize(width + 64, block.height + 128);
}

void SMessageDialog::ShowMessage(const char* text, const char* newTitle) {
    SetMessage(text, newTitle);
    ShowDialog();
}

void SMessageDialog::ShowModal(const char* text, const char* newTitle) {
    SetMessage(text, newTitle);
    SDialog::ShowModal();
}

}  // namespace gui
}  // namespace vexa
