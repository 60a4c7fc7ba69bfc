// SPDX-License-Identifier: MIT
// The panel's controls: the title logo, nine buttons, two dials and the
// tooltip window they share, created once by LoadControls.
// Before any X header: Xlib defines Status, which the MIDI event names.
#include "engine/VSTPlugin.h"

#include "editor/SPluginPanel.h"
#include "editor/images/text_logo.h"
#include "toolkit/globals.h"
#include "toolkit/gui/SColourTable.h"
#include "toolkit/gui/SGlobals.h"
#include "toolkit/gui/SStaticData.h"
#include "toolkit/gui/widgets/SButton.h"
#include "toolkit/gui/widgets/SDial.h"
#include "toolkit/gui/widgets/SImageLabel.h"
#include "toolkit/gui/widgets/SToolTip.h"

namespace {

using namespace vexa::gui::colour;

// Maps a colour index to the pixel value in the shared static colour table; every colour given to
// the tooltip, title, buttons and dials goes through it.
int C(vexa::gui::colour::Index c) {
    return statdata.colours[c];
}

// Where a tooltip goes relative to its control: above.
constexpr int kTipAbove = 0;
// A button that sets no parameter of its own (MIDI learn).
constexpr int kNoParameter = -1;

// One row per button. member is a pointer to the panel field that receives the new button, so one
// loop can fill all nine fields. face, on and parent are colour indices passed as the first three
// colours to SetColours. parameter links the button to the effect parameter that ButtonOf and
// ParameterOf look up.
struct ButtonRow {
    SPluginPanel::Button* SPluginPanel::*member;
    const char* name;
    int style;
    int x, y, w, h;
    const char* label;
    const char* alternative;  // shown instead while the value is 1, or null
    int textSize;
    bool bold;
    int offsetX, offsetY;
    Index face, on, parent;
    int type;
    const char* tip;
    int parameter;
};

constexpr int kOutlined = vexa::gui::kStyleOutline;
constexpr int kRoundedOutlined = vexa::gui::kStyleOutline | vexa::gui::kStyleRounded;
constexpr int kToggle = 4;     // toggles on each left press, notifies both ways
constexpr int kMomentary = 2;  // on while pressed, notifies when turning on

// Rows are created in this order, and both lookups return the first row that matches. The panic
// row names kMidiPanic, but ButtonOf skips it, so refreshes never set the panic button's value.
const ButtonRow kButtons[] = {
    {&SPluginPanel::learnButton, "(Mrvn) Button: Midi Learn", kOutlined, 28, 98, 16, 16, "L",
     nullptr, 7, false, -1, 0, kBlack, kCyan, kBlack, kToggle, "Option:\nToggle Midi Learn",
     kNoParameter},
    {&SPluginPanel::disableButton, "(Mrvn) Button: Disable", kOutlined, 53, 98, 16, 16, "D", "E", 7,
     false, 0, 0, kBlack, kRed, kBlack, kToggle, "Option:\nEnable / Disable\nSustain functions",
     VSTPlugin::kDisable},
    {&SPluginPanel::invertButton, "(Mrvn) Button: Invert", kRoundedOutlined, 90, 72, 40, 20,
     "Normal", "Inverted", 7, false, 0, 0, kBlack, kCream, kBlack, kToggle,
     "Option:\nNormal / Inverted Pedal", VSTPlugin::kInvertPedal},
    {&SPluginPanel::killButton, "(Mrvn) Button: Kill", kRoundedOutlined, 90, 97, 40, 20, "Kill",
     nullptr, 8, false, 0, 0, kBlack, kSkyBlue, kBlack, kToggle,
     "Option:\nKill Active Notes\n(if polyphony limit reached)", VSTPlugin::kKillOnLimit},
    {&SPluginPanel::panicButton, "(Mrvn) Button: Panic", kRoundedOutlined, 230, 72, 40, 20,
     "Panic", nullptr, 8, false, 0, 0, kBlack, kYellow, kBlack, kMomentary,
     "Action:\nSend Midi Panic", VSTPlugin::kMidiPanic},
    {&SPluginPanel::thruButton, "(Mrvn) Button: Thru", kRoundedOutlined, 230, 97, 40, 20, "Thru",
     nullptr, 8, false, 0, 0, kBlack, kOrange, kBlack, kToggle,
     "Option:\nMidi Through\n(other than notes)", VSTPlugin::kMidiThru},
    {&SPluginPanel::presetsSwitchingButton, "(Mrvn) Button: Presets Switching", 0, 254, 51, 16,
     16, "P", nullptr, 7, false, 0, 0, kBlack, kRed, kDarkRed, kToggle,
     "Option:\nEnable Preset Switching\n(via Program Changes)", VSTPlugin::kPresets},
    {&SPluginPanel::presetsSustainButton, "(Mrvn) Button: Presets Sustain", 0, 234, 51, 16, 16,
     "S", nullptr, 7, false, 0, 0, kBlack, kMagenta, kDarkRed, kToggle,
     "Option:\nSend Sustain OFF\non Preset Switching", VSTPlugin::kSustainOffOnProgramChange},
    {&SPluginPanel::sustainButton, "(Mrvn) Button: Sustain", kRoundedOutlined, 13, 123, 263, 32,
     "S u s t a i n   (OFF)", "S u s t a i n   (ON)", 12, true, 0, 0, kSlate, kBlue,
     kSlate, kToggle, "Option:\nToggle Sustain\n(manually)", VSTPlugin::kSustain},
};

// The dials differ only in x, range and tip; both sit at y 72 and are 30 x 18.
struct DialRow {
    SPluginPanel::Dial* SPluginPanel::*member;
    const char* name;
    int x;
    int minimum, maximum;
    const char* tip;
};

// The CC dial runs 0..127 and the voice dial 1..128. ParseEvent scales a dial value into a
// parameter with kControllerStep or kVoiceStep, and Rounded maps it back with the matching step
// count.
const DialRow kDials[] = {
    {&SPluginPanel::ccDial, "(Mrvn) Control: CC Number", 45, 0, 127,
     "Option:\nSet CC Number\n(sustaining trigger)"},
    {&SPluginPanel::voiceDial, "(Mrvn) Control: Voice Buffer", 187, 1, 128,
     "Option:\nSet Max Midi Polyphony"},
};

// Pre-increments the shared counter, so ids continue from its current value. Example: with the
// counter at 5, the title gets 6, the nine buttons 7 to 15 and the two dials 16 and 17; the
// tooltip takes none. Without globals every control gets 0.
unsigned NextId(SGlobals* globals) {
    return globals ? static_cast<unsigned>(++globals->counter) : 0;
}

}  // namespace

// The tooltip comes first because the buttons and dials register their help text with it.
// RefreshPanel runs last, once every control it paints exists.
void SPluginPanel::LoadControls() {
    CreateTooltip();
    CreateTitle();
    CreateButtons();
    CreateDials();
    RefreshPanel();
}

void SPluginPanel::CreateTooltip() {
    tooltip = new vexa::gui::SToolTip(this, true);
    tooltip->SetColours(C(kSlate), C(kSlate), C(kSlate), C(kWhite), C(kWhite),
                        C(kWhite), C(kWhite));
    // Set before any help text is laid out: the layout keeps the colours.
    tooltip->textColour = C(kWhite);
    tooltip->highlightFirstLine = true;
    tooltip->firstLineColour = C(kOrange);
    tooltip->arrowColour = C(kRed);
    tooltip->roundShape = true;
    tooltip->secondLineFont = true;
}

void SPluginPanel::CreateTitle() {
    title = new vexa::gui::SImageLabel(globals, this, static_cast<int>(NextId(globals)),
                                       "(Mrvn) Label: Title", 0, 10, 15, 270, 30, 0);
    title->SetColours(C(kSlate), C(kSlate), C(kSlate), C(kWhite), C(kWhite), C(kWhite),
                      C(kWhite));
    title->LoadBackground(const_cast<char**>(vexa::images::text_logo), 270, 30);
    // The rectangle is kept apart from the label so that MouseStateChanged can show the title
    // again when a press lands there, after a command event has hidden it.
    titleArea = title->rect;
    title->EnableEventHandler(vexa::gui::kEventCommand);
    // The panel handles the title's command events: a right press opens the pedal options, and any
    // other press hides the logo.
    title->AddEventListener(this, vexa::gui::kEventCommand);
    title->Show();
    Add(title);
}

void SPluginPanel::CreateButtons() {
    for (const ButtonRow& row : kButtons) {
        Button* button = new Button(globals, this, NextId(globals), row.name, row.style, row.x,
                                    row.y, row.w, row.h, 0, false);
        // This store has to happen before the checks below, which compare the new button with the
        // disableButton and preset button fields.
        this->*row.member = button;
        button->SetColours(C(row.face), C(row.on), C(row.parent), C(kWhite), C(kWhite),
                           C(kWhite), C(kWhite));
        button->SetLabelOffset(Point(row.offsetX, row.offsetY));
        button->SetLabel(row.label, Font(row.textSize, row.bold), 0);
        button->SetLabelColours(C(kWhite), C(kGrey));
        button->SetHoverColours(C(kWhite), C(kWhite));
        // Every button except Disable shows its label in black while active; Disable keeps its
        // label colours.
        if (button != disableButton) button->SetLabelColourActive(C(kBlack));
        if (row.alternative) button->SetLabelAlternative(row.alternative, true);
        // The two small preset buttons sit on the program bar, unframed.
        if (button != presetsSwitchingButton && button != presetsSustainButton)
            button->SetFrameColour(C(kSlate), C(kBlack), C(kSteel));
        // row.type is either kToggle or kMomentary. Panic is the only momentary button, and
        // ParseEvent sends it off, on, off regardless of its value.
        button->SetType(row.type);
        button->SetTooltip(tooltip, row.tip, kTipAbove);
        button->EnableEventHandler(vexa::gui::kEventCommand);
        button->AddEventListener(this, vexa::gui::kEventCommand);
        button->Show();
        Add(button);
    }
}

// A linear scan over the table. The learn row's kNoParameter (-1) matches none of the indices 0
// and up that ShowParameter passes, and panic is excluded explicitly.
SPluginPanel::Button* SPluginPanel::ButtonOf(long parameter) const {
    for (const ButtonRow& row : kButtons)
        if (row.parameter == parameter && parameter != VSTPlugin::kMidiPanic)
            return this->*row.member;
    return nullptr;
}

// Finds the row whose stored button is source. A null source, an unknown control and the learn
// button all give -1, and ParseEvent then sets no parameter.
int SPluginPanel::ParameterOf(const vexa::gui::SControl* source) const {
    for (const ButtonRow& row : kButtons)
        if (source && this->*row.member == source) return row.parameter;
    return kNoParameter;
}

void SPluginPanel::CreateDials() {
    for (const DialRow& row : kDials) {
        Dial* dial = new Dial(globals, this, NextId(globals), row.name, 0x30, row.x, 72, 30, 18,
                              0, false);
        this->*row.member = dial;
        dial->SetColours(C(kBlack), C(kBlack), C(kBlack), C(kWhite), C(kWhite), C(kWhite),
                         C(kWhite));
        dial->SetLabelOffset(Point(0, -1));
        dial->SetLabel("", Font(12, true), 0);
        dial->SetValueFont(Font(12, true));
        dial->SetLabelColours(C(kWhite), C(kGrey));
        // The outline shows only while the pointer is over the dial.
        dial->SetHoverColours(C(kBlack), C(kSteel));
        dial->SetBufferSize(30, 18);
        dial->SetHandleRect(Rectangle(0, 0, 30, 18));
        dial->SetHandleZone(Rectangle(0, 0, 30, 18));
        dial->SetSteppedDrag(true);
        dial->SetDragThresholds(5, 12);
        dial->SetType(vexa::gui::kControllablePanel);
        dial->SetControlColours(C(kBlack), C(kWhite), C(kBlack), C(kBlack));
        dial->SetDoubleBuffer();
        // The range's lower end is also passed as the third argument, the same value for each dial
        // (0 for CC, 1 for voices). RefreshPanel and later refreshes set the shown value from the
        // effect.
        dial->SetValueRange(row.minimum, row.maximum, row.minimum);
        dial->SetTooltip(tooltip, row.tip, kTipAbove);
        dial->EnableEventHandler(vexa::gui::kEventValue);
        // Only value events reach the panel from a dial. ParseEvent turns them into
        // setParameterAutomated calls for kCcNumber or kVoiceBuffer.
        dial->AddEventListener(this, vexa::gui::kEventValue);
        dial->Show();
        Add(dial);
    }
}
