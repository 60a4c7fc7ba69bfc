// SPDX-License-Identifier: MIT
// A reader for the PNG files the host writes (8-bit RGB, filter 0, stored
// deflate blocks), checking everything it reads. Its checksums are computed
// bit by bit, independently of the writer's tables.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/host/PngWriter.h"

namespace testing_support {

// Reflected CRC-32 with the polynomial PNG uses, one bit at a time. 0u - (crc & 1) is all ones
// when the low bit is set and zero otherwise, so the polynomial is XORed only then, without a
// branch.
inline std::uint32_t bitwiseCrc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Adler-32 reduced modulo 65521 at every byte, so a and b never grow large. Because a starts at 1,
// empty input gives 1. Bytes {1, 2} give a = 2, b = 2, then a = 4, b = 6, so the result is
// 0x00060004.
inline std::uint32_t plainAdler32(const std::vector<std::uint8_t>& data) {
    std::uint64_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return static_cast<std::uint32_t>(b << 16 | a);
}

// Big-endian read of the four bytes starting at `at`; the caller keeps at + 4 within the vector.
inline std::uint32_t bigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
           std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// A chunk without its length and CRC fields: the four-character type and the payload only.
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
        // Each chunk carries 12 bytes beyond its data: length, type and CRC, four each.
        if (png.size() - at < 12) {
            problem = "truncated chunk header";
            return false;
        }
        const std::uint32_t length = bigEndian32(png, at);
        // Written as a subtraction, so a huge length cannot overflow at + 12 + length. The
        // previous check keeps size - at at 12 or more, so there is no underflow either.
        if (png.size() - at - 12 < length) {
            problem = "chunk runs past the end";
            return false;
        }
        PngChunk chunk;
        chunk.type.assign(png.begin() + at + 4, png.begin() + at + 8);
        chunk.data.assign(png.begin() + at + 8, png.begin() + at + 8 + length);
        // The CRC covers the type and the data (length + 4 bytes from at + 4), but not the length
        // field.
        if (bitwiseCrc32(png.data() + at + 4, length + 4) != bigEndian32(png, at + 8 + length)) {
            problem = "CRC mismatch in " + chunk.type;
            return false;
        }
        chunks.push_back(chunk);
        at += 12 + length;
    }
    return true;
}

// The image, or false with `problem`.
inline bool decodePng(const std::vector<std::uint8_t>& png, vsthost::RgbImage& image,
                      std::string& problem) {
    std::vector<PngChunk> chunks;
    if (!readChunks(png, chunks, problem)) return false;
    // IEND must be last and empty. At least one chunk must sit between it and IHDR.
    if (chunks.size() < 3 || chunks.front().type != "IHDR" || chunks.back().type != "IEND" ||
        !chunks.back().data.empty()) {
        problem = "chunks are not IHDR ... IEND";
        return false;
    }
    const std::vector<std::uint8_t>& header = chunks.front().data;
    // IHDR holds 13 bytes: width, height, bit depth 8, colour type 2, then compression, filter and
    // interlace all 0.
    if (header.size() != 13 || header[8] != 8 || header[9] != 2 || header[10] != 0 ||
        header[11] != 0 || header[12] != 0) {
        problem = "not an 8-bit RGB, non-interlaced image";
        return false;
    }
    image.width = bigEndian32(header, 0);
    image.height = bigEndian32(header, 4);
    std::vector<std::uint8_t> zlib;
    for (const PngChunk& chunk : chunks) {
        if (chunk.type == "IDAT") zlib.insert(zlib.end(), chunk.data.begin(), chunk.data.end());
    }
    // Six bytes is the least possible: a 2-byte header and a 4-byte Adler-32. The header pair must
    // form a multiple of 31 and name method 8. For 0x78 0x01, 120 × 256 + 1 = 30721 = 31 × 991.
    if (zlib.size() < 6 || (zlib[0] * 256 + zlib[1]) % 31 != 0 || (zlib[0] & 0x0F) != 8) {
        problem = "bad zlib header";
        return false;
    }
    std::vector<std::uint8_t> raw;
    std::size_t at = 2;
    for (bool last = false; !last;) {
        if (zlib.size() - at < 5) {
            problem = "truncated deflate block";
            return false;
        }
        // Bit 0 marks the final block. Every other bit must be zero, so only a stored block whose
        // header byte holds nothing but that flag is accepted.
        last = (zlib[at] & 1) != 0;
        if ((zlib[at] >> 1) != 0) {
            problem = "not a stored block";
            return false;
        }
        // LEN and NLEN are little-endian, and NLEN must be LEN's complement. A length of 4 is 0x04
        // 0x00 followed by 0xFB 0xFF.
        const unsigned len = zlib[at + 1] | zlib[at + 2] << 8;
        const unsigned nlen = zlib[at + 3] | zlib[at + 4] << 8;
        if ((len ^ 0xFFFFu) != nlen || zlib.size() - at - 5 < len) {
            problem = "bad stored block length";
            return false;
        }
        raw.insert(raw.end(), zlib.begin() + at + 5, zlib.begin() + at + 5 + len);
        at += 5 + len;
    }
    // Exactly four bytes must remain after the last block: the big-endian Adler-32 of the inflated
    // data.
    if (zlib.size() - at != 4 || bigEndian32(zlib, at) != plainAdler32(raw)) {
        problem = "Adler-32 mismatch";
        return false;
    }
    // Each row is one filter byte plus three bytes per pixel. A 2 × 2 image therefore needs (6 +
    // 1) × 2 = 14 bytes.
    const std::size_t row = std::size_t(image.width) * 3;
    if (raw.size() != (row + 1) * image.height) {
        problem = "image data has the wrong size";
        return false;
    }
    image.pixels.clear();
    for (std::uint32_t y = 0; y < image.height; ++y) {
        // Only filter type 0 is accepted; the filter byte is skipped when copying the pixels.
        if (raw[y * (row + 1)] != 0) {
            problem = "a row with a filter";
            return false;
        }
        const auto start = raw.begin() + static_cast<std::ptrdiff_t>(y * (row + 1) + 1);
        image.pixels.insert(image.pixels.end(), start, start + static_cast<std::ptrdiff_t>(row));
    }
    return true;
}

// A missing file leaves the stream failed, so the result is an empty vector.
inline std::vector<std::uint8_t> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// 0xRRGGBB of one pixel.
inline unsigned long pixelAt(const vsthost::RgbImage& image, std::uint32_t x, std::uint32_t y) {
    // Pixels are row-major with three bytes each; the caller keeps x below width and y below
    // height.
    const std::size_t at = (std::size_t(y) * image.width + x) * 3;
    return (unsigned long)image.pixels[at] << 16 | (unsigned long)image.pixels[at + 1] << 8 |
           image.pixels[at + 2];
}

}  // namespace testing_support
