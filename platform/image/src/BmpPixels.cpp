// SPDX-License-Identifier: GPL-3.0-or-later
#include "BmpPixels.h"

#include <bit>
#include <cstring>

namespace marquelle::platform::bmp {

namespace {

constexpr std::uint32_t opaque = 0xFF000000;

// The 24- and 32-bit paths load four bytes into one word and need the first byte in memory to
// become the low byte. Then a file's B, G, R bytes land as 0x..RRGGBB, and on any other byte order
// the build stops here.
static_assert(std::endian::native == std::endian::little,
              "the 24- and 32-bit paths read pixels as little-endian words");

// Calls decodeRow(source row, destination row) for every row; a template so the row decoder
// is inlined into the loop.
template <typename RowDecoder>
void forEachRow(std::span<const std::byte> file, const BmpLayout& layout, std::uint32_t* pixels,
                RowDecoder decodeRow) {
    // Rows begin at pixelOffset and lie rowStrideBytes apart, padding included, so each row's
    // decoder only reads its first pixels' bytes.
    const auto* data = reinterpret_cast<const std::uint8_t*>(file.data()) + layout.pixelOffset;
    const auto width = static_cast<std::size_t>(layout.width);
    const auto height = static_cast<std::size_t>(layout.height);
    for (std::size_t fileRow = 0; fileRow < height; ++fileRow) {
        // A bottom-up file stores the last picture row first. With height 3, file row 0 goes to
        // output row 2 and file row 2 to output row 0, so `pixels` always comes out top-down.
        const std::size_t outputRow = layout.topDown ? fileRow : height - 1 - fileRow;
        decodeRow(data + fileRow * layout.rowStrideBytes, pixels + outputRow * width);
    }
}

void decode1(std::span<const std::byte> file, const BmpLayout& layout, std::uint32_t* pixels) {
    const auto width = static_cast<std::size_t>(layout.width);
    const auto& palette = layout.palette;
    forEachRow(file, layout, pixels, [&](const std::uint8_t* source, std::uint32_t* target) {
        for (std::size_t x = 0; x < width; ++x) {
            // Bits are taken most significant first. Pixel x = 10 reads byte 10 >> 3 = 1 and
            // shifts it right by 7 - 2 = 5.
            target[x] = palette[(source[x >> 3] >> (7 - (x & 7))) & 1];
        }
    });
}

void decode4(std::span<const std::byte> file, const BmpLayout& layout, std::uint32_t* pixels) {
    const auto width = static_cast<std::size_t>(layout.width);
    const auto& palette = layout.palette;
    forEachRow(file, layout, pixels, [&](const std::uint8_t* source, std::uint32_t* target) {
        std::size_t x = 0;
        // The high nibble of each byte is the left pixel of its pair.
        for (; x + 1 < width; x += 2) {
            const std::uint8_t pair = source[x >> 1];
            target[x] = palette[pair >> 4];
            target[x + 1] = palette[pair & 0x0F];
        }
        // With an odd width the last pixel is the high nibble of the row's final byte, and its low
        // nibble is padding that is never read.
        if (x < width) {
            target[x] = palette[source[x >> 1] >> 4];
        }
    });
}

void decode8(std::span<const std::byte> file, const BmpLayout& layout, std::uint32_t* pixels) {
    const auto width = static_cast<std::size_t>(layout.width);
    const auto& palette = layout.palette;
    forEachRow(file, layout, pixels, [&](const std::uint8_t* source, std::uint32_t* target) {
        for (std::size_t x = 0; x < width; ++x) {
            target[x] = palette[source[x]];
        }
    });
}

void decode16(std::span<const std::byte> file, const BmpLayout& layout, std::uint32_t* pixels) {
    const auto width = static_cast<std::size_t>(layout.width);
    const BmpChannelMask& red = layout.red;
    const BmpChannelMask& green = layout.green;
    const BmpChannelMask& blue = layout.blue;
    forEachRow(file, layout, pixels, [&](const std::uint8_t* source, std::uint32_t* target) {
        for (std::size_t x = 0; x < width; ++x) {
            // The two bytes are joined by hand, low byte first, so no alignment is needed. Each
            // channel's extract result is then shifted into its byte of 0xFFRRGGBB.
            const std::uint32_t value = source[2 * x] | source[2 * x + 1] << 8;
            target[x] =
                opaque | red.extract(value) << 16 | green.extract(value) << 8 | blue.extract(value);
        }
    });
}

// memcpy loads a word from any address: 24-bit pixels start every 3 bytes, so the loads are seldom
// aligned.
std::uint32_t load32(const std::uint8_t* source) {
    std::uint32_t value;
    std::memcpy(&value, source, sizeof value);
    return value;
}

// Four pixels are twelve bytes: three word loads instead of twelve byte loads.
void decode24(std::span<const std::byte> file, const BmpLayout& layout, std::uint32_t* pixels) {
    const auto width = static_cast<std::size_t>(layout.width);
    forEachRow(file, layout, pixels, [&](const std::uint8_t* source, std::uint32_t* target) {
        std::size_t x = 0;
        // For bytes B0 G0 R0 B1 | G1 R1 B2 G2 | R2 B3 G3 R3, first is B1R0G0B0. The OR with opaque
        // hides B1, and first >> 24 | second << 8 gives B2R1G1B1, whose stray B2 is also hidden.
        // The last load ends at byte 11, so the loads never read past these four pixels.
        for (; x + 4 <= width; x += 4) {
            const std::uint32_t first = load32(source + 3 * x);
            const std::uint32_t second = load32(source + 3 * x + 4);
            const std::uint32_t third = load32(source + 3 * x + 8);
            target[x] = opaque | first;
            target[x + 1] = opaque | first >> 24 | second << 8;
            target[x + 2] = opaque | second >> 16 | third << 16;
            target[x + 3] = opaque | third >> 8;
        }
        // Handles the 0 to 3 pixels left over a byte at a time, so no word load runs past the
        // row's last pixel.
        for (; x < width; ++x) {
            const std::uint8_t* pixel = source + 3 * x;
            target[x] =
                opaque | std::uint32_t{pixel[2]} << 16 | std::uint32_t{pixel[1]} << 8 | pixel[0];
        }
    });
}

// These masks are exactly a little-endian B, G, R, X word, so such pixels need only their top byte
// forced to 0xFF.
bool hasDefaultMasks32(const BmpLayout& layout) {
    return layout.red.mask() == 0x00FF0000 && layout.green.mask() == 0x0000FF00 &&
           layout.blue.mask() == 0x000000FF;
}

void decode32(std::span<const std::byte> file, const BmpLayout& layout, std::uint32_t* pixels) {
    const auto width = static_cast<std::size_t>(layout.width);
    if (hasDefaultMasks32(layout)) {
        forEachRow(file, layout, pixels, [&](const std::uint8_t* source, std::uint32_t* target) {
            for (std::size_t x = 0; x < width; ++x) {
                // The file's fourth byte is dropped by the OR with opaque.
                target[x] = opaque | load32(source + 4 * x);
            }
        });
        return;
    }
    const BmpChannelMask& red = layout.red;
    const BmpChannelMask& green = layout.green;
    const BmpChannelMask& blue = layout.blue;
    forEachRow(file, layout, pixels, [&](const std::uint8_t* source, std::uint32_t* target) {
        for (std::size_t x = 0; x < width; ++x) {
            const std::uint32_t value = load32(source + 4 * x);
            target[x] =
                opaque | red.extract(value) << 16 | green.extract(value) << 8 | blue.extract(value);
        }
    });
}

} // namespace

void decodeUncompressedPixels(std::span<const std::byte> file, const BmpLayout& layout,
                              std::uint32_t* pixels) {
    // Every bit count not listed takes the 32-bit path.
    switch (layout.bitCount) {
    case 1:
        decode1(file, layout, pixels);
        break;
    case 4:
        decode4(file, layout, pixels);
        break;
    case 8:
        decode8(file, layout, pixels);
        break;
    case 16:
        decode16(file, layout, pixels);
        break;
    case 24:
        decode24(file, layout, pixels);
        break;
    default:
        decode32(file, layout, pixels);
        break;
    }
}

} // namespace marquelle::platform::bmp
