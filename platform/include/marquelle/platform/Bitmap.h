// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace marquelle::platform {

// Images larger than this on either side are refused as damaged.
inline constexpr std::int32_t maximumImageSide = 16384;
// Nor is a picture of more pixels than this used: no screen shows more than a fraction of it,
// and each of the show's two slots holds a decoded picture (four bytes a pixel).
inline constexpr std::int64_t maximumPicturePixels = std::int64_t{64} * 1024 * 1024;
// The largest file read as a picture: the largest uncompressed one, with room for its headers.
inline constexpr std::int64_t maximumPictureFileBytes = maximumPicturePixels * 4 + (1 << 20);

// A decoded picture, ready to draw: rows top-down, 0xAARRGGBB per pixel. Alpha is 0xFF except in
// pictures that carry their own transparency (PNG, GIF, WebP...; never a BMP).
// `bitCount` is the depth of the file it came from (1, 4, 8, 16, 24 or 32), which the show
// traces and uses to decide whether the picture carried a palette. Pictures decoded by the
// image back end report 32 when they have transparency and 24 otherwise.
struct Bitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitCount = 0;
    std::vector<std::uint32_t> pixels;
};

struct DecodeResult {
    bool ok = false;
    Bitmap bitmap;
    std::string error; // why the file cannot be used, for messages and `present --check`
};

// Decodes a whole bitmap file image (BMP: 1, 4, 8 bits with palette, 16, 24 and 32 bits,
// RLE4 and RLE8, bottom-up and top-down). Every offset and size is checked against the file;
// a damaged file, one larger than maximumImageSide on a side or of more than
// maximumPicturePixels pixels, or compressed data too short to fill the picture it declares, is
// refused with `error` set, before anything of the picture's size is allocated.
DecodeResult decodeBmp(std::span<const std::byte> file);

// The same, refusing pictures of more than `maximumPixelCount` pixels before allocating them
// (a small compressed file may describe a picture of a gigabyte).
DecodeResult decodeBmp(std::span<const std::byte> file, std::int64_t maximumPixelCount);

// Decodes a whole picture at its own size, by the one reader loadScreenPicture uses (see
// there): BMP, PNG, JPEG, GIF or WebP, told from the first bytes, each refused before it is
// decoded when it declares more than the limits allow.
DecodeResult decodeImage(std::span<const std::byte> file);

// Reads and decodes a file. Only a regular file of at most maximumPictureFileBytes is read
// (never a device, a pipe or a directory, so nothing can block or fill the memory). A file that
// cannot be read gives "cannot open <path>: <reason>"; a file that cannot be decoded gives
// "<path>: <reason>".
DecodeResult loadImageFile(const std::string& path);

} // namespace marquelle::platform
