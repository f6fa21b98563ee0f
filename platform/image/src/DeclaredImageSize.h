// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace marquelle::platform {

struct DeclaredImageSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The picture size a PNG, GIF or JPEG file declares in its headers, read without decoding
// anything; empty for other formats and for headers that cannot be read.
std::optional<DeclaredImageSize> declaredImageSize(std::span<const std::byte> file);

} // namespace marquelle::platform
