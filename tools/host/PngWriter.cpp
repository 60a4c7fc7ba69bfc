// SPDX-License-Identifier: MIT
// The CRC-32 and Adler-32 sums, the chunk and stored-block framing, and the file write of our
// uncompressed PNG encoder.
#include "tools/host/PngWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vsthost {

namespace {

// Built once on first call: entry n is the register after shifting byte n through eight steps,
// each xoring in the constant when the dropped bit is 1, so crc32 can take a whole byte per
// lookup.
const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    return table;
}

// PNG stores lengths, sizes and CRCs most significant byte first; e.g. 290 becomes 00 00 01 22.
void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// Appends length, type, data and CRC; the length counts only the data, so IEND with no data gets
// length 0 and a CRC over its four type letters alone.
void putChunk(std::vector<std::uint8_t>& out, const char type[4],
              const std::vector<std::uint8_t>& data) {
    putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeStart = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers the type and the data, not the length.
    putBigEndian32(out, crc32(out.data() + typeStart, out.size() - typeStart));
}

// A zlib stream of stored blocks, each at most 65535 bytes, the last one
// marked final.
std::vector<std::uint8_t> storedZlib(const std::vector<std::uint8_t>& raw) {
    constexpr std::size_t kMaxStored = 65535;
    std::vector<std::uint8_t> out;
    out.reserve(raw.size() + raw.size() / kMaxStored * 5 + 16);
    // CMF 0x78: deflate, 32 KiB window; FLG 0x01 makes CMF*256+FLG a multiple of 31.
    out.push_back(0x78);
    out.push_back(0x01);
    std::size_t offset = 0;
    // A do-while so that empty input still yields one final stored block of length 0; 70000 bytes
    // give blocks of 65535 and 4465, only the second marked final.
    do {
        const std::size_t length = std::min(kMaxStored, raw.size() - offset);
        const bool last = offset + length == raw.size();
        out.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
        // Deflate keeps LEN and its one's complement NLEN low byte first, unlike the big-endian
        // chunk fields; for 4465 (0x1171) the bytes are 71 11 8E EE.
        const std::uint16_t len = static_cast<std::uint16_t>(length);
        const std::uint16_t nlen = static_cast<std::uint16_t>(~len);
        out.push_back(static_cast<std::uint8_t>(len));
        out.push_back(static_cast<std::uint8_t>(len >> 8));
        out.push_back(static_cast<std::uint8_t>(nlen));
        out.push_back(static_cast<std::uint8_t>(nlen >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(offset),
                   raw.begin() + static_cast<std::ptrdiff_t>(offset + length));
        offset += length;
    } while (offset < raw.size());
    // The zlib trailer is the Adler-32 of the uncompressed bytes, most significant byte first.
    putBigEndian32(out, adler32(raw.data(), raw.size()));
    return out;
}

}  // namespace

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t previous) {
    const auto& table = crcTable();
    // Inverting on entry and exit lets `previous` carry on a sum: the register resumes where the
    // earlier call stopped, so summing two pieces in turn equals summing them joined.
    std::uint32_t c = previous ^ 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

std::uint32_t adler32(const std::uint8_t* data, std::size_t size, std::uint32_t previous) {
    constexpr std::uint32_t kModulus = 65521;
    // The low half of `previous` is the running byte sum and the high half the sum of those sums;
    // the default 1 gives a=1, b=0, so the single byte 97 yields 0x00620062.
    std::uint32_t a = previous & 0xFFFF;
    std::uint32_t b = previous >> 16;
    for (std::size_t i = 0; i < size; ++i) {
        a = (a + data[i]) % kModulus;
        b = (b + a) % kModulus;
    }
    return (b << 16) | a;
}

std::vector<std::uint8_t> encodePng(const RgbImage& image) {
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 3;
    // Rejects a zero side, a side beyond the 31-bit limit PNG sets, or a pixel buffer of the wrong
    // size; 290 x 170 needs exactly 870 * 170 = 147900 bytes.
    if (image.width == 0 || image.height == 0 || image.width > 0x7FFFFFFF ||
        image.height > 0x7FFFFFFF || image.pixels.size() != rowBytes * image.height) {
        return {};
    }
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<std::uint8_t> header;
    putBigEndian32(header, image.width);
    putBigEndian32(header, image.height);
    header.push_back(8);  // bits per sample
    header.push_back(2);  // colour type: RGB
    header.push_back(0);  // compression: deflate
    header.push_back(0);  // filter method 0
    header.push_back(0);  // no interlace
    putChunk(png, "IHDR", header);

    // Each row starts with its filter type, 0 (none).
    std::vector<std::uint8_t> raw;
    // Each row is one filter byte plus its pixels: 871 * 170 = 148070 bytes for 290 x 170.
    raw.reserve((rowBytes + 1) * image.height);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        raw.push_back(0);
        const auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y * rowBytes);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
    }
    putChunk(png, "IDAT", storedZlib(raw));
    putChunk(png, "IEND", {});
    return png;
}

bool writePng(const std::string& path, const RgbImage& image, std::string& error) {
    const std::vector<std::uint8_t> png = encodePng(image);
    if (png.empty()) {
        error = path + ": no image to write";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    // The file is closed even after a short write, and fclose's result counts because buffered
    // bytes may only fail to reach the file then.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = path + ": write failed";
        return false;
    }
    return true;
}

}  // namespace vsthost
