// SPDX-License-Identifier: GPL-3.0-or-later
#include "BmpFixtureWriter.h"

#include <algorithm>

namespace marquelle::platform::testing {

// Writes value little-endian over two existing bytes at offset. The vector never grows, so offset
// + 2 must not exceed its size.
void putUint16(std::vector<std::byte>& bytes, std::size_t offset, std::uint16_t value) {
    for (std::size_t i = 0; i < 2; ++i) {
        bytes[offset + i] = static_cast<std::byte>(value >> (8 * i));
    }
}

// The four-byte form, used for the size, offset and mask fields.
void putUint32(std::vector<std::byte>& bytes, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::byte>(value >> (8 * i));
    }
}

namespace {

// Appends the low count bytes of value, lowest first; a count of 3 drops the top byte.
void append(std::vector<std::byte>& bytes, std::uint32_t value, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        bytes.push_back(static_cast<std::byte>(value >> (8 * i)));
    }
}

// Grows bytes by the header size, zero-filled, then fills only some fields, starting with the
// header's own size.
void appendInformationHeader(std::vector<std::byte>& bytes, const BmpFixture& fixture) {
    const std::size_t start = bytes.size();
    bytes.resize(start + fixture.informationHeaderBytes);
    putUint32(bytes, start, fixture.informationHeaderBytes);
    // A 12-byte core header holds 16-bit width and height and ends after the bit count, so
    // compression, colours used and masks are not written.
    if (fixture.informationHeaderBytes == 12) {
        putUint16(bytes, start + 4, static_cast<std::uint16_t>(fixture.width));
        putUint16(bytes, start + 6, static_cast<std::uint16_t>(fixture.height));
        putUint16(bytes, start + 8, 1);
        putUint16(bytes, start + 10, fixture.bitCount);
        return;
    }
    putUint32(bytes, start + 4, static_cast<std::uint32_t>(fixture.width));
    putUint32(bytes, start + 8, static_cast<std::uint32_t>(fixture.height));
    putUint16(bytes, start + 12, 1);
    putUint16(bytes, start + 14, fixture.bitCount);
    putUint32(bytes, start + 16, fixture.compression);
    putUint32(bytes, start + 20, static_cast<std::uint32_t>(fixture.pixelData.size()));
    putUint32(bytes, start + 32, fixture.coloursUsed);
    // Longer headers carry the masks themselves.
    for (std::size_t i = 0; i < fixture.masks.size() && fixture.informationHeaderBytes >= 52; ++i) {
        // Masks go at 40, 44 and 48 from the header start, which a header of 52 bytes or more has
        // room for.
        putUint32(bytes, start + 40 + 4 * i, fixture.masks[i]);
    }
}

} // namespace

// Writes the file header, information header, masks, colour table and pixels in that order. The
// pixel offset at 10 and the file size at 2 are patched in once known; bytes 6 to 9 stay zero.
std::vector<std::byte> writeBmp(const BmpFixture& fixture) {
    std::vector<std::byte> bytes(14);
    bytes[0] = std::byte{'B'};
    bytes[1] = std::byte{'M'};
    appendInformationHeader(bytes, fixture);
    // Only a 40-byte header takes masks after itself. Any other size below 52, such as 12, drops
    // them.
    if (fixture.informationHeaderBytes == 40) {
        for (const std::uint32_t mask : fixture.masks) {
            append(bytes, mask, 4);
        }
    }
    // Colours go in lowest byte first, so colourOf's blue byte leads. Core entries keep 3 bytes;
    // other entries also write the top byte.
    const std::size_t entryBytes = fixture.informationHeaderBytes == 12 ? 3 : 4;
    for (const std::uint32_t colour : fixture.palette) {
        append(bytes, colour, entryBytes);
    }
    // The current length is where pixel data starts: for example, 14 + 40 + 2 * 4 = 62 for a
    // depth-1 palette file.
    putUint32(bytes, 10, static_cast<std::uint32_t>(bytes.size()));
    for (const std::uint8_t byte : fixture.pixelData) {
        bytes.push_back(static_cast<std::byte>(byte));
    }
    putUint32(bytes, 2, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

std::vector<std::uint8_t> packRows(const std::vector<std::vector<std::uint32_t>>& rowsTopDown,
                                   std::uint16_t bitCount, bool storeTopDown) {
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < rowsTopDown.size(); ++i) {
        // A bottom-up store emits the last top-down row first.
        const auto& row = rowsTopDown[storeTopDown ? i : rowsTopDown.size() - 1 - i];
        // Pads each row to whole 4-byte words: width 5 at 24 bits is 120 bits, and (120 + 31) / 32
        // gives 4 words, or 16 bytes.
        const std::size_t rowBytes = (row.size() * bitCount + 31) / 32 * 4;
        std::vector<std::uint8_t> packed(rowBytes, 0);
        for (std::size_t x = 0; x < row.size(); ++x) {
            if (bitCount < 8) {
                const std::size_t bit = x * bitCount;
                // Depths below 8 fill each byte from its top bits: at depth 4, x 0 shifts by 4 and
                // x 1 by 0. Values are not masked, so each must fit in bitCount bits.
                const auto shift = static_cast<unsigned>(8 - bitCount - bit % 8);
                packed[bit / 8] = static_cast<std::uint8_t>(packed[bit / 8] | row[x] << shift);
                continue;
            }
            // Depths of 8 and above write the low bitCount / 8 bytes of the value, lowest first.
            for (std::size_t byte = 0; byte < bitCount / 8u; ++byte) {
                packed[x * bitCount / 8 + byte] = static_cast<std::uint8_t>(row[x] >> (8 * byte));
            }
        }
        data.insert(data.end(), packed.begin(), packed.end());
    }
    return data;
}

} // namespace marquelle::platform::testing
