// SPDX-License-Identifier: MIT
// Turning a one-bit text image by sampling the source pixel under each pixel
// of the result; a turn by any angle samples only the slanted span of each
// row where the text can lie.
#include "toolkit/gui/context/STextTurn.h"

#include <cmath>

namespace vexa {
namespace gui {
namespace context {

namespace {
// Half-way values go up.
int Nearest(float v) {
    return static_cast<int>(std::floor(v + 0.5f));
}
}  // namespace

SBitPlane TurnQuarter(const SBitPlane& text) {
    const int w = text.width, h = text.height;
    const int W = (h & 1) ? h : h + 1;
    const int H = (w & 1) ? w : w + 1;
    SBitPlane turned(W, H, ((W - 1) >> 3) + 1);
    for (int j = 0; j < H; ++j) {
        const float yc = j - H / 2.0f + 0.5f;
        for (int i = 0; i < W; ++i) {
            const float xc = i - W / 2.0f + 0.5f;
            const int sx = Nearest(w / 2.0f + yc);
            const int sy = Nearest(h / 2.0f + xc);
            if (sx >= 0 && sx < w && sy >= 0 && sy < h && text.Get(sx, sy)) turned.Set(i, H - 1 - j);
        }
    }
    return turned;
}

SBitPlane TurnAngle(const SBitPlane& text, int angle) {
    const int cw = text.width, ch = text.height;
    const float theta = static_cast<float>(angle) * 0.017453292f;
    const float s = std::sin(theta);
    const float c = std::cos(theta);
    const int rawW = Nearest(std::fabs(ch * s) + std::fabs(cw * c) + 2.99999f);
    const int rawH = Nearest(std::fabs(ch * c) + std::fabs(cw * s) + 2.99999f);
    const int W = (rawW & 1) ? rawW : rawW + 1;
    const int H = (rawH & 1) ? rawH : rawH + 1;
    SBitPlane turned(W, H, ((rawW - (rawW % 2)) >> 3) + 1);

    const float halfW = W / 2.0f;
    const float y0 = -H / 2.0f + 0.5f;
    // Each row samples only the span where the turned text can lie; it
    // slides by k = 1 / tan(angle) per row. Quarter turns sample every
    // column.
    float e = 0.0f, d = static_cast<float>(W), k = 0.0f;
    if (angle % 90 != 0) {
        k = 1.0f / std::tan(theta);
        const float r = ch / (2.0f * c);
        if (angle > 179) {
            e = halfW + (y0 + r) * k - 2.0f;
            d = halfW + (y0 - r) * k + 2.0f;
        } else {
            e = halfW + (y0 - r) * k - 2.0f;
            d = halfW + (y0 + r) * k + 2.0f;
        }
    }
    for (int j = 0; j < H; ++j, e += k, d += k) {
        const float yc = y0 + j;
        const int end = Nearest(d) < W ? Nearest(d) : W;
        float xc = (e > 0.0f ? e : 0.0f) - halfW + 0.5f;
        for (int i = e < 0.0f ? 0 : Nearest(e); i < end; ++i, xc += 1.0f) {
            const int sx = Nearest(cw / 2.0f + xc * c + yc * s);
            const int sy = Nearest(ch / 2.0f - yc * c + xc * s);
            if (sx >= 0 && sx < cw && sy >= 0 && sy < ch && text.Get(sx, sy)) turned.Set(i, H - 1 - j);
        }
    }
    return turned;
}

}  // namespace context
}  // namespace gui
}  // namespace vexa
