// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

// Keeps each run small: a compressed file of a few bytes may describe a gigabyte of pixels,
// and the checks before the allocation are the same for any limit.
constexpr std::int64_t fuzzPixelLimit = std::int64_t{1} << 22;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = std::as_bytes(std::span(data, size));
    const marquelle::platform::DecodeResult result =
        marquelle::platform::decodeBmp(file, fuzzPixelLimit);
    if (result.ok) {
        const auto& bitmap = result.bitmap;
        const auto pixelCount = static_cast<std::size_t>(bitmap.width) * bitmap.height;
        if (bitmap.pixels.size() != pixelCount || !result.error.empty()) {
            std::abort();
        }
    } else if (result.error.empty() || !result.bitmap.pixels.empty()) {
        std::abort();
    }
    return 0;
}
