// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Writes bitmap files (BMP with the 40-byte information header, rows bottom-up, uncompressed)
// for the demo show, the presenter's tests and its benchmark.

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace marquelle::demo {

// Colours are 0xRRGGBB; y counts rows from the top of the picture.
using ColourAt = std::function<std::uint32_t(std::int32_t x, std::int32_t y)>;
using IndexAt = std::function<std::uint8_t(std::int32_t x, std::int32_t y)>;

namespace detail {

// Appends the low byteCount bytes of value, least significant first: put(out, 0x0102, 2) adds 0x02
// then 0x01.
inline void put(std::string& out, std::uint32_t value, int byteCount) {
    for (int byte = 0; byte < byteCount; ++byte) {
        out += static_cast<char>((value >> (8 * byte)) & 0xFFu);
    }
}

// Each row is padded to a multiple of four bytes: 5 pixels at 24 bits need 15 bytes, so the row
// takes 16.
inline std::uint32_t rowBytes(std::int32_t width, std::uint16_t bitCount) {
    return ((static_cast<std::uint32_t>(width) * bitCount + 31) / 32) * 4;
}

inline std::string headers(std::int32_t width, std::int32_t height, std::uint16_t bitCount,
                           std::uint32_t paletteEntries) {
    // Pixels start after the 14-byte file header, the 40-byte information header and four bytes
    // per palette entry.
    const std::uint32_t dataOffset = 14 + 40 + 4 * paletteEntries;
    const std::uint32_t dataBytes = rowBytes(width, bitCount) * static_cast<std::uint32_t>(height);
    std::string out = "BM";
    // The file's total size, then two reserved zero fields written as one four-byte put.
    put(out, dataOffset + dataBytes, 4);
    put(out, 0, 4);
    put(out, dataOffset, 4);
    put(out, 40, 4);
    put(out, static_cast<std::uint32_t>(width), 4);
    // A positive height marks the rows as stored bottom-up.
    put(out, static_cast<std::uint32_t>(height), 4);
    put(out, 1, 2);
    put(out, bitCount, 2);
    put(out, 0, 4); // no compression
    put(out, dataBytes, 4);
    put(out, 2835, 4); // 72 dots per inch
    put(out, 2835, 4);
    // The count of colours used is the palette's size; the zero after it counts every colour as
    // important.
    put(out, paletteEntries, 4);
    put(out, 0, 4);
    return out;
}

} // namespace detail

inline std::string bitmapFile24(std::int32_t width, std::int32_t height, const ColourAt& colourAt) {
    std::string out = detail::headers(width, height, 24, 0);
    const std::uint32_t padding =
        detail::rowBytes(width, 24) - static_cast<std::uint32_t>(width) * 3;
    out.reserve(out.size() + detail::rowBytes(width, 24) * static_cast<std::uint32_t>(height));
    for (std::int32_t y = height - 1; y >= 0; --y) {
        for (std::int32_t x = 0; x < width; ++x) {
            detail::put(out, colourAt(x, y), 3); // blue, green, red
        }
        out.append(padding, '\0');
    }
    return out;
}

// 1, 4 or 8 bits per pixel with a palette of at most 2 to the power of bitCount colours.
inline std::string bitmapFileIndexed(std::int32_t width, std::int32_t height,
                                     std::uint16_t bitCount,
                                     const std::vector<std::uint32_t>& palette,
                                     const IndexAt& indexAt) {
    // Each palette colour goes out as blue, green, red and a zero byte, which is the order put
    // gives a 0xRRGGBB value.
    std::string out =
        detail::headers(width, height, bitCount, static_cast<std::uint32_t>(palette.size()));
    for (const std::uint32_t colour : palette) {
        detail::put(out, colour, 4);
    }
    const std::uint32_t bytesPerRow = detail::rowBytes(width, bitCount);
    // bitCount must divide 8. The row starts zeroed so that each index can be ORed into its byte.
    const int perByte = 8 / bitCount;
    for (std::int32_t y = height - 1; y >= 0; --y) {
        std::string row(bytesPerRow, '\0');
        for (std::int32_t x = 0; x < width; ++x) {
            // The leftmost pixel takes the high bits. At 4 bits, x = 2 shifts by 4 into the high
            // nibble of byte 1, and x = 3 shifts by 0 into its low nibble. indexAt must answer
            // below 2 to the power of bitCount.
            const int shift = 8 - bitCount * (x % perByte + 1);
            auto& byte = row[static_cast<std::size_t>(x / perByte)];
            byte = static_cast<char>(static_cast<unsigned char>(byte) | (indexAt(x, y) << shift));
        }
        out += row;
    }
    return out;
}

// Answers false when the file cannot be opened or the write fails, because a failed stream stays
// failed through flush.
inline bool writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

} // namespace marquelle::demo
