// SPDX-License-Identifier: MIT
// Reading back the PNG files the host writes: their chunks, each checked
// against a CRC computed bit by bit here, and their pixels through libpng's
// reader.
#pragma once

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/vsthost/PngWriter.h"

namespace testing_support {

inline std::uint32_t bitwiseCrc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::uint32_t bigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
           std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

struct PngChunk {
    std::string type;
    std::vector<std::uint8_t> data;
};

// Splits a file into its chunks; false (with `problem`) on a bad signature,
// a chunk running past the end or a CRC mismatch.
inline bool readChunks(const std::vector<std::uint8_t>& png, std::vector<PngChunk>& chunks,
                       std::string& problem) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || !std::equal(kSignature, kSignature + 8, png.begin())) {
        problem = "bad signature";
        return false;
    }
    std::size_t at = 8;
    while (at < png.size()) {
        if (png.size() - at < 12) {
            problem = "truncated chunk header";
            return false;
        }
        const std::uint32_t length = bigEndian32(png, at);
        if (png.size() - at - 12 < length) {
            problem = "chunk runs past the end";
            return false;
        }
        PngChunk chunk;
        chunk.type.assign(png.begin() + at + 4, png.begin() + at + 8);
        chunk.data.assign(png.begin() + at + 8, png.begin() + at + 8 + length);
        if (bitwiseCrc32(png.data() + at + 4, length + 4) != bigEndian32(png, at + 8 + length)) {
            problem = "CRC mismatch in " + chunk.type;
            return false;
        }
        chunks.push_back(chunk);
        at += 12 + length;
    }
    return true;
}

// The image through libpng's own reader, or false with `problem`. Only 8-bit
// RGB files without alpha are taken, as the host writes them.
inline bool decodePng(const std::vector<std::uint8_t>& png, vsthost::RgbImage& image,
                      std::string& problem) {
    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&read, png.data(), png.size())) {
        problem = read.message;
        return false;
    }
    if (read.format != PNG_FORMAT_RGB) {
        problem = "not an 8-bit RGB image";
        png_image_free(&read);
        return false;
    }
    image.width = read.width;
    image.height = read.height;
    image.pixels.assign(PNG_IMAGE_SIZE(read), 0);
    if (!png_image_finish_read(&read, nullptr, image.pixels.data(), 0, nullptr)) {
        problem = read.message;
        return false;
    }
    return true;
}

inline std::vector<std::uint8_t> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// 0xRRGGBB of one pixel.
inline unsigned long pixelAt(const vsthost::RgbImage& image, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = (std::size_t(y) * image.width + x) * 3;
    return (unsigned long)image.pixels[at] << 16 | (unsigned long)image.pixels[at + 1] << 8 |
           image.pixels[at + 2];
}

}  // namespace testing_support
