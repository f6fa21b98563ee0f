// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace marquelle::platform::testing {

// Describes a bitmap file for the writer; the pixel data is given exactly as stored.
struct BmpFixture {
    std::int32_t width = 0;
    std::int32_t height = 0; // negative: rows stored top-down
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t informationHeaderBytes = 40; // 12 writes the core header with 3-byte entries
    std::uint32_t coloursUsed = 0;
    std::vector<std::uint32_t> palette = {}; // 0x00RRGGBB
    std::vector<std::uint32_t> masks = {};   // red, green, blue, written after a 40-byte header
    std::vector<std::uint8_t> pixelData = {};
};

std::vector<std::byte> writeBmp(const BmpFixture& fixture);

// Packs rows given top-down (palette indices, or pixel values of `bitCount` bits) into padded
// rows in the file's order.
std::vector<std::uint8_t> packRows(const std::vector<std::vector<std::uint32_t>>& rowsTopDown,
                                   std::uint16_t bitCount, bool storeTopDown);

void putUint16(std::vector<std::byte>& bytes, std::size_t offset, std::uint16_t value);
void putUint32(std::vector<std::byte>& bytes, std::size_t offset, std::uint32_t value);

} // namespace marquelle::platform::testing
