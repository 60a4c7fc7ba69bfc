// SPDX-License-Identifier: MIT
// The image label: the XPM picture loaded into a pixmap with a memory device,
// copied to the window from its top-left corner, and presses reported as
// commands.
#include "toolkit/gui/widgets/SImageLabel.h"

#include "toolkit/gui/context/SDrawing.h"
#include "toolkit/gui/widgets/SPress.h"

namespace vexa {
namespace gui {

SImageLabel::SImageLabel(SGlobals* globals, SControl* parent, int id, const char* name, int style,
                         int x, int y, int w, int h, int hostWindow)
    : SWindow(globals, parent, static_cast<unsigned>(id), name, style, x, y, w, h, hostWindow, false) {}

SImageLabel::~SImageLabel() {
    Retire();
    DestroyImage();
}

void SImageLabel::DestroyImage() {
    delete imageDevice;
    imageDevice = nullptr;
    delete image;
    image = nullptr;
}

void SImageLabel::LoadBackground(void* xpmData, int width, int height) {
    DestroyImage();
    image = new context::SDrawBitmap(xpmData, width, height, false);
    imageDevice = new context::SDrawMemoryDevice(drawing ? drawing->GetDevice() : nullptr, image);
}

void SImageLabel::Draw(const Rectangle&) {
    if (!imageDevice || !drawing) return;
    drawing->DrawMemory(imageDevice, Point(0, 0), Rectangle(0, 0, client.Width(), client.Height()));
}

void SImageLabel::MouseStateChanged(bool* state, int code) {
    SWindow::MouseStateChanged(state, code);
    SendPress(this, code);
}

}  // namespace gui
}  // namespace vexa
