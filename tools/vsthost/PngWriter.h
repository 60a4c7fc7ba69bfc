// SPDX-License-Identifier: MIT
// PNG files of 8-bit RGB images, as the companion host saves screenshots of
// editors, encoded by libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vsthost {

struct RgbImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Row by row, three bytes (red, green, blue) a pixel, no padding.
    std::vector<std::uint8_t> pixels;
};

// The whole file. An empty result when the image is empty, its pixel count
// does not match its size, or libpng refuses it.
std::vector<std::uint8_t> encodePng(const RgbImage& image);

// Writes encodePng's result to `path`; false with a one-line `error`.
bool writePng(const std::string& path, const RgbImage& image, std::string& error);

}  // namespace vsthost
