// SPDX-License-Identifier: MIT
// The PNG writer: its checksums against published values, the file's
// structure, and images read back through an independent reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/tools/host/PngReader.h"
#include "tools/host/PngWriter.h"

namespace {

using namespace testing_support;
using vsthost::RgbImage;

// The text's characters as bytes, without a terminating zero.
std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Empty input yields a CRC of 0 and an Adler-32 of 1, its starting value.
TEST(PngWriterTest, ChecksumsMatchPublishedValues) {
    struct Case {
        std::string text;
        std::uint32_t crc;
        std::uint32_t adler;
    };
    const Case cases[] = {
        {"", 0x00000000u, 0x00000001u},
        {"123456789", 0xCBF43926u, 0x091E01DEu},
        {"IEND", 0xAE426082u, 0x02D70121u},
        {"Wikipedia", 0xADAAC02Eu, 0x11E60398u},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = bytesOf(c.text);
        EXPECT_EQ(vsthost::crc32(bytes.data(), bytes.size()), c.crc) << c.text;
        EXPECT_EQ(vsthost::adler32(bytes.data(), bytes.size()), c.adler) << c.text;
    }
}

// Passing one piece's result as the third argument must continue the checksum. Splitting
// "123456789" after four bytes gives the same values as one call.
TEST(PngWriterTest, ChecksumsContinueAcrossPieces) {
    const std::vector<std::uint8_t> bytes = bytesOf("123456789");
    const std::uint32_t crc = vsthost::crc32(bytes.data() + 4, 5, vsthost::crc32(bytes.data(), 4));
    const std::uint32_t adler =
        vsthost::adler32(bytes.data() + 4, 5, vsthost::adler32(bytes.data(), 4));
    EXPECT_EQ(crc, 0xCBF43926u);
    EXPECT_EQ(adler, 0x091E01DEu);
}

// A 1 × 1 image checked byte for byte: the IHDR fields, the single stored block and the fixed IEND
// tail.
TEST(PngWriterTest, OnePixelFileIsExactlyTheExpectedBytes) {
    RgbImage image;
    image.width = 1;
    image.height = 1;
    image.pixels = {0xFF, 0x00, 0x80};
    const std::vector<std::uint8_t> png = vsthost::encodePng(image);
    std::vector<PngChunk> chunks;
    std::string problem;
    ASSERT_TRUE(readChunks(png, chunks, problem)) << problem;
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    // Width 1 and height 1 big-endian, depth 8, colour type 2, and three zero method bytes.
    EXPECT_EQ(chunks[0].data, (std::vector<std::uint8_t>{0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0}));
    EXPECT_EQ(chunks[1].type, "IDAT");
    // zlib header, one final stored block of 4 bytes (filter byte and pixel), Adler-32.
    const std::uint32_t adler = plainAdler32({0, 0xFF, 0x00, 0x80});
    // 0x01 is the final-block flag with stored type. 0x04 0x00 is LEN 4, and 0xFB 0xFF is its
    // complement. Then come filter 0, the pixel, and the Adler-32 big-endian.
    EXPECT_EQ(chunks[1].data,
              (std::vector<std::uint8_t>{0x78, 0x01, 0x01, 0x04, 0x00, 0xFB, 0xFF, 0, 0xFF, 0x00,
                                         0x80, std::uint8_t(adler >> 24), std::uint8_t(adler >> 16),
                                         std::uint8_t(adler >> 8), std::uint8_t(adler)}));
    EXPECT_EQ(chunks[2].type, "IEND");
    // The well-known tail of every PNG file: IEND's empty chunk and its CRC.
    const std::vector<std::uint8_t> tail(png.end() - 12, png.end());
    EXPECT_EQ(tail,
              (std::vector<std::uint8_t>{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
}

// Each channel depends on x, y or both, so swapped rows or columns change the bytes. The cast
// wraps values past 255.
RgbImage pattern(std::uint32_t width, std::uint32_t height) {
    RgbImage image;
    image.width = width;
    image.height = height;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            image.pixels.push_back(static_cast<std::uint8_t>(x * 7 + y));
            image.pixels.push_back(static_cast<std::uint8_t>(y * 3));
            image.pixels.push_back(static_cast<std::uint8_t>(x ^ y));
        }
    }
    return image;
}

TEST(PngWriterTest, ImagesRoundTripAcrossStoredBlockBoundaries) {
    // Rows of 1 + 3 x width bytes: one pixel, a few, just over one stored
    // block of 65535 bytes (85 x 257 gives 65792), an editor's size, and
    // a tall image of several blocks.
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {
        {1, 1}, {3, 2}, {85, 257}, {290, 170}, {1, 70000}};
    // The 1 × 70000 image has rows of 4 bytes, 280000 bytes in all. That fills four 65535-byte
    // blocks (262140 bytes) and part of a fifth.
    for (const auto& [width, height] : sizes) {
        const RgbImage image = pattern(width, height);
        RgbImage decoded;
        std::string problem;
        ASSERT_TRUE(decodePng(vsthost::encodePng(image), decoded, problem))
            << width << "x" << height << ": " << problem;
        EXPECT_EQ(decoded.width, width);
        EXPECT_EQ(decoded.height, height);
        // Comparing with == keeps a failure from printing whole pixel vectors.
        EXPECT_TRUE(decoded.pixels == image.pixels) << width << "x" << height;
    }
}

// Both an image with no pixels and a 4 × 4 image one byte short of 48 encode to nothing. A write
// into a missing directory fails and names the path in `error`.
TEST(PngWriterTest, RefusesImagesThatAreEmptyOrInconsistent) {
    RgbImage empty;
    EXPECT_TRUE(vsthost::encodePng(empty).empty());
    RgbImage shortPixels = pattern(4, 4);
    shortPixels.pixels.pop_back();
    EXPECT_TRUE(vsthost::encodePng(shortPixels).empty());
    std::string error;
    EXPECT_FALSE(vsthost::writePng("/nonexistent-dir/x.png", pattern(2, 2), error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

TEST(PngWriterTest, WritesTheEncodedBytesToTheFile) {
    const std::string path = testing::TempDir() + "png-writer-test.png";
    const RgbImage image = pattern(5, 3);
    std::string error;
    ASSERT_TRUE(vsthost::writePng(path, image, error)) << error;
    // The file holds exactly what encodePng returns, with nothing added or dropped.
    EXPECT_EQ(readFileBytes(path), vsthost::encodePng(image));
    std::remove(path.c_str());
}

}  // namespace
