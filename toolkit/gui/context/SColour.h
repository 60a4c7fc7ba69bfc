// SPDX-License-Identifier: MIT
// Colours as the toolkit keeps them: X pixel values of the default colour
// map of screen 0. SColour and SColourListSimple are kept for code that
// wants components or a small palette; no drawing operation takes them.
#pragma once

#include <vector>

namespace vexa {
namespace gui {

// The pixel for 8-bit components. Every call allocates anew; nothing is
// cached or freed. A colour the server cannot give comes back as black, so
// callers always get a pixel they can draw with.
int SCOL(int r, int g, int b);

namespace context {

// Red, green, blue and alpha on a 0..255 scale.
class SColour {
public:
    SColour() = default;
    SColour(float r, float g, float b, float a) : red(r), green(g), blue(b), alpha(a) {}
    SColour(int r, int g, int b, int a)
        : red(static_cast<float>(r)), green(static_cast<float>(g)), blue(static_cast<float>(b)),
          alpha(static_cast<float>(a)) {}
    SColour(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
        : red(r), green(g), blue(b), alpha(a) {}

    float red = 255.0f;
    float green = 255.0f;
    float blue = 255.0f;
    float alpha = 255.0f;
};

// Eight fixed pixels: white, blue, yellow, red, magenta, cyan, a spring
// green and a cream, allocated at construction.
class SColourListSimple {
public:
    SColourListSimple();

    int Count() const { return static_cast<int>(pixels.size()); }
    int operator[](int index) const { return pixels[static_cast<unsigned>(index)]; }

private:
    std::vector<int> pixels;
};

}  // namespace context
}  // namespace gui
}  // namespace vexa
