// SPDX-License-Identifier: GPL-3.0-or-later
#include "BmpLayout.h"

#include "LittleEndian.h"

#include "marquelle/platform/Bitmap.h"

#include <algorithm>
#include <cstdlib>

namespace marquelle::platform::bmp {

namespace {

// Fourteen bytes of file header come first; the information header's own 4-byte size field follows
// them.
constexpr std::uint64_t fileHeaderBytes = 14;
constexpr std::uint64_t coreHeaderBytes = 12;
constexpr std::uint64_t infoHeaderBytes = 40;
// 54, where the masks follow a 40-byte information header; readMasks reads them from here whatever
// the header size.
constexpr std::uint64_t maskOffset = fileHeaderBytes + infoHeaderBytes;
// OR-ed into every palette entry read; entries the file's table does not reach stay exactly this
// value.
constexpr std::uint32_t black = 0xFF000000;

// The header fields as the file gives them; the sizes are 64-bit so no sum of them can wrap.
struct RawHeader {
    // The whole file's size, which can exceed the span when only the head of the file was read.
    std::uint64_t fileBytes = 0;
    std::uint64_t pixelOffset = 0;
    std::uint64_t infoBytes = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::uint64_t headersEnd = 0; // headers, masks included
};

// Stores the reason and returns false, so each check can end with `return fail(...)` and the &&
// chain in readBmpLayout stops at the first failure.
bool fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// Fills RawHeader from the fixed offsets; the 12-byte core header has 16-bit sizes and no
// compression or colour-count fields, which then stay zero.
bool readRawHeader(std::span<const std::byte> file, std::uint64_t fileBytes, RawHeader& raw,
                   std::string& error) {
    raw.fileBytes = fileBytes;
    // Eighteen bytes are the least that hold the file header and the size field telling which
    // header layout follows.
    if (raw.fileBytes < fileHeaderBytes + 4) {
        return fail(error, "file of " + std::to_string(raw.fileBytes) +
                               " bytes is too short for a bitmap header");
    }
    raw.pixelOffset = readUint32(file, 10);
    raw.infoBytes = readUint32(file, 14);
    // Only the 12-byte core header or one of at least 16 bytes is taken; 16 bytes reach byte 30,
    // which covers the width, height and bit count read below.
    if (raw.infoBytes != coreHeaderBytes && raw.infoBytes < 16) {
        return fail(error, "information header size " + std::to_string(raw.infoBytes) +
                               " is not supported");
    }
    // infoBytes is a 32-bit value held in 64 bits, so this sum cannot wrap; past here the fields
    // read below lie within fileBytes.
    if (fileHeaderBytes + raw.infoBytes > raw.fileBytes) {
        return fail(error, "information header of " + std::to_string(raw.infoBytes) +
                               " bytes runs past the end of the file");
    }
    // Core width and height are unsigned 16-bit, so a core bitmap is never top-down.
    if (raw.infoBytes == coreHeaderBytes) {
        raw.width = readUint16(file, 18);
        raw.height = readUint16(file, 20);
        raw.bitCount = readUint16(file, 24);
    } else {
        raw.width = readInt32(file, 18);
        raw.height = readInt32(file, 22);
        raw.bitCount = readUint16(file, 28);
        // Shorter headers end before these fields, which then count as zero.
        raw.compression = raw.infoBytes >= 20 ? readUint32(file, 30) : 0;
        raw.coloursUsed = raw.infoBytes >= 36 ? readUint32(file, 46) : 0;
    }
    raw.headersEnd = fileHeaderBytes + raw.infoBytes;
    return true;
}

bool checkDimensions(const RawHeader& raw, std::int64_t maximumPixelCount, BmpLayout& layout,
                     std::string& error) {
    // A negative height marks top-down rows: a height of -480 gives 480 rows with topDown set. The
    // int64 holds a 32-bit value, so abs cannot overflow.
    const std::int64_t rows = std::abs(raw.height);
    const std::string size = std::to_string(raw.width) + " x " + std::to_string(raw.height);
    if (raw.width <= 0 || rows == 0) {
        return fail(error, "image size " + size + " has no pixels");
    }
    if (raw.width > maximumImageSide || rows > maximumImageSide) {
        return fail(error, "image size " + size + " exceeds the largest side of " +
                               std::to_string(maximumImageSide) + " pixels");
    }
    // 640 x 480 gives 307200 pixels, compared with the caller's limit before anything is
    // allocated.
    if (raw.width * rows > maximumPixelCount) {
        return fail(error, "image size " + size + " exceeds the limit of " +
                               std::to_string(maximumPixelCount) + " pixels");
    }
    layout.width = static_cast<std::int32_t>(raw.width);
    layout.height = static_cast<std::int32_t>(rows);
    layout.topDown = raw.height < 0;
    return true;
}

// The depths each compression allows; any other pair is refused by checkDepth.
bool compressionFits(BmpCompression compression, std::uint16_t bitCount) {
    switch (compression) {
    case BmpCompression::None:
        return true;
    case BmpCompression::Rle8:
        return bitCount == 8;
    case BmpCompression::Rle4:
        return bitCount == 4;
    case BmpCompression::BitFields:
    case BmpCompression::AlphaBitFields:
        return bitCount == 16 || bitCount == 32;
    }
    // Reached only by a value outside the enumerators, which checkDepth has already refused.
    return false;
}

bool checkDepth(const RawHeader& raw, BmpLayout& layout, std::string& error) {
    constexpr std::array<std::uint16_t, 6> supported{1, 4, 8, 16, 24, 32};
    if (std::find(supported.begin(), supported.end(), raw.bitCount) == supported.end()) {
        return fail(error, "bit count " + std::to_string(raw.bitCount) + " is not supported");
    }
    const auto compression = static_cast<BmpCompression>(raw.compression);
    // Makes the cast above harmless: 0 to 3 and 6 are named, and 4, 5 and anything larger are
    // refused here.
    const bool known = raw.compression <= 3 || compression == BmpCompression::AlphaBitFields;
    if (!known) {
        return fail(error, "compression " + std::to_string(raw.compression) + " is not supported");
    }
    if (!compressionFits(compression, raw.bitCount)) {
        return fail(error, "compression " + std::to_string(raw.compression) +
                               " does not fit a bit count of " + std::to_string(raw.bitCount));
    }
    layout.bitCount = raw.bitCount;
    layout.compression = compression;
    return true;
}

// Masks used when the file gives none: five bits per channel at 16 bits, one byte per channel
// otherwise.
void useDefaultMasks(BmpLayout& layout) {
    if (layout.bitCount == 16) {
        layout.red = BmpChannelMask(0x7C00);
        layout.green = BmpChannelMask(0x03E0);
        layout.blue = BmpChannelMask(0x001F);
    } else {
        layout.red = BmpChannelMask(0x00FF0000);
        layout.green = BmpChannelMask(0x0000FF00);
        layout.blue = BmpChannelMask(0x000000FF);
    }
}

bool readMasks(std::span<const std::byte> file, RawHeader& raw, BmpLayout& layout,
               std::string& error) {
    // Set first so a layout without bit-field compression still carries masks.
    useDefaultMasks(layout);
    const bool withMasks = layout.compression == BmpCompression::BitFields ||
                           layout.compression == BmpCompression::AlphaBitFields;
    if (!withMasks) {
        return true;
    }
    // The core and shorter headers end before the masks would start.
    if (raw.infoBytes < infoHeaderBytes) {
        return fail(error, "bit-field masks need an information header of at least 40 bytes");
    }
    // AlphaBitFields adds a fourth mask, so 16 bytes are checked, though only red, green and blue
    // are read.
    const std::uint64_t maskBytes = layout.compression == BmpCompression::AlphaBitFields ? 16 : 12;
    if (maskOffset + maskBytes > raw.fileBytes) {
        return fail(error, "bit-field masks run past the end of the file");
    }
    // Longer headers hold the masks themselves; the 40-byte one is followed by them.
    raw.headersEnd = std::max(raw.headersEnd, maskOffset + maskBytes);
    layout.red = BmpChannelMask(readUint32(file, maskOffset));
    layout.green = BmpChannelMask(readUint32(file, maskOffset + 4));
    layout.blue = BmpChannelMask(readUint32(file, maskOffset + 8));
    return true;
}

// Runs after readMasks, so headersEnd already includes the masks and an offset pointing into them
// is refused.
bool checkPixelOffset(const RawHeader& raw, std::string& error) {
    if (raw.pixelOffset > raw.fileBytes) {
        return fail(error, "pixel data offset " + std::to_string(raw.pixelOffset) +
                               " is past the end of the file (" + std::to_string(raw.fileBytes) +
                               " bytes)");
    }
    if (raw.pixelOffset < raw.headersEnd) {
        return fail(error, "pixel data offset " + std::to_string(raw.pixelOffset) +
                               " points into the headers");
    }
    return true;
}

bool readColourTable(std::span<const std::byte> file, const RawHeader& raw, BmpLayout& layout,
                     std::string& error) {
    // Filled first so that indices beyond the entries read give black.
    layout.palette.fill(black);
    if (layout.bitCount > 8) {
        return true;
    }
    // Two entries at 1 bit, 16 at 4, 256 at 8.
    const std::uint64_t capacity = 1u << layout.bitCount;
    // A count of zero, or one not below the capacity, means the full table.
    const std::uint64_t declared =
        raw.coloursUsed != 0 && raw.coloursUsed < capacity ? raw.coloursUsed : capacity;
    // Core tables hold 3-byte entries, the others 4.
    const std::uint64_t entryBytes = raw.infoBytes == coreHeaderBytes ? 3 : 4;
    const std::uint64_t tableStart = raw.headersEnd;
    // Some writers leave out the unused tail of the table; the pixel data then starts early.
    const std::uint64_t room = raw.pixelOffset - tableStart;
    // An 8-bit file with a count of zero declares 256 entries; with 40 bytes before the pixel
    // data, 10 entries are read and the rest stay black.
    const std::uint64_t entries = std::min(declared, room / entryBytes);
    if (entries == 0) {
        return fail(error, "colour table is missing");
    }
    for (std::uint64_t index = 0; index < entries; ++index) {
        const std::size_t at = tableStart + index * entryBytes;
        // Entries are stored blue, green, red; they are combined into one value with red highest
        // and the black bits on top.
        layout.palette[index] = black | std::to_integer<std::uint32_t>(file[at + 2]) << 16 |
                                std::to_integer<std::uint32_t>(file[at + 1]) << 8 |
                                std::to_integer<std::uint32_t>(file[at]);
    }
    return true;
}

// No run of RLE data writes more than 255 pixels for its two bytes. Data too short to write
// every pixel even so is refused before the picture is allocated: a few bytes that declare a
// huge picture are damage, not a picture.
bool compressedDataFills(const RawHeader& raw, const BmpLayout& layout, std::string& error) {
    constexpr std::uint64_t mostPixelsPerRun = 255;
    // checkPixelData has already refused pixelOffset at or past fileBytes, so this cannot wrap.
    const std::uint64_t dataBytes = raw.fileBytes - raw.pixelOffset;
    const std::uint64_t pixels = static_cast<std::uint64_t>(layout.width) * layout.height;
    // Ten data bytes make five runs of at most 255, 1275 pixels, so a 100 x 100 picture (10000) is
    // refused.
    if (dataBytes / 2 * mostPixelsPerRun < pixels) {
        return fail(error, "compressed pixel data of " + std::to_string(dataBytes) +
                               " bytes cannot fill " + std::to_string(layout.width) + " x " +
                               std::to_string(layout.height) + " pixels");
    }
    return true;
}

bool checkPixelData(const RawHeader& raw, BmpLayout& layout, std::string& error) {
    layout.pixelOffset = raw.pixelOffset;
    const bool compressed =
        layout.compression == BmpCompression::Rle8 || layout.compression == BmpCompression::Rle4;
    if (compressed) {
        // Compressed data must start inside the file; its length is judged only by the run bound.
        if (raw.pixelOffset >= raw.fileBytes) {
            return fail(error, "compressed pixel data is missing");
        }
        return compressedDataFills(raw, layout, error);
    }
    const std::uint64_t rowBits = static_cast<std::uint64_t>(layout.width) * layout.bitCount;
    // Rows are padded to whole 32-bit words: width 3 at 24 bits gives 72 bits and a stride of 12
    // bytes.
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    // The padding of the last row may be left out.
    const std::uint64_t needed = stride * (layout.height - 1) + (rowBits + 7) / 8;
    // checkPixelOffset keeps pixelOffset within fileBytes, so this cannot wrap.
    if (needed > raw.fileBytes - raw.pixelOffset) {
        return fail(error, "pixel data is truncated: " + std::to_string(needed) +
                               " bytes needed at offset " + std::to_string(raw.pixelOffset) +
                               ", the file has " + std::to_string(raw.fileBytes) + " bytes");
    }
    layout.rowStrideBytes = stride;
    return true;
}

} // namespace

// Tells how many leading bytes let readBmpLayout do all its reads; with fewer than 18 bytes it
// cannot see the offsets and takes up to 70.
std::size_t bmpHeadBytes(std::span<const std::byte> start, std::uint64_t fileBytes) {
    if (start.size() < fileHeaderBytes + 4) {
        return static_cast<std::size_t>(std::min<std::uint64_t>(fileBytes, 70));
    }
    const std::uint64_t pixelOffset = readUint32(start, 10);
    const std::uint64_t infoBytes = readUint32(start, 14);
    // Headers, masks and a full colour table; nothing read lies beyond the pixel data's start.
    const std::uint64_t tableEnd = fileHeaderBytes + infoBytes + 16 + 256 * 4;
    return static_cast<std::size_t>(std::min(
        fileBytes, std::max<std::uint64_t>(maskOffset + 16, std::min(pixelOffset, tableEnd))));
}

std::optional<BmpLayout> readBmpLayout(std::span<const std::byte> file,
                                       std::int64_t maximumPixelCount, std::string& error) {
    // The whole file serves as its own head.
    return readBmpLayout(file, file.size(), maximumPixelCount, error);
}

std::optional<BmpLayout> readBmpLayout(std::span<const std::byte> head, std::uint64_t fileBytes,
                                       std::int64_t maximumPixelCount, std::string& error) {
    // Every read below indexes this span, so it must hold at least bmpHeadBytes() bytes.
    const std::span<const std::byte> file = head;
    RawHeader raw;
    BmpLayout layout;
    // The order matters: readMasks moves headersEnd before checkPixelOffset compares against it;
    // readColourTable needs pixelOffset at least headersEnd; checkPixelData needs the checked
    // width, height and depth.
    const bool ok = readRawHeader(file, fileBytes, raw, error) &&
                    checkDimensions(raw, maximumPixelCount, layout, error) &&
                    checkDepth(raw, layout, error) && readMasks(file, raw, layout, error) &&
                    checkPixelOffset(raw, error) && readColourTable(file, raw, layout, error) &&
                    checkPixelData(raw, layout, error);
    if (!ok) {
        return std::nullopt;
    }
    return layout;
}

} // namespace marquelle::platform::bmp
