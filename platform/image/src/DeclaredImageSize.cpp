// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeclaredImageSize.h"

#include <algorithm>
#include <array>

namespace marquelle::platform {

namespace {

std::uint32_t byteAt(std::span<const std::byte> file, std::size_t offset) {
    return std::to_integer<std::uint32_t>(file[offset]);
}

std::uint32_t bigEndian16(std::span<const std::byte> file, std::size_t offset) {
    return byteAt(file, offset) << 8 | byteAt(file, offset + 1);
}

std::uint32_t bigEndian32(std::span<const std::byte> file, std::size_t offset) {
    return bigEndian16(file, offset) << 16 | bigEndian16(file, offset + 2);
}

std::uint32_t littleEndian16(std::span<const std::byte> file, std::size_t offset) {
    return byteAt(file, offset) | byteAt(file, offset + 1) << 8;
}

bool startsWith(std::span<const std::byte> file, std::span<const std::uint8_t> signature) {
    return file.size() >= signature.size() &&
           std::equal(signature.begin(), signature.end(), file.begin(),
                      [](std::uint8_t wanted, std::byte got) { return std::byte{wanted} == got; });
}

// The first chunk of a PNG file is its header: width and height right after the chunk's type.
std::optional<DeclaredImageSize> pngSize(std::span<const std::byte> file) {
    constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!startsWith(file, signature) || file.size() < 24) {
        return std::nullopt;
    }
    return DeclaredImageSize{bigEndian32(file, 16), bigEndian32(file, 20)};
}

// A GIF's logical screen holds every frame.
std::optional<DeclaredImageSize> gifSize(std::span<const std::byte> file) {
    constexpr std::array<std::uint8_t, 4> signature{'G', 'I', 'F', '8'};
    if (!startsWith(file, signature) || file.size() < 10) {
        return std::nullopt;
    }
    return DeclaredImageSize{littleEndian16(file, 6), littleEndian16(file, 8)};
}

bool isStartOfFrame(std::uint32_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the JPEG segments up to the first start-of-frame, which gives height and width.
std::optional<DeclaredImageSize> jpegSize(std::span<const std::byte> file) {
    constexpr std::array<std::uint8_t, 2> signature{0xFF, 0xD8};
    if (!startsWith(file, signature)) {
        return std::nullopt;
    }
    std::size_t at = 2;
    while (at + 4 <= file.size() && byteAt(file, at) == 0xFF) {
        const std::uint32_t marker = byteAt(file, at + 1);
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        if (isStartOfFrame(marker)) {
            if (at + 9 > file.size()) {
                return std::nullopt;
            }
            return DeclaredImageSize{bigEndian16(file, at + 7), bigEndian16(file, at + 5)};
        }
        at += 2 + bigEndian16(file, at + 2);
    }
    return std::nullopt;
}

} // namespace

std::optional<DeclaredImageSize> declaredImageSize(std::span<const std::byte> file) {
    for (const auto reader : {pngSize, gifSize, jpegSize}) {
        if (auto size = reader(file)) {
            return size;
        }
    }
    return std::nullopt;
}

} // namespace marquelle::platform
