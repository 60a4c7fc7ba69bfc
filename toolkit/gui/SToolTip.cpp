/*
 * Builds a tooltip window as a child of its owner window, shows a record's text box at a screen
 * point, and computes where a tip goes around a control. A record names the tooltip window it
 * belongs to, and its GetOffset follows that window's flipped flag, so the same record gives one
 * offset above and another below. Open closes whatever is shown, then sizes, positions and maps
 * the window for the new record.
 */
#include "toolkit/gui/SToolTip.h"

#include <algorithm>

#include "editor/SGlobals.h"
#include "toolkit/gui/SWindow.h"

namespace vexa {
namespace gui {

// Without an owner nothing is created. The title is the owner's name plus " (Tooltip)", and the id
// comes from the shared counter by pre-increment, so the first tip of an instance gets 1 and 0
// appears only when the owner has no shared record.
SToolTip::SToolTip(SWindow* owner, bool) : owner(owner) {
    if (!owner) return;
    data::datastring<32, char> title(65, "%s (Tooltip)", owner->name.Data());
    SGlobals* shared = owner->globals;
    unsigned identifier = shared ? static_cast<unsigned>(++shared->counter) : 0;
    Create(shared, owner, identifier, title.Data(), 0x400100, 100, 100, 200, 32,
           static_cast<int>(owner->window), false);
}

SToolTip::~SToolTip() {
    Retire();
}

// A null record is ignored and any shown tip stays. The window is the text box plus 48 by 16
// pixels of margin: a 100x20 box gives a 148x36 window.
void SToolTip::Open(SToolTipData* shown, const Point& position) {
    if (!shown) return;
    Close();
    data = shown;
    SetSize(shown->TextWidth() + 48, shown->TextHeight() + 16);
    if (roundShape) {
        SetRoundShape(false);
        SetRoundShape(true);
    }
    SetPosition(position.x, position.y);
    Show();
    isShown = true;
}

// Hides only when shown, so a second call or a call before any Open does nothing more than clear
// the flag.
void SToolTip::Close() {
    if (isShown) Hide();
    isShown = false;
}

// Null and already listed controls are skipped by a linear search, so each client appears once.
void SToolTip::AddClient(SControl* control) {
    if (control && std::find(clients.begin(), clients.end(), control) == clients.end())
        clients.push_back(control);
}

SToolTipData::SToolTipData(SToolTip* tooltip, SControl* control, int direction)
    : tooltip(tooltip), control(control), direction(direction) {}

// Replaces any earlier text, and a null label leaves it empty. The text box is not touched, and
// the result is always 1.
int SToolTipData::AddLabel(const char* label, unsigned) {
    text = data::datastring<32, char>();
    if (label) text.Append(label);
    return 1;
}

// Without a tooltip window the normal offset is used.
Point* SToolTipData::GetOffset() {
    return tooltip && tooltip->flipped ? &flippedOffset : &offset;
}

void SToolTipData::SetOffset(const Point& p, bool) {
    *GetOffset() = p;
}

void SToolTipData::Close() {
    if (tooltip) tooltip->Close();
}

Point PlaceTooltip(int mode, int w, int h, int textW, int textH, const Point& origin,
                   const Rectangle& screen, const Point& offset, const Point& flippedOffset,
                   bool& flipped) {
    // The window is the text box plus the same 48 by 16 margins Open uses, set 3 pixels off the
    // control and centred along that side. With mode 0, w=60, textW=100 and textH=20, TW=148 and
    // TH=36, so the tip goes at x=(60-148)>>1=-44 and y=-39 from the origin.
    const int TW = textW + 48;
    const int TH = textH + 16;
    flipped = false;
    // at() reads `flipped` each time it is called, so once that is set the second position takes
    // the flipped offset.
    auto at = [&](int x, int y) {
        const Point& moved = flipped ? flippedOffset : offset;
        return Point(origin.x + x + moved.x, origin.y + y + moved.y);
    };
    Point p;
    switch (mode) {
        case 0:
            p = at((w - TW) >> 1, -TH - 3);
            if (p.y < screen.top) {
                flipped = true;
                p = at((w - TW) >> 1, h + 3);
            }
            break;
        case 1:
            p = at(w + 3, (h - TH) >> 1);
            // The right and bottom tests measure the text box, not the whole window, against the
            // screen edge.
            if (p.x + textW > screen.right) {
                flipped = true;
                p = at(-TW - 3, (h - TH) >> 1);
            }
            break;
        case 2:
            p = at((w - TW) >> 1, h + 3);
            if (p.y + textH > screen.bottom) {
                flipped = true;
                p = at((w - TW) >> 1, -TH - 3);
            }
            break;
        case 3:
            p = at(-TW - 3, (h - TH) >> 1);
            if (p.x < screen.left) {
                flipped = true;
                p = at(w + 3, (h - TH) >> 1);
            }
            break;
        // Any other mode puts the tip at the origin plus the offset.
        default:
            p = at(0, 0);
            break;
    }
    return p;
}

}  // namespace gui
}  // namespace vexa
