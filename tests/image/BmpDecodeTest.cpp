// SPDX-License-Identifier: GPL-3.0-or-later
#include "BmpFixtureWriter.h"

#include "marquelle/platform/Bitmap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace marquelle::platform::testing {
namespace {

using Rows = std::vector<std::vector<std::uint32_t>>;
using PixelFunction = std::function<std::uint32_t(std::uint32_t x, std::uint32_t y)>;

// Every expected pixel carries this alpha byte. That includes the Direct32 case, whose stored top
// byte is 0x5A, and the black used for indices missing from a short colour table.
constexpr std::uint32_t opaque = 0xFF000000;
// An odd width, so that every depth needs row padding.
constexpr std::int32_t pictureWidth = 5;
constexpr std::int32_t pictureHeight = 3;

// One decodable file together with what decodeBmp must report for it. Width and height are the
// positive picture size, even when the file stores a negative height for top-down rows.
struct DecodeCase {
    std::string name;
    std::vector<std::byte> file;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitCount = 0;
    std::vector<std::uint32_t> expected; // top-down
};

// GoogleTest calls this to describe a parameter, so a failure shows the case name rather than the
// raw bytes of the file.
void PrintTo(const DecodeCase& decodeCase, std::ostream* out) {
    *out << decodeCase.name;
}

// Builds a 24-bit RGB colour from a seed, each channel from its own formula kept to 8 bits, with
// the alpha byte left zero. For example, seed 0 gives red 17, green 3 and blue 200, which is
// 0x1103C8.
std::uint32_t colourOf(std::uint32_t seed) {
    return ((seed * 53 + 17) & 0xFF) << 16 | ((seed * 101 + 3) & 0xFF) << 8 |
           ((seed * 29 + 200) & 0xFF);
}

// Calls valueAt(x, y) for every pixel, with row 0 as the top row. The defaults give the 5 by 3
// picture.
Rows makeRows(const PixelFunction& valueAt, std::int32_t width = pictureWidth,
              std::int32_t height = pictureHeight) {
    Rows rows(height, std::vector<std::uint32_t>(width));
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            rows[y][x] = valueAt(x, y);
        }
    }
    return rows;
}

// Flattens the rows top row first, the order in which the tests expect decodeBmp to return pixels.
// It always uses the default picture size.
std::vector<std::uint32_t> expectedPixels(const PixelFunction& colourAt) {
    std::vector<std::uint32_t> pixels;
    for (const auto& row : makeRows(colourAt)) {
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    return pixels;
}

// Entry i holds colourOf(i), so a pixel with index i is expected to decode to opaque |
// colourOf(i).
std::vector<std::uint32_t> makePalette(std::size_t entries) {
    std::vector<std::uint32_t> palette(entries);
    for (std::size_t i = 0; i < entries; ++i) {
        palette[i] = colourOf(static_cast<std::uint32_t>(i));
    }
    return palette;
}

std::string orientationName(bool topDown) {
    return topDown ? "TopDown" : "BottomUp";
}

// Builds a palette file at depth 1, 4 or 8 whose index for (x, y) is (x + 3y) modulo the table
// size; at depth 1, pixel (2, 1) gets (2 + 3) % 2 = 1. A top-down file stores a negative height,
// and packRows keeps its rows in top-down order, so both orientations must decode to the same
// pixels.
DecodeCase paletteCase(std::uint16_t bitCount, bool topDown) {
    const std::uint32_t entries = 1u << bitCount;
    const PixelFunction indexAt = [entries](auto x, auto y) { return (x + 3 * y) % entries; };
    BmpFixture fixture{.width = pictureWidth,
                       .height = topDown ? -pictureHeight : pictureHeight,
                       .bitCount = bitCount,
                       .palette = makePalette(entries),
                       .pixelData = packRows(makeRows(indexAt), bitCount, topDown)};
    return {"Palette" + std::to_string(bitCount) + orientationName(topDown),
            writeBmp(fixture),
            pictureWidth,
            pictureHeight,
            bitCount,
            expectedPixels([&](auto x, auto y) { return opaque | colourOf(indexAt(x, y)); })};
}

// Describes one direct-colour encoding. Compression 0 stores plain pixels, and 3 uses the red,
// green and blue masks in that order. valueAt gives the stored pixel value and colourAt the colour
// it must decode to. With a 40-byte header the writer places the masks after the header; with 124
// bytes it places them inside it.
struct DirectFormat {
    std::string name;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::vector<std::uint32_t> masks;
    PixelFunction valueAt;  // as stored
    PixelFunction colourAt; // as decoded
    std::uint32_t informationHeaderBytes = 40;
};

// Rounds value * 255 / 31 to the nearest integer, widening a 5-bit channel to 8 bits: 16 gives
// 4095 / 31 = 132, and 31 gives 255.
std::uint32_t scaleFiveBits(std::uint32_t value) {
    return (value * 255 + 15) / 31;
}
// The 6-bit counterpart: 1 gives 286 / 63 = 4, and 63 gives 255.
std::uint32_t scaleSixBits(std::uint32_t value) {
    return (value * 255 + 31) / 63;
}
// red5, green5 and blue5 each give a channel in 0 to 31 that changes along both axes, so a channel
// or row read from the wrong place shows up in the pixels.
std::uint32_t red5(std::uint32_t x, std::uint32_t y) {
    return (x * 5 + y) % 32;
}
std::uint32_t green5(std::uint32_t x, std::uint32_t y) {
    return (x * 3 + y * 11) % 32;
}
std::uint32_t blue5(std::uint32_t x, std::uint32_t y) {
    return (x + y * 7) % 32;
}
// Takes full 8-bit channels from colourOf. The seeds x * 7 + y * 13 are all different across the 5
// by 3 picture, running from 0 at the top left to 54 at the bottom right.
std::uint32_t trueColour(std::uint32_t x, std::uint32_t y) {
    return colourOf(x * 7 + y * 13);
}
// Extracts the byte of colour that starts at bit shift.
std::uint32_t channel(std::uint32_t colour, int shift) {
    return (colour >> shift) & 0xFF;
}

// decodeCases builds each of these seven formats in both orientations. Direct16 stores 5-5-5 with
// red at bit 10 and the top bit clear. Direct32 puts 0x5A in the top byte, which must not reach
// the decoded alpha.
std::vector<DirectFormat> directFormats() {
    const auto opaqueTrueColour = [](auto x, auto y) { return opaque | trueColour(x, y); };
    return {
        {"Direct16",
         16,
         0,
         {},
         [](auto x, auto y) { return red5(x, y) << 10 | green5(x, y) << 5 | blue5(x, y); },
         [](auto x, auto y) {
             return opaque | scaleFiveBits(red5(x, y)) << 16 | scaleFiveBits(green5(x, y)) << 8 |
                    scaleFiveBits(blue5(x, y));
         }},
        {"Masks565",
         16,
         3,
         {0xF800, 0x07E0, 0x001F},
         [](auto x, auto y) {
             // Green gets six bits as 2 * green5 + 1, so its lowest bit is always set; green5 of 0
             // stores 1, which scaleSixBits turns into 4.
             return red5(x, y) << 11 | (green5(x, y) * 2 + 1) << 5 | blue5(x, y);
         },
         [](auto x, auto y) {
             return opaque | scaleFiveBits(red5(x, y)) << 16 |
                    scaleSixBits(green5(x, y) * 2 + 1) << 8 | scaleFiveBits(blue5(x, y));
         }},
        {"Direct24", 24, 0, {}, trueColour, opaqueTrueColour},
        {"Direct32",
         32,
         0,
         {},
         [](auto x, auto y) { return 0x5A000000 | trueColour(x, y); },
         opaqueTrueColour},
        {"MasksSwapped32",
         32,
         3,
         {0x000000FF, 0x0000FF00, 0x00FF0000},
         [](auto x, auto y) {
             // Red sits in the low byte and blue in bits 16 to 23, the reverse of the plain
             // layout, so the decoder has to take channel positions from the masks.
             const std::uint32_t colour = trueColour(x, y);
             return channel(colour, 0) << 16 | channel(colour, 8) << 8 | channel(colour, 16);
         },
         opaqueTrueColour},
        {"Masks10Bit32",
         32,
         3,
         {0x3FF00000, 0x000FFC00, 0x000003FF},
         [](auto x, auto y) {
             // Each channel is widened to 10 bits by shifting it up two places, with low bits 11
             // for red, 00 for green and 01 for blue. The expected colour is still the 8-bit
             // channel, so those low bits must not change the decoded value.
             const std::uint32_t colour = trueColour(x, y);
             return (channel(colour, 16) << 2 | 3) << 20 | (channel(colour, 8) << 2) << 10 |
                    (channel(colour, 0) << 2 | 1);
         },
         opaqueTrueColour},
        {"MasksInV5Header32",
         32,
         3,
         {0x0000FF00, 0x00FF0000, 0xFF000000},
         [](auto x, auto y) {
             // Channels occupy bits 8 to 31 with the low byte zero. With a 124-byte header the
             // writer stores these masks inside the header rather than after it.
             const std::uint32_t colour = trueColour(x, y);
             return channel(colour, 16) << 8 | channel(colour, 8) << 16 | channel(colour, 0) << 24;
         },
         opaqueTrueColour,
         124},
    };
}

// Handles orientation the same way as paletteCase, packing the stored values at the format's
// depth.
DecodeCase directCase(const DirectFormat& format, bool topDown) {
    BmpFixture fixture{.width = pictureWidth,
                       .height = topDown ? -pictureHeight : pictureHeight,
                       .bitCount = format.bitCount,
                       .compression = format.compression,
                       .informationHeaderBytes = format.informationHeaderBytes,
                       .masks = format.masks,
                       .pixelData = packRows(makeRows(format.valueAt), format.bitCount, topDown)};
    return {format.name + orientationName(topDown),
            writeBmp(fixture),
            pictureWidth,
            pictureHeight,
            format.bitCount,
            expectedPixels(format.colourAt)};
}

// Indices the table does not hold come out black.
DecodeCase shortTableCase(std::string name, std::uint16_t bitCount, std::uint32_t coloursUsed,
                          std::size_t entriesWritten, std::uint32_t headerBytes = 40) {
    // Indices run from 0 to 14 across the 5 by 3 picture, each used once, so every index past the
    // table's end appears in the file.
    const PixelFunction indexAt = [](auto x, auto y) { return x + 5 * y; };
    BmpFixture fixture{.width = pictureWidth,
                       .height = pictureHeight,
                       .bitCount = bitCount,
                       .informationHeaderBytes = headerBytes,
                       .coloursUsed = coloursUsed,
                       .palette = makePalette(entriesWritten),
                       .pixelData = packRows(makeRows(indexAt), bitCount, false)};
    // A non-zero coloursUsed sets how many entries count. ColoursUsedBelowIndices writes 6 entries
    // and declares 6, so indices 6 to 14 expect black. TableShorterThanDepth writes 9 at depth 8,
    // so 9 to 14 expect black. CoreHeader writes all 256 three-byte entries behind a 12-byte
    // header.
    const std::size_t known = coloursUsed != 0 ? coloursUsed : entriesWritten;
    return {std::move(name),
            writeBmp(fixture),
            pictureWidth,
            pictureHeight,
            bitCount,
            expectedPixels([&](auto x, auto y) {
                const std::uint32_t index = indexAt(x, y);
                // Indices without an entry still get the opaque alpha byte, so they are expected
                // as 0xFF000000.
                return opaque | (index < known ? colourOf(index) : 0);
            })};
}

// Compression 1 marks RLE8 and 2 marks RLE4, and the full table of 2^bitCount entries is written.
// The positive height makes the file bottom-up, so the data describes the last row of
// indicesTopDown first.
DecodeCase rleCase(std::string name, std::uint16_t bitCount, std::int32_t width,
                   std::vector<std::uint8_t> data, const Rows& indicesTopDown) {
    BmpFixture fixture{.width = width,
                       .height = static_cast<std::int32_t>(indicesTopDown.size()),
                       .bitCount = bitCount,
                       .compression = bitCount == 8 ? 1u : 2u,
                       .palette = makePalette(1u << bitCount),
                       .pixelData = std::move(data)};
    std::vector<std::uint32_t> expected;
    for (const auto& row : indicesTopDown) {
        for (const std::uint32_t index : row) {
            expected.push_back(opaque | colourOf(index));
        }
    }
    return {std::move(name), writeBmp(fixture), width,
            fixture.height,  bitCount,          std::move(expected)};
}

// In Rle8, the run of three 1s and the absolute 2, 3, 4 fill the bottom row, and the run of two 6s
// starts the middle row. The delta (1, 1) then moves from x 2 of that row to x 3 of the top row,
// where three 7s finish it.
std::vector<DecodeCase> rleCases() {
    return {
        // Run, odd absolute run with its pad byte, end of line; run, delta to the next row,
        // run, end of bitmap. Pixels skipped by the delta keep index 0.
        rleCase("Rle8", 8, 6, {3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 2, 6, 0, 2, 1, 1, 3, 7, 0, 1},
                {{0, 0, 0, 7, 7, 7}, {6, 6, 0, 0, 0, 0}, {1, 1, 1, 2, 3, 4}}),
        // A run alternating two nibbles, an even absolute run, end of line; an odd absolute
        // run padded to a word, end of bitmap with the row unfinished.
        rleCase("Rle4", 4, 7, {4, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 5, 0x67, 0x89, 0xA0, 0, 0, 1},
                {{6, 7, 8, 9, 10, 0, 0}, {1, 2, 1, 2, 3, 4, 5}}),
    };
}

// Both orientations of the three palette depths and seven direct formats give 20 cases. The
// short-table and RLE cases add 5 bottom-up ones, 25 in all.
std::vector<DecodeCase> decodeCases() {
    std::vector<DecodeCase> cases;
    for (const bool topDown : {false, true}) {
        for (const std::uint16_t bitCount : {1, 4, 8}) {
            cases.push_back(paletteCase(bitCount, topDown));
        }
        for (const DirectFormat& format : directFormats()) {
            cases.push_back(directCase(format, topDown));
        }
    }
    cases.push_back(shortTableCase("ColoursUsedBelowIndices", 4, 6, 6));
    cases.push_back(shortTableCase("TableShorterThanDepth", 8, 0, 9));
    cases.push_back(shortTableCase("CoreHeader", 8, 0, 256, 12));
    for (DecodeCase& rle : rleCases()) {
        cases.push_back(std::move(rle));
    }
    return cases;
}

class BmpDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(BmpDecodeTest, DecodesToExpectedColours) {
    const DecodeCase& decodeCase = GetParam();
    const DecodeResult result = decodeBmp(decodeCase.file);
    // ASSERT stops here, so a refused file reports its error text instead of a cascade of
    // mismatched fields.
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.bitmap.width, decodeCase.width);
    EXPECT_EQ(result.bitmap.height, decodeCase.height);
    // bitCount is the stored depth, so the RLE cases expect 8 and 4.
    EXPECT_EQ(result.bitmap.bitCount, decodeCase.bitCount);
    EXPECT_EQ(result.bitmap.pixels, decodeCase.expected);
}

// Every cut of a good file is either decoded or refused; under the sanitizers this also shows
// that no cut makes the decoder read past the end.
TEST_P(BmpDecodeTest, EveryTruncationIsHandled) {
    const std::vector<std::byte>& file = GetParam().file;
    // Lengths run from 0 to one byte short of the file, so the whole file is never passed here.
    for (std::size_t length = 0; length < file.size(); ++length) {
        const std::vector<std::byte> cut(file.begin(), file.begin() + length);
        const DecodeResult result = decodeBmp(cut);
        // A cut that decodes passes unchecked; only a refusal has to carry a message and leave no
        // pixels.
        if (!result.ok) {
            EXPECT_FALSE(result.error.empty());
            EXPECT_TRUE(result.bitmap.pixels.empty());
        }
    }
}

// The lambda makes each case name the test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Depths, BmpDecodeTest, ::testing::ValuesIn(decodeCases()),
                         [](const auto& info) { return info.param.name; });

// A file decodeBmp must refuse, together with a fragment its error text has to contain.
struct DamagedCase {
    std::string name;
    std::vector<std::byte> file;
    std::string reason; // a part of the error text
};

void PrintTo(const DamagedCase& damagedCase, std::ostream* out) {
    *out << damagedCase.name;
}

// Depths up to 8 give the bottom-up palette file; any other depth gives the bottom-up Direct24
// file with its 40-byte information header.
std::vector<std::byte> goodFile(std::uint16_t bitCount) {
    return bitCount <= 8 ? paletteCase(bitCount, false).file
                         : directCase(directFormats()[2], false).file;
}

// Patches a copy of the file. putUint32 writes in place, so offset + 4 must lie inside the file.
std::vector<std::byte> withUint32(std::vector<std::byte> file, std::size_t offset,
                                  std::uint32_t value) {
    putUint32(file, offset, value);
    return file;
}

// Offsets 18 and 22 are the 14-byte file header plus 4 and 8, where appendInformationHeader puts
// width and height. Negative values are stored as their two's-complement bits.
std::vector<std::byte> withSize(std::int32_t width, std::int32_t height) {
    return withUint32(withUint32(goodFile(24), 18, static_cast<std::uint32_t>(width)), 22,
                      static_cast<std::uint32_t>(height));
}

// Offset 28 is 14 + 14, the bit-count field of the information header.
std::vector<std::byte> withBitCount(std::uint16_t bitCount) {
    std::vector<std::byte> file = goodFile(24);
    putUint16(file, 28, bitCount);
    return file;
}

// Builds an RLE8 or RLE4 file with a full colour table. The data is written without checking it
// against the size, so it can describe runs the header does not allow.
std::vector<std::byte> rleFile(std::uint16_t bitCount, std::int32_t width, std::int32_t height,
                               std::vector<std::uint8_t> data) {
    return writeBmp({.width = width,
                     .height = height,
                     .bitCount = bitCount,
                     .compression = bitCount == 8 ? 1u : 2u,
                     .palette = makePalette(1u << bitCount),
                     .pixelData = std::move(data)});
}

// Each case either changes one field of a good file or builds a bad one directly. In the Direct24
// file, offset 10 holds the pixel-data offset, 14 the header size and 30 the compression.
std::vector<DamagedCase> damagedCases() {
    // This file has 48 bytes of pixel data: three rows of 15 bytes, each padded to 16. The 24
    // bytes given to ColourTableMissing are the same 5 by 3 picture at depth 8, with rows padded
    // to 8 bytes.
    const std::vector<std::byte> direct = goodFile(24);
    // SideOverflowsProduct's 65536 by 65536 has a product of 2^32, which does not fit 32 bits.
    // MasksMissing declares compression 3 without masks, so its pixel offset of 54 lands where the
    // masks would start.
    const std::size_t size = direct.size();
    return {
        {"Empty", {}, "too short"},
        {"CutInFileHeader", {direct.begin(), direct.begin() + 16}, "too short"},
        {"TruncatedPixelData", {direct.begin(), direct.end() - 5}, "truncated"},
        {"OffsetPastEnd", withUint32(direct, 10, static_cast<std::uint32_t>(size + 100)),
         "past the end"},
        {"OffsetIntoHeaders", withUint32(direct, 10, 20), "into the headers"},
        {"HeaderPastEnd", withUint32(direct, 14, 0x10000), "runs past the end"},
        {"HeaderTooSmall", withUint32(direct, 14, 8), "header size 8"},
        {"SideOverflowsProduct", withSize(0x10000, 0x10000), "largest side"},
        {"LargestWidthAndHeight", withSize(0x7FFFFFFF, INT32_MIN), "largest side"},
        {"TwentyThousandWide", withSize(20000, 1), "largest side"},
        {"NegativeWidth", withSize(-5, 3), "no pixels"},
        {"ZeroHeight", withSize(5, 0), "no pixels"},
        {"BitCountSeven", withBitCount(7), "bit count 7"},
        {"BitCountZero", withBitCount(0), "bit count 0"},
        {"RleOnDirectPixels", withUint32(direct, 30, 1), "does not fit"},
        {"UnknownCompression", withUint32(direct, 30, 4), "compression 4"},
        {"ColourTableMissing",
         writeBmp(
             {.width = 5, .height = 3, .bitCount = 8, .pixelData = std::vector<std::uint8_t>(24)}),
         "colour table"},
        {"MasksMissing",
         writeBmp({.width = 5,
                   .height = 3,
                   .bitCount = 16,
                   .compression = 3,
                   .pixelData = std::vector<std::uint8_t>(24)}),
         "into the headers"},
        {"RleRunPastRow", rleFile(8, 4, 2, {6, 1, 0, 1}), "end of a row"},
        {"RleAbsolutePastRow", rleFile(4, 4, 2, {0, 5, 0x12, 0x34, 0x50, 0, 0, 1}), "end of a row"},
        {"RleAbsolutePastData", rleFile(8, 8, 2, {0, 5, 1, 2}), "absolute run"},
        {"RleWithoutEndMark", rleFile(8, 4, 2, {4, 1, 0, 0}), "end mark"},
        {"RleDeltaPastEdge", rleFile(8, 4, 2, {0, 2, 10, 0, 0, 1}), "edge"},
        {"RleRunPastLastRow", rleFile(8, 4, 1, {0, 0, 2, 1, 0, 1}), "last row"},
        {"RleDataMissing", rleFile(4, 4, 1, {}), "missing"},
        {"RleTooShortToFill", rleFile(8, 8192, 8192, {0, 1}), "cannot fill"},
        {"RleBeyondPixelLimit", rleFile(8, maximumImageSide, maximumImageSide, {0, 1}), "limit"},
    };
}

class DamagedBmpTest : public ::testing::TestWithParam<DamagedCase> {};

// Every refusal must give its cause and leave the bitmap without pixels.
TEST_P(DamagedBmpTest, IsRefusedWithReason) {
    const DecodeResult result = decodeBmp(GetParam().file);
    EXPECT_FALSE(result.ok);
    EXPECT_THAT(result.error, ::testing::HasSubstr(GetParam().reason));
    EXPECT_TRUE(result.bitmap.pixels.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedBmpTest, ::testing::ValuesIn(damagedCases()),
                         [](const auto& info) { return info.param.name; });

// RLE8 data that writes every pixel of a square picture in the longest runs there are.
std::vector<std::uint8_t> longestRuns(std::int32_t side) {
    std::vector<std::uint8_t> data;
    for (std::int32_t row = 0; row < side; ++row) {
        // Each row is split into runs of at most 255 pixels of index 1. A side of 2048 needs eight
        // runs of 255 and one of 8, and every row ends with an end-of-line mark before the final
        // end-of-bitmap mark.
        for (std::int32_t left = side; left > 0; left -= 255) {
            data.push_back(static_cast<std::uint8_t>(std::min(left, 255)));
            data.push_back(1);
        }
        data.insert(data.end(), {0, 0});
    }
    data.insert(data.end(), {0, 1});
    return data;
}

// A compressed file can describe a picture far larger than itself: the pixel limit refuses it
// before the allocation.
TEST(BmpPixelLimitTest, RefusesPicturesAboveTheLimitBeforeDecoding) {
    // 2048 squared is 4194304 pixels, four times the 1 << 20 limit passed below, though the file
    // is only 2048 rows of 20 bytes plus headers.
    const std::vector<std::byte> file = rleFile(8, 2048, 2048, longestRuns(2048));
    const DecodeResult limited = decodeBmp(file, 1 << 20);
    EXPECT_FALSE(limited.ok);
    EXPECT_THAT(limited.error, ::testing::HasSubstr("limit"));
    // 1024 squared is exactly 1 << 20, so a picture at the limit still decodes.
    const DecodeResult within = decodeBmp(rleFile(8, 1024, 1024, longestRuns(1024)), 1 << 20);
    ASSERT_TRUE(within.ok) << within.error;
    // The last pixel in top-down order is the bottom-right one, covered by the first row of run
    // data because the file is bottom-up.
    EXPECT_EQ(within.bitmap.pixels.back(), 0xFF000000 | makePalette(256)[1]);
}

} // namespace
} // namespace marquelle::platform::testing
