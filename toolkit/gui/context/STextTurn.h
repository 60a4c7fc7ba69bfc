// SPDX-License-Identifier: MIT
// Turning one-bit text images, apart from any X call: a quarter turn for
// vertical labels and a turn by any angle for rotated text. Both keep the
// result's width and height odd so that it has a centre pixel.
#pragma once

#include <cstddef>
#include <vector>

namespace vexa {
namespace gui {
namespace context {

// One bit per pixel, rows of rowBytes bytes, most significant bit first.
class SBitPlane {
public:
    SBitPlane(int width, int height, int rowBytes)
        : width(width), height(height), rowBytes(rowBytes),
          bits(static_cast<std::size_t>(rowBytes > 0 && height > 0 ? rowBytes * height : 0)) {}

    bool Get(int x, int y) const { return (bits[Index(x, y)] & (128 >> (x & 7))) != 0; }
    void Set(int x, int y) { bits[Index(x, y)] |= static_cast<unsigned char>(128 >> (x & 7)); }

    int width;
    int height;
    int rowBytes;
    std::vector<unsigned char> bits;

private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y * rowBytes + (x >> 3)); }
};

// Text w x h turned a quarter counter-clockwise: the first character ends
// at the bottom, glyph tops face left.
SBitPlane TurnQuarter(const SBitPlane& text);

// Text (already padded by one pixel on each side) turned counter-clockwise
// by `angle` degrees, -359..359 and not 0.
SBitPlane TurnAngle(const SBitPlane& text, int angle);

}  // namespace context
}  // namespace gui
}  // namespace vexa
