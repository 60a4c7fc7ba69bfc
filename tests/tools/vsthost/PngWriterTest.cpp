// SPDX-License-Identifier: MIT
// The PNG writer: the file's structure, and images read back pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tests/tools/vsthost/PngReader.h"
#include "tools/vsthost/PngWriter.h"

namespace {

using namespace testing_support;
using vsthost::RgbImage;

TEST(PngWriterTest, OnePixelFileIsAnRgbPngWithEveryChunkIntact) {
    RgbImage image;
    image.width = 1;
    image.height = 1;
    image.pixels = {0xFF, 0x00, 0x80};
    const std::vector<std::uint8_t> png = vsthost::encodePng(image);
    std::vector<PngChunk> chunks;
    std::string problem;
    ASSERT_TRUE(readChunks(png, chunks, problem)) << problem;
    ASSERT_GE(chunks.size(), 3u);
    // One pixel wide and high, 8 bits, colour type 2 (RGB), deflate, filter
    // method 0, not interlaced.
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.front().data,
              (std::vector<std::uint8_t>{0, 0, 0, 1, 0, 0, 0, 1, 8, 2, 0, 0, 0}));
    EXPECT_TRUE(std::any_of(chunks.begin(), chunks.end(),
                            [](const PngChunk& c) { return c.type == "IDAT"; }));
    EXPECT_EQ(chunks.back().type, "IEND");
    // The well-known tail of every PNG file: IEND's empty chunk and its CRC.
    const std::vector<std::uint8_t> tail(png.end() - 12, png.end());
    EXPECT_EQ(tail,
              (std::vector<std::uint8_t>{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82}));
}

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

TEST(PngWriterTest, ImagesRoundTrip) {
    // One pixel, a few, an editor's size, and images wide or tall enough to
    // span several of libpng's compressed chunks.
    const std::pair<std::uint32_t, std::uint32_t> sizes[] = {
        {1, 1}, {3, 2}, {85, 257}, {290, 170}, {1, 70000}};
    for (const auto& [width, height] : sizes) {
        const RgbImage image = pattern(width, height);
        RgbImage decoded;
        std::string problem;
        ASSERT_TRUE(decodePng(vsthost::encodePng(image), decoded, problem))
            << width << "x" << height << ": " << problem;
        EXPECT_EQ(decoded.width, width);
        EXPECT_EQ(decoded.height, height);
        EXPECT_TRUE(decoded.pixels == image.pixels) << width << "x" << height;
    }
}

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
    EXPECT_EQ(readFileBytes(path), vsthost::encodePng(image));
    std::remove(path.c_str());
}

}  // namespace
