// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureDecoders.h"

#include "marquelle/platform/Bitmap.h"

#include <webp/decode.h>

#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace marquelle::platform {
namespace {

// The library decodes a WebP picture at once, scaled on the way to the size the screen needs;
// its rows are then handed out from that one buffer.
class WebpDecoder final : public RowDecoder {
  public:
    // Needs the whole file in memory: an empty span, or one shorter than the source, is refused
    // before any header is parsed.
    bool open(PictureSource& source, const std::function<WantedRows(Size)>& wanted) {
        const std::span<const std::byte> bytes = source.whole();
        if (bytes.empty() || bytes.size() != source.size()) {
            error = "cannot read the picture";
            return false;
        }
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        WebPDecoderConfig config;
        if (WebPInitDecoderConfig(&config) == 0 ||
            WebPGetFeatures(data, bytes.size(), &config.input) != VP8_STATUS_OK) {
            error = "damaged WebP headers";
            return false;
        }
        declared = {config.input.width, config.input.height};
        error = pictureSizeRefusal(declared.width, declared.height);
        if (!error.empty()) {
            return false;
        }
        // Checked after the size limits, so an animated picture too large also reports its size.
        if (config.input.has_animation != 0) {
            error = "animated WebP pictures are not shown";
            return false;
        }
        const bool alpha = config.input.has_alpha != 0;
        // Asks the caller which size it needs for the declared size; only a size smaller on both
        // sides is used.
        const WantedRows rows = wanted(declared);
        width = declared.width;
        height = declared.height;
        // Example: a 4000 x 3000 picture wanted at 1000 x 750 is decoded straight to 1000 x 750.
        // One wanted at 5000 x 750 is decoded whole. Each side is kept at least 1 pixel.
        if (rows.width < width && rows.height < height) {
            width = std::max(rows.width, 1);
            height = std::max(rows.height, 1);
            config.options.use_scaling = 1;
            config.options.scaled_width = width;
            config.options.scaled_height = height;
        }
        strideBytes = static_cast<std::size_t>(width) * 4;
        try {
            pixels_.resize(strideBytes * static_cast<std::size_t>(height));
        } catch (const std::bad_alloc&) {
            error = "not enough memory for the picture";
            return false;
        }
        // Blue, green, red, alpha in memory: pixman's 32-bit ARGB on this machine.
        config.output.colorspace = MODE_BGRA;
        // The library writes into pixels_, which this object owns. WebPFreeDecBuffer below frees
        // only what the library allocated itself, so pixels_ stays.
        config.output.is_external_memory = 1;
        config.output.u.RGBA.rgba = reinterpret_cast<std::uint8_t*>(pixels_.data());
        config.output.u.RGBA.stride = static_cast<int>(strideBytes);
        config.output.u.RGBA.size = pixels_.size();
        const VP8StatusCode status = WebPDecode(data, bytes.size(), &config);
        WebPFreeDecBuffer(&config.output);
        if (status != VP8_STATUS_OK) {
            error = "damaged WebP data";
            return false;
        }
        // The format and depth are set only after a successful decode, from the file's alpha flag.
        format = alpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8;
        bitCount = alpha ? 32 : 24;
        return true;
    }

    // Copies `count` rows from where the previous call stopped. Rows come out in order, once each,
    // from the buffer decoded in open.
    bool readRows(std::byte* into, std::int32_t count) override {
        const std::size_t bytes = static_cast<std::size_t>(count) * strideBytes;
        std::memcpy(into, pixels_.data() + nextRow_ * strideBytes, bytes);
        nextRow_ += static_cast<std::size_t>(count);
        return true;
    }

  private:
    // The whole decoded picture, top-down, strideBytes per row.
    std::vector<std::byte> pixels_;
    std::size_t nextRow_ = 0;
};

} // namespace

// Returns null and passes on the decoder's error when open fails.
std::unique_ptr<RowDecoder> openWebpDecoder(PictureSource& source,
                                            const std::function<WantedRows(Size)>& wanted,
                                            std::string& error) {
    auto decoder = std::make_unique<WebpDecoder>();
    if (!decoder->open(source, wanted)) {
        error = decoder->error;
        return nullptr;
    }
    return decoder;
}

} // namespace marquelle::platform
