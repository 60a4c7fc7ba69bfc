// SPDX-License-Identifier: MIT
// A window that shows the top-left part of an XPM image and reports presses
// like a label (command event, second value 1/3/2 for left/right/middle).
#pragma once

#include "toolkit/gui/SWindow.h"

namespace vexa {
namespace gui {
namespace context {
class SDrawBitmap;
class SDrawMemoryDevice;
}  // namespace context

class SImageLabel : public SWindow {
public:
    SImageLabel() = default;
    SImageLabel(SGlobals* globals, SControl* parent, int id, const char* name, int style, int x,
                int y, int w, int h, int hostWindow);
    ~SImageLabel() override;

    void Draw(const Rectangle& r) override;
    void MouseStateChanged(bool* state, int code) override;

    // Replaces the image; undecodable data leaves an empty one.
    virtual void LoadBackground(void* xpmData, int width, int height);

    context::SDrawBitmap* image = nullptr;
    context::SDrawMemoryDevice* imageDevice = nullptr;

private:
    void DestroyImage();
};

}  // namespace gui
}  // namespace vexa
