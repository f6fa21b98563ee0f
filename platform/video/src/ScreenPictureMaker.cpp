/*
 * Turns a decoded bitmap into the pixels of a ScreenPicture using pixman. The bitmap is wrapped as
 * a scaled, edge-padded source image, and the picture's own pixel vector becomes the destination.
 * A single SRC composite then fills the destination with the part of the placed rectangle that
 * lies on the screen. The picture's layout picks the destination's pixman format, and its
 * transparent flag is set only when the composed pixels really hold alpha below 255.
 */
#include "ScreenPictureMaker.h"

#include <pixman.h>

#include <algorithm>
#include <memory>

namespace marquelle::platform {
namespace {

struct PixmanImageDeleter {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanImageDeleter>;

// The final return covers a value outside the four enumerators.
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

bool isDrawable(const Bitmap& bitmap) {
    return bitmap.width > 0 && bitmap.height > 0 &&
           bitmap.pixels.size() >=
               static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height);
}

// The source as pixman sees it: the decoded pixels in place (only read), scaled so that the
// placed rectangle's pixels sample the whole picture. Edges repeat outwards, so that a scaled
// picture does not fade into black at its border.
PixmanImage sourceImage(const Bitmap& bitmap, Rect placed, bool keepAlpha) {
    auto* bits = const_cast<std::uint32_t*>(bitmap.pixels.data());
    // Without alpha, x8r8g8b8 makes pixman treat every pixel as opaque, whatever its top byte
    // holds.
    PixmanImage source(pixman_image_create_bits(keepAlpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8,
                                                bitmap.width, bitmap.height, bits,
                                                bitmap.width * static_cast<int>(sizeof(*bits))));
    if (!source) {
        return source;
    }
    const std::int64_t placedWidth = std::int64_t{placed.right} - placed.left;
    const std::int64_t placedHeight = std::int64_t{placed.top} - placed.bottom;
    // Equal sizes need no transform, and nearest filtering then copies the pixels one to one.
    if (placedWidth == bitmap.width && placedHeight == bitmap.height) {
        pixman_image_set_filter(source.get(), PIXMAN_FILTER_NEAREST, nullptr, 0);
        return source;
    }
    pixman_transform_t scale;
    // pixman's transform maps destination coordinates to source coordinates, so the factor is
    // source size over placed size. A 200-pixel-wide bitmap placed 400 wide gives 0.5, so each
    // source pixel covers two.
    pixman_transform_init_scale(
        &scale, pixman_double_to_fixed(static_cast<double>(bitmap.width) / placedWidth),
        pixman_double_to_fixed(static_cast<double>(bitmap.height) / placedHeight));
    pixman_image_set_transform(source.get(), &scale);
    pixman_image_set_filter(source.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(source.get(), PIXMAN_REPEAT_PAD);
    return source;
}

bool carriesTransparency(const std::vector<std::uint32_t>& pixels) {
    return std::any_of(pixels.begin(), pixels.end(),
                       [](std::uint32_t pixel) { return pixel < 0xFF000000u; });
}

} // namespace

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
    const bool mayBeTransparent = hasTransparency(bitmap);
    picture.layout = mayBeTransparent ? PixelLayout::Argb : opaqueLayout;
    const std::int32_t width = picture.width();
    const std::int32_t height = picture.height();
    // The destination image writes straight into picture.pixels, so the vector must have its full
    // size before the image is made.
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const PixmanImage source = sourceImage(bitmap, placed, mayBeTransparent);
    const PixmanImage destination(
        pixman_image_create_bits(pixmanFormat(picture.layout), width, height, picture.pixels.data(),
                                 width * static_cast<int>(sizeof(std::uint32_t))));
    if (!source || !destination) {
        // On failure an empty picture is returned rather than one with unfilled pixels.
        return {};
    }
    // Where the visible part starts inside the placed rectangle, counted from its top left.
    const std::int32_t fromLeft = picture.area.left - placed.left;
    // These are the source offsets of the composite. For example, a placed top of 1200 with a
    // visible top of 1080 gives fromTop 120, so the first 120 placed rows are skipped.
    const std::int32_t fromTop = placed.top - picture.area.top;
    pixman_image_composite32(PIXMAN_OP_SRC, source.get(), nullptr, destination.get(), fromLeft,
                             fromTop, 0, 0, 0, 0, width, height);
    // Only a source that may be transparent is scanned. A picture whose composed alpha all came
    // out at 255 is therefore drawn as opaque.
    picture.transparent = mayBeTransparent && carriesTransparency(picture.pixels);
    return picture;
}

} // namespace marquelle::platform
