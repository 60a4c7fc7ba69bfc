// SPDX-License-Identifier: MIT
// Drawables with their graphics contexts: SDrawDevice for a window,
// SDrawMemoryDevice for the pixmap of an SDrawBitmap (an off-screen buffer
// or a decoded image). A device never destroys its drawable.
#pragma once

#include <X11/Xlib.h>

namespace vexa {
namespace gui {
namespace context {

class SDrawBitmap;
class SDrawBrush;
class SDrawFont;
class SDrawPen;

class SDrawDevice {
public:
    SDrawDevice() = default;
    // Makes a GC of default values on `drawable`.
    explicit SDrawDevice(Drawable drawable);
    virtual ~SDrawDevice();
    SDrawDevice(const SDrawDevice&) = delete;
    SDrawDevice& operator=(const SDrawDevice&) = delete;

    virtual GC Get() { return gc; }
    virtual Drawable GetDrawable() { return drawable; }

    // Line width and style, and the pen's colour as the foreground.
    void SetPen(SDrawPen* pen);
    // The brush's colour as the foreground; the stipple is not installed.
    void SetBrush(SDrawBrush* brush);
    void SetFont(SDrawFont* font);

private:
    Drawable drawable = 0;
    GC gc = nullptr;
};

class SDrawMemoryDevice : public SDrawDevice {
public:
    SDrawMemoryDevice(SDrawDevice* parent, SDrawBitmap* bitmap);
    ~SDrawMemoryDevice() override;

    GC Get() override { return ownGc; }
    Drawable GetDrawable() override;

    // Draws on `bitmap` from now on, with a fresh GC: whatever was set on the
    // old one (colours, lines, font, function) is gone. Null is ignored.
    void Select(SDrawBitmap* bitmap);
    SDrawBitmap* Selected() const { return selected; }

private:
    SDrawDevice* parent;
    SDrawBitmap* selected = nullptr;
    GC ownGc = nullptr;
};

}  // namespace context
}  // namespace gui
}  // namespace vexa
