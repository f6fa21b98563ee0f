// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BmpChannelMask.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace marquelle::platform::bmp {

enum class BmpCompression : std::uint32_t {
    None = 0,
    Rle8 = 1,
    Rle4 = 2,
    BitFields = 3,
    AlphaBitFields = 6,
};

// What a bitmap file says about its pixels, every offset and size already checked against the
// file: uncompressed pixel data lies wholly inside it, compressed data starts inside it.
struct BmpLayout {
    std::int32_t width = 0;
    std::int32_t height = 0; // rows, always positive
    bool topDown = false;
    std::uint16_t bitCount = 0;
    BmpCompression compression = BmpCompression::None;
    std::size_t pixelOffset = 0;
    std::size_t rowStrideBytes = 0; // uncompressed rows, padded to four bytes
    // Indices beyond the file's colour table give black.
    std::array<std::uint32_t, 256> palette{};
    BmpChannelMask red;
    BmpChannelMask green;
    BmpChannelMask blue;
};

// Reads and checks the headers, the colour table and the masks. On failure `error` says why.
std::optional<BmpLayout> readBmpLayout(std::span<const std::byte> file,
                                       std::int64_t maximumPixelCount, std::string& error);

// How many of a file's first bytes readBmpLayout reads, told from its first 18 bytes.
std::size_t bmpHeadBytes(std::span<const std::byte> start, std::uint64_t fileBytes);

// The same from the first bmpHeadBytes() bytes of a file of `fileBytes` bytes.
std::optional<BmpLayout> readBmpLayout(std::span<const std::byte> head, std::uint64_t fileBytes,
                                       std::int64_t maximumPixelCount, std::string& error);

} // namespace marquelle::platform::bmp
