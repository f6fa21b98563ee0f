// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeclaredImageSize.h"

namespace marquelle::platform {

namespace {

std::uint32_t byteAt(std::span<const std::byte> file, std::size_t offset) {
    return std::to_integer<std::uint32_t>(file[offset]);
}

std::uint32_t littleEndian16(std::span<const std::byte> file, std::size_t offset) {
    return byteAt(file, offset) | byteAt(file, offset + 1) << 8;
}

constexpr std::size_t screenDescriptorEnd = 13;
constexpr std::uint32_t extensionIntroducer = 0x21;
constexpr std::uint32_t imageSeparator = 0x2C;

} // namespace

std::optional<GifSizes> gifSizes(std::span<const std::byte> file) {
    // 13 bytes hold the 6-byte signature and version plus the 7-byte logical screen descriptor.
    // Only the first three signature bytes are checked.
    if (file.size() < screenDescriptorEnd || byteAt(file, 0) != 'G' || byteAt(file, 1) != 'I' ||
        byteAt(file, 2) != 'F') {
        return std::nullopt;
    }
    GifSizes sizes;
    sizes.screen = {littleEndian16(file, 6), littleEndian16(file, 8)};
    const std::uint32_t flags = byteAt(file, 10);
    std::size_t at = screenDescriptorEnd;
    if ((flags & 0x80u) != 0) {
        // A global colour table follows when the top flag bit is set. It holds 2^(n+1) entries of
        // 3 bytes each, so n = 7 skips 3 << 8 = 768 bytes.
        at += std::size_t{3} << ((flags & 7u) + 1);
    }
    while (at < file.size()) {
        const std::uint32_t block = byteAt(file, at);
        if (block == imageSeparator) {
            // An image descriptor is 10 bytes, with the frame's width at +5 and its height at +7.
            // The last byte read is at + 8.
            if (at + 9 > file.size()) {
                return std::nullopt;
            }
            sizes.firstFrame = {littleEndian16(file, at + 5), littleEndian16(file, at + 7)};
            return sizes;
        }
        if (block != extensionIntroducer) {
            return std::nullopt; // the trailer, or damage
        }
        at += 2; // the introducer and the extension's label
        // Each sub-block starts with its length. The step past the ending zero byte may leave at
        // beyond the file, which ends the outer loop.
        while (at < file.size() && byteAt(file, at) != 0) {
            at += 1 + byteAt(file, at);
        }
        ++at; // the empty block that ends the extension
    }
    return std::nullopt;
}

} // namespace marquelle::platform
