// SPDX-License-Identifier: GPL-3.0-or-later
#include "PixmanScaling.h"

#include "marquelle/platform/ScreenPictureLoading.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace marquelle::platform {
namespace {

// Destination rows made per band: large enough that pixman's set-up per call does not count,
// and few enough that a band of source rows stays near sourceBandRows even for a picture made
// much smaller.
constexpr std::int32_t bandRows = 32;
constexpr double sourceBandRows = 64.0;
// Bilinear sampling reaches one row either side of the point it samples; one more for rounding.
constexpr std::int32_t marginRows = 2;

// Releases each pixman image through pixman_image_unref when its owning PixmanImage is dropped, so
// the images made below are let go on every early return.
struct PixmanImageDeleter {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanImageDeleter>;

// Chooses the 32-bit pixman format for a layout; a value outside the four enumerators falls
// through to a8r8g8b8.
pixman_format_code_t pixmanFormat(PixelLayout layout) {
    switch (layout) {
    case PixelLayout::Argb:
        return PIXMAN_a8r8g8b8;
    case PixelLayout::Xrgb:
        return PIXMAN_x8r8g8b8;
    case PixelLayout::Abgr:
        return PIXMAN_a8b8g8r8;
    case PixelLayout::Xbgr:
        return PIXMAN_x8b8g8r8;
    }
    return PIXMAN_a8r8g8b8;
}

// How one destination band maps onto the picture's rows.
struct Mapping {
    // Source pixels per destination pixel: a picture 1920 wide placed 960 wide gives 2.0, and one
    // placed 3840 wide gives 0.5.
    double scaleX = 1.0;
    double scaleY = 1.0;
    std::int32_t fromLeft = 0; // where the visible part starts inside the placed rectangle
    std::int32_t fromTop = 0;
    // True only when the placed rectangle has the picture's own size on both sides; it selects the
    // nearest filter, so the pixels are copied unchanged.
    bool sameSize = false;
};

// The picture rows that destination rows [first, end) sample, with a margin, inside the picture.
std::pair<std::int32_t, std::int32_t> sourceRows(const Mapping& mapping, std::int32_t first,
                                                 std::int32_t end, std::int32_t height) {
    // Maps the centre of a destination row to the source, (d + 0.5) * scaleY - 0.5. With scaleY 2,
    // fromTop 0 and rows [0, 32), top is 0.5 and bottom 62.5, so from is clamped from -2 to 0, to
    // is 65, and the returned end, one past to, is 66, clamped to the picture's height.
    const double top = mapping.scaleY * (first + mapping.fromTop + 0.5) - 0.5;
    const double bottom = mapping.scaleY * (end - 1 + mapping.fromTop + 0.5) - 0.5;
    const auto from = static_cast<std::int64_t>(std::floor(top)) - marginRows;
    const auto to = static_cast<std::int64_t>(std::floor(bottom)) + 1 + marginRows;
    return {static_cast<std::int32_t>(std::clamp<std::int64_t>(from, 0, height - 1)),
            static_cast<std::int32_t>(std::clamp<std::int64_t>(to + 1, 1, height))};
}

// True for the four 32-bit formats, which are scaled straight from the caller's rows.
bool isWide(pixman_format_code_t format) {
    return format == PIXMAN_x8r8g8b8 || format == PIXMAN_a8r8g8b8 || format == PIXMAN_x8b8g8r8 ||
           format == PIXMAN_a8b8g8r8;
}

// Wraps the given memory without copying, so that memory must outlive the image; the palette is
// attached only when one is given.
PixmanImage plainImage(pixman_format_code_t format, std::int32_t width, std::int32_t height,
                       const void* first, std::size_t strideBytes,
                       pixman_indexed_t* palette = nullptr) {
    auto* bits = static_cast<std::uint32_t*>(const_cast<void*>(first));
    PixmanImage image(
        pixman_image_create_bits(format, width, height, bits, static_cast<int>(strideBytes)));
    if (image && palette != nullptr) {
        pixman_image_set_indexed(image.get(), palette);
    }
    return image;
}

// A band's rows as pixman scales them fast: 32 bits a pixel. Other formats (24 bits, a palette)
// are widened first, which costs far less than scaling from them directly.
struct WideBand {
    const void* first = nullptr;
    pixman_format_code_t format = PIXMAN_x8r8g8b8;
    std::size_t strideBytes = 0;
};

// A 32-bit band is returned in place. Any other band is converted into `buffer`, which is reused
// from band to band, so the returned pointer is good only until the next call.
std::optional<WideBand> widenedBand(const PictureRows& rows, std::int32_t bandHeight,
                                    const std::byte* first, std::vector<std::uint32_t>& buffer) {
    if (isWide(rows.format)) {
        return WideBand{first, rows.format, rows.strideBytes};
    }
    // A format with alpha bits becomes a8r8g8b8 and one without becomes x8r8g8b8, so transparency
    // survives the widening.
    const pixman_format_code_t wide =
        PIXMAN_FORMAT_A(rows.format) > 0 ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8;
    // Packed rows: the stride is exactly width * 4, whatever the source's stride.
    buffer.resize(static_cast<std::size_t>(rows.width) * static_cast<std::size_t>(bandHeight));
    const std::size_t wideStride = static_cast<std::size_t>(rows.width) * sizeof(std::uint32_t);
    const PixmanImage narrow =
        plainImage(rows.format, rows.width, bandHeight, first, rows.strideBytes, rows.palette);
    const PixmanImage widened = plainImage(wide, rows.width, bandHeight, buffer.data(), wideStride);
    if (!narrow || !widened) {
        return std::nullopt;
    }
    // An untransformed SRC composite converts each pixel into the 32-bit buffer.
    pixman_image_composite32(PIXMAN_OP_SRC, narrow.get(), nullptr, widened.get(), 0, 0, 0, 0, 0, 0,
                             rows.width, bandHeight);
    return WideBand{buffer.data(), wide, wideStride};
}

// A source image over the band of rows [top, bottom) whose transform takes destination points
// (offset to the placed rectangle) to those rows, flipping rows that lie bottom-up.
PixmanImage bandImage(const PictureRows& rows, const Mapping& mapping, std::int32_t top,
                      std::int32_t bottom, const WideBand& band) {
    // The image is only bottom - top rows tall, so the transform below must move band rows to
    // picture rows.
    PixmanImage image =
        plainImage(band.format, rows.width, bottom - top, band.first, band.strideBytes);
    if (!image) {
        return image;
    }
    pixman_transform_t transform;
    pixman_transform_init_identity(&transform);
    // The transform maps points of the placed rectangle to the band: x scales by scaleX. For
    // top-down rows, y becomes scaleY * y - top, so with top 10 a point mapped to source row 12.5
    // reads band row 2.5. For bottom-up rows, y becomes bottom - scaleY * y, because the band's
    // first row in memory is picture row bottom - 1.
    transform.matrix[0][0] = pixman_double_to_fixed(mapping.scaleX);
    transform.matrix[1][1] =
        pixman_double_to_fixed(rows.bottomUp ? -mapping.scaleY : mapping.scaleY);
    transform.matrix[1][2] = pixman_int_to_fixed(rows.bottomUp ? bottom : -top);
    pixman_image_set_transform(image.get(), &transform);
    // Same-size pixel centres land exactly on source centres, so nearest copies them; any other
    // size blends neighbours bilinearly.
    pixman_image_set_filter(
        image.get(), mapping.sameSize ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Only the picture's own edges are ever reached: every band carries a margin.
    pixman_image_set_repeat(image.get(), PIXMAN_REPEAT_PAD);
    return image;
}

// In a8r8g8b8 the alpha is the top byte, so any value below 0xFF000000 is less than fully opaque.
bool carriesTransparency(const std::vector<std::uint32_t>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(),
                       [](std::uint32_t pixel) { return pixel < 0xFF000000u; });
}

// Needs both sides positive and at least width * height pixels; anything else yields an empty
// picture.
bool isDrawable(const Bitmap& bitmap) {
    return bitmap.width > 0 && bitmap.height > 0 &&
           bitmap.pixels.size() >=
               static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height);
}

} // namespace

bool scalePictureRows(const PictureRows& rows, Rect placed, PixelLayout opaqueLayout,
                      ScreenPicture& picture) {
    const bool withAlpha = PIXMAN_FORMAT_A(rows.format) > 0;
    picture.layout = withAlpha ? PixelLayout::Argb : opaqueLayout;
    const std::int32_t width = picture.width();
    const std::int32_t height = picture.height();
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const std::int64_t placedWidth = std::int64_t{placed.right} - placed.left;
    // Computed in 64 bits so the difference of two 32-bit edges cannot overflow. Here the height
    // is top minus bottom.
    const std::int64_t placedHeight = std::int64_t{placed.top} - placed.bottom;
    // fromLeft and fromTop give how far the visible area starts inside the placed rectangle: a
    // rectangle placed at left -100 with the area starting at 0 gives fromLeft 100.
    const Mapping mapping{static_cast<double>(rows.width) / static_cast<double>(placedWidth),
                          static_cast<double>(rows.height) / static_cast<double>(placedHeight),
                          picture.area.left - placed.left, placed.top - picture.area.top,
                          placedWidth == rows.width && placedHeight == rows.height};
    std::vector<std::uint32_t> wideRows;
    // Keeps each band near sourceBandRows source rows. A scaleY of 2 gives 32 rows and 8 gives 8.
    // An enlarging 0.5 gives 128, which is capped at 32, and 200 gives 0.32, which is raised to 1.
    const auto rowsPerBand = static_cast<std::int32_t>(
        std::clamp(sourceBandRows / mapping.scaleY, 1.0, static_cast<double>(bandRows)));
    // Bands go strictly top-down, so `band` is asked for rows in increasing order, which RowWindow
    // requires.
    for (std::int32_t first = 0; first < height; first += rowsPerBand) {
        const std::int32_t end = std::min(height, first + rowsPerBand);
        const auto [top, bottom] = sourceRows(mapping, first, end, rows.height);
        // Null means the rows could not be had; the whole scaling then fails.
        const std::byte* bandStart = rows.band(top, bottom);
        const std::optional<WideBand> band =
            bandStart != nullptr ? widenedBand(rows, bottom - top, bandStart, wideRows)
                                 : std::nullopt;
        if (!band) {
            return false;
        }
        const PixmanImage source = bandImage(rows, mapping, top, bottom, *band);
        // Writes straight into rows [first, end) of picture.pixels, with a stride of width * 4.
        const PixmanImage destination(pixman_image_create_bits(
            pixmanFormat(picture.layout), width, end - first,
            picture.pixels.data() + static_cast<std::size_t>(first) * width,
            width * static_cast<int>(sizeof(std::uint32_t))));
        if (!source || !destination) {
            return false;
        }
        // The source origin (fromLeft, first + fromTop) puts the band's destination rows into
        // placed-rectangle coordinates, which is what the transform expects.
        pixman_image_composite32(PIXMAN_OP_SRC, source.get(), nullptr, destination.get(),
                                 mapping.fromLeft, first + mapping.fromTop, 0, 0, 0, 0, width,
                                 end - first);
    }
    // Marked transparent only when the format has alpha and some pixel is actually below fully
    // opaque.
    picture.transparent = withAlpha && carriesTransparency(picture.pixels);
    return true;
}

// Scales a bitmap already wholly in memory. An undrawable bitmap, or a placement with no visible
// part, gives an empty picture.
ScreenPicture makeScreenPicture(const Bitmap& bitmap, Rect placed, Size screen,
                                PixelLayout opaqueLayout) {
    ScreenPicture picture;
    if (!isDrawable(bitmap)) {
        return picture;
    }
    picture.area = visiblePart(placed, screen);
    if (picture.empty()) {
        return picture;
    }
    const std::size_t stride = static_cast<std::size_t>(bitmap.width) * sizeof(std::uint32_t);
    const auto* pixels = reinterpret_cast<const std::byte*>(bitmap.pixels.data());
    // The rows are always top-down with a stride of width * 4. `band` ignores `bottom` and returns
    // row `top` of the whole bitmap. The format has alpha only when hasTransparency says so.
    const PictureRows rows{bitmap.width,
                           bitmap.height,
                           hasTransparency(bitmap) ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8,
                           nullptr,
                           stride,
                           false,
                           [pixels, stride](std::int32_t top, std::int32_t) {
                               return pixels + static_cast<std::size_t>(top) * stride;
                           }};
    // On failure a default picture is returned, so a partly filled one is never handed out.
    if (!scalePictureRows(rows, placed, opaqueLayout, picture)) {
        return {};
    }
    return picture;
}

} // namespace marquelle::platform
