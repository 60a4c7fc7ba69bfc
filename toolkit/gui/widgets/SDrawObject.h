// SPDX-License-Identifier: MIT
// Drawable pieces of a tooltip's content: a box in the tooltip window's
// coordinates with its colours, an outlined (optionally filled) rectangle,
// and a line of text in a box. They are laid out once, when the help text
// is set, and replayed on every repaint of the tooltip window.
#pragma once

#include "toolkit/data/datastring.h"
#include "toolkit/math/geom/Point.h"
#include "toolkit/math/geom/Rectangle.h"

namespace vexa {
namespace gui {
namespace context {
class SDrawing;
class SDrawFont;
}  // namespace context

class SDrawObject {
public:
    using Point = math::geom::Point<int, 2>;
    using Rectangle = math::geom::Rectangle<int, 2>;

    SDrawObject() = default;
    SDrawObject(const Rectangle& box, int backgroundColour, int foregroundColour)
        : rect(box), background(backgroundColour), foreground(foregroundColour) {}
    virtual ~SDrawObject() = default;

    // Fills the box, moved by the offset, with the object's background; the
    // context's own background colour is left as it was.
    virtual void Draw(context::SDrawing* drawing);

    Rectangle rect;
    Point offset;
    int background = 0;
    int foreground = 0;
};

class SDrawRect : public SDrawObject {
public:
    using SDrawObject::SDrawObject;

    void Draw(context::SDrawing* drawing) override;

    bool filled = false;
};

class STextObject : public SDrawObject {
public:
    using SDrawObject::SDrawObject;

    // The background, then the text as a label in the box moved by the
    // text offset.
    void Draw(context::SDrawing* drawing) override;

    data::datastring<32, char> text;
    Point textOffset;
    int textColour = 0;
    int labelFlags = 0;

protected:
    void DrawText(context::SDrawing* drawing);
};

// A text object that selects its own font (not owned) first.
class STextObjectX : public STextObject {
public:
    using STextObject::STextObject;

    void Draw(context::SDrawing* drawing) override;

    context::SDrawFont* font = nullptr;
};

}  // namespace gui
}  // namespace vexa
