// SPDX-License-Identifier: MIT
// A label that holds an int value and reacts to the mouse according to its
// type bits: momentary (the default), toggle, push, menu or image button.
// Outlines follow the pointer in the hover colours; while the value is 1 the
// text takes the active colour and, when asked, an alternative text.
#pragma once

#include "toolkit/gui/widgets/SIHoverable.h"
#include "toolkit/gui/widgets/SIValueHolder.h"
#include "toolkit/gui/widgets/SLabel.h"

namespace vexa {
namespace gui {
namespace context {
class SDrawBitmap;
class SDrawMemoryDevice;
}  // namespace context

// Button type bits.
enum SButtonType {
    kButtonNoLeftToggle = 0x1,
    kButtonMomentary = 0x2,
    kButtonNotifyOff = 0x4,
    kButtonPush = 0x8,
    kButtonMenu = 0x10,
    kButtonImage = 0x20,
    kButtonNotifyOff2 = 0x40,
};

template <bool B>
class SButton;

template <>
class SButton<false> : public SLabel<false>, public SIHoverable, public SIValueHolder<int> {
public:
    SButton() = default;
    SButton(SGlobals* globals, SControl* parent, unsigned id, const char* name, int style, int x,
            int y, int w, int h, int hostWindow, bool flag);
    ~SButton() override;

    void SetType(int bits) override { type = bits; }
    // Off with an event, and the next left press on a menu button only
    // clears the guard (the click that closed the menu must not reopen it).
    void Reset() override;
    void Toggle() override;
    void ClearState() override;
    void Draw(const Rectangle& r) override;
    void DrawOutlines(const Rectangle& r) override;
    // Takes both images over; an image button only when both have a pixmap.
    void SetBitmaps(context::SDrawBitmap* off, context::SDrawBitmap* on) override;
    void MouseStateChanged(bool* state, int code) override;
    void SetLabelColours(int normal, int disabled) override;
    int GetLabelColour() override;
    void DrawLabel() override;
    void SetHoverColours(int off, int on) override { SIHoverable::SetHoverColours(off, on); }

    virtual void SetLabelColourActive(int colour) { labelColourActive = colour; }
    // Null empties the alternative text.
    virtual void SetLabelAlternative(const char* text, bool use);
    // Decodes both XPM images; an image button only when both decode.
    virtual void SetBitmaps(void* offXpm, void* onXpm, int width, int height);
    // Stores, redraws and (with notify) sends the new value; false when it
    // is the value already.
    bool SetValue(int v, bool notify) override;
    int GetValue() override { return value; }

    bool hovering = false;
    int type = kButtonMomentary;
    int labelColourActive = 0;
    Text labelAlternative;
    bool useAlternative = false;
    context::SDrawBitmap* imageOff = nullptr;
    context::SDrawBitmap* imageOn = nullptr;
    context::SDrawMemoryDevice* deviceOff = nullptr;
    context::SDrawMemoryDevice* deviceOn = nullptr;

private:
    // Whether the pointer lies inside the client box, edges included; stores
    // the answer in `hovering` and entry 16 of the state array.
    void TrackPointer(bool* state);
    // A push button's right or middle press: flashes on, sends `value2`,
    // goes back off without an event and looks where the pointer is.
    void Flash(int value2, bool* state);
    // A left or right press on a menu button: toggles, unless it is on or
    // the press is the one that closed the menu (the guard then goes).
    void PressMenu();
    void DestroyImages();
};

}  // namespace gui
}  // namespace vexa
