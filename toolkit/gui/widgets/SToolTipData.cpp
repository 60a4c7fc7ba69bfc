// SPDX-License-Identifier: MIT
// Laying out a tooltip's help text: each line measured in the tip's text font and centred in a
// label with room for the frame and the pointer arrow, and the box kept around all objects.
#include "toolkit/gui/widgets/SToolTipData.h"

#include <algorithm>
#include <cstring>

#include "toolkit/gui/context/SDrawing.h"
#include "toolkit/gui/widgets/SToolTip.h"

namespace vexa {
namespace gui {

namespace {

// Room around the text for the frame and the pointer arrow.
constexpr int kLabelMarginX = 48;
constexpr int kLabelMarginY = 20;
constexpr int kBlockMargin = 4;
// The text block leans away from the arrow of a tip on the left or right.
constexpr int kArrowShift = 4;

struct Extent {
    int width = 0;
    int height = 0;
};

// Width and ascent + descent of `length` characters in the tooltip's text
// font; nothing without a tooltip, a drawing context or text.
Extent Measure(SToolTip* tip, const char* text, std::size_t length) {
    Extent e;
    if (!tip || !tip->drawing || length == 0) return e;
    SToolTipData::Text piece;
    piece.Append(static_cast<unsigned>(length) + 2, "%.*s", static_cast<int>(length), text);
    tip->drawing->GetTextDimensions(piece.Data(), &e.width, &e.height, tip->textFont);
    return e;
}

}  // namespace

SToolTipData::SToolTipData(SToolTip* tip, SControl* owner, int side)
    : tooltip(tip), control(owner), direction(side) {}

SToolTipData::~SToolTipData() {
    for (SDrawObject* object : objects) delete object;
    if (tooltip) tooltip->Forget(this);
}

void SToolTipData::AddObject(SDrawObject* object, unsigned) {
    if (!object) return;
    objects.push_back(object);
    Calculate();
}

void SToolTipData::AddText(const char* text, const Rectangle& box, unsigned) {
    auto* object = new STextObjectX(box, tooltip ? tooltip->GetBackgroundColour() : 0,
                                    tooltip ? tooltip->GetForegroundColour() : 0);
    if (text) object->text.Append(text);
    if (tooltip) {
        object->textColour = tooltip->textColour;
        object->labelFlags = tooltip->labelFlags;
        object->font = tooltip->textFont;
    }
    objects.push_back(object);
    Calculate();
}

void SToolTipData::AddText(const char* text, Rectangle& box, unsigned flags) {
    AddText(text, static_cast<const Rectangle&>(box), flags);
}

int SToolTipData::AddLabel(Text& text, unsigned flags) {
    return AddLabel(text.Data(), flags);
}

int SToolTipData::AddLabel(const Text& text, unsigned flags) {
    return AddLabel(text.Data(), flags);
}

int SToolTipData::AddLabel(const char* text, unsigned flags) {
    lines.clear();
    lineBoxes.clear();
    if (!text) text = "";
    int widest = 0;
    int block = 0;  // height of the text block, margin included
    if (std::strchr(text, '\n')) {
        int total = 0;
        int lastHeight = -1;
        int emptyHeight = -1;  // fixed at the first empty line
        for (const char* p = text; *p;) {
            const char* end = std::strchr(p, '\n');
            const std::size_t length = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
            if (length > 0) {
                const Extent e = Measure(tooltip, p, length);
                widest = std::max(widest, e.width);
                total += e.height;
                lastHeight = e.height;
            } else {
                if (emptyHeight < 0) emptyHeight = lastHeight >= 0 ? lastHeight : Measure(tooltip, "W", 1).height;
                total += emptyHeight;
            }
            if (!end) break;
            p = end + 1;
        }
        Text whole;
        whole.Append(text);
        whole.Tokenize(lines, "\n\t\r");
        labelWidth = widest + kLabelMarginX;
        labelHeight = total + kLabelMarginY;
        block = total + kBlockMargin;
    } else {
        const Extent e = Measure(tooltip, text, std::strlen(text));
        widest = e.width;
        labelWidth = e.width + kLabelMarginX;
        labelHeight = e.height + kLabelMarginY;
        block = e.height + kBlockMargin;
        lines.emplace_back();
        lines.back().Append(text);
    }
    // Text made of line ends only has no line to show: it is shown as one
    // empty line rather than dividing the block among none.
    if (lines.empty()) lines.emplace_back();

    int blockLeft = (labelWidth - widest) / 2;
    if (direction == 1) blockLeft += kArrowShift;
    if (direction == 3) blockLeft -= kArrowShift;
    const int blockTop = (labelHeight - block - kBlockMargin) / 2;
    const int n = static_cast<int>(lines.size());
    const int lineHeight = block / n;
    for (int i = 0; i < n; ++i) {
        const int lineBottom = i == n - 1 ? blockTop + block : blockTop + (i + 1) * lineHeight;
        lineBoxes.emplace_back(blockLeft, blockTop + i * lineHeight, blockLeft + widest, lineBottom);
    }

    const std::size_t first = objects.size();
    for (int i = 0; i < n; ++i) AddText(lines[static_cast<std::size_t>(i)].Data(),
                                        lineBoxes[static_cast<std::size_t>(i)], flags);
    if (tooltip && tooltip->highlightFirstLine)
        static_cast<STextObjectX*>(objects[first])->textColour = tooltip->firstLineColour;
    if (tooltip && tooltip->secondLineFont && n >= 2)
        static_cast<STextObjectX*>(objects[first + 1])->font = tooltip->secondFont;

    lines.clear();
    lineBoxes.clear();
    return Calculate();
}

int SToolTipData::Calculate() {
    if (objects.empty()) return 0;
    const int before = right - left;
    int l = 1000000, t = 1000000, r = -100000, b = -100000;
    for (const SDrawObject* object : objects) {
        l = std::min(l, object->rect.left);
        t = std::min(t, object->rect.top);
        r = std::max(r, object->rect.right);
        b = std::max(b, object->rect.bottom);
    }
    left = l;
    top = t;
    right = r;
    bottom = b;
    const int width = right - left;
    if (before < width)
        for (SDrawObject* object : objects) object->rect.right = object->rect.left + width;
    return 1;
}

SToolTipData::Point* SToolTipData::GetOffset() {
    return tooltip && tooltip->flipped ? &flippedOffset : &offset;
}

void SToolTipData::SetOffset(const Point& p, bool) {
    *GetOffset() = p;
}

void SToolTipData::Close() {
    if (tooltip) tooltip->Close();
}

}  // namespace gui
}  // namespace vexa
