// SPDX-License-Identifier: MIT
// A PNG encoder small enough to carry along instead of a library: 8-bit RGB,
// no filtering, and the image data in stored (uncompressed) deflate blocks.
// The files are larger than compressed ones but any PNG reader takes them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vsthost {

// The checksums PNG needs: CRC-32 of each chunk (ISO 3309, as zlib's crc32)
// and Adler-32 of the zlib stream. `previous` continues an earlier sum.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t previous = 0);
std::uint32_t adler32(const std::uint8_t* data, std::size_t size, std::uint32_t previous = 1);

struct RgbImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // Row by row, three bytes (red, green, blue) a pixel, no padding.
    std::vector<std::uint8_t> pixels;
};

// The whole file. An empty result when the image is empty or its pixel
// count does not match its size.
std::vector<std::uint8_t> encodePng(const RgbImage& image);

// Writes encodePng's result to `path`; false with a one-line `error`.
bool writePng(const std::string& path, const RgbImage& image, std::string& error);

}  // namespace vsthost
