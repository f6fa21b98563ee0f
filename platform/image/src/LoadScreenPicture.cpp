// SPDX-License-Identifier: GPL-3.0-or-later
#include "BmpLayout.h"
#include "PictureDecoders.h"
#include "PictureSource.h"
#include "PixmanScaling.h"
#include "ScreenPictureCore.h"

#include "marquelle/platform/ScreenPictureLoading.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <vector>

namespace marquelle::platform {
namespace {

// Every failure path builds its result here, so the error text is the only field not left at its
// default.
ScreenPictureLoad failed(std::string error) {
    ScreenPictureLoad load;
    load.error = std::move(error);
    return load;
}

enum class PictureKind { Bmp, Png, Jpeg, Gif, Webp, Other };

// A head shorter than `at` plus the signature never matches, so a truncated file falls through to
// Other instead of being compared past its end.
bool startsWith(std::span<const std::byte> head, std::string_view signature, std::size_t at = 0) {
    return head.size() >= at + signature.size() &&
           std::memcmp(head.data() + at, signature.data(), signature.size()) == 0;
}

// Told from the first bytes, never from the name.
PictureKind kindOf(std::span<const std::byte> head) {
    if (startsWith(head, "BM")) {
        return PictureKind::Bmp;
    }
    if (startsWith(head, "\x89PNG\r\n\x1A\n")) {
        return PictureKind::Png;
    }
    if (startsWith(head, "\xFF\xD8\xFF")) {
        return PictureKind::Jpeg;
    }
    if (startsWith(head, "GIF87a") || startsWith(head, "GIF89a")) {
        return PictureKind::Gif;
    }
    // WebP needs both the tag at 0 and the one at 8, so 12 bytes of head; the 16 that loadKnown
    // and readDeclaredSize ask for cover every signature here.
    if (startsWith(head, "RIFF") && startsWith(head, "WEBP", 8)) {
        return PictureKind::Webp;
    }
    return PictureKind::Other;
}

// Everything the fast ways below do not take: decoded whole, then made ready.
ScreenPictureLoad fromDecoded(const DecodeResult& decoded, Size screen, PixelLayout layout,
                              const PicturePlacement& place) {
    // The decoder's error goes out without the path; loadScreenPicture(path, ...) prefixes it.
    if (!decoded.ok) {
        return failed(decoded.error);
    }
    const Bitmap& bitmap = decoded.bitmap;
    // Size and depth come from the decoded bitmap, so the placement is asked for the picture's own
    // dimensions.
    ScreenPictureLoad load{true, {}, {bitmap.width, bitmap.height}, bitmap.bitCount, {}, {}};
    load.picture = makeScreenPicture(bitmap, place(load.size), screen, layout);
    return load;
}

// Uncompressed rows that pixman reads as they are in the file.
std::optional<pixman_format_code_t> directFormat(const bmp::BmpLayout& layout) {
    // Any compression other than None is not streamed; loadBmp then decodes the whole file.
    if (layout.compression != bmp::BmpCompression::None) {
        return std::nullopt;
    }
    // Only these three depths are read row by row as they lie in the file; any other depth falls
    // back to the whole-file decode.
    switch (layout.bitCount) {
    case 8:
        return PIXMAN_c8;
    case 24:
        return PIXMAN_r8g8b8;
    case 32:
        return PIXMAN_x8r8g8b8;
    default:
        return std::nullopt;
    }
}

// The rows are read a band at a time as the scaling reaches them. The layout checked that every
// pixel is in the file (the padding of the last row may be missing: it is never looked at).
ScreenPictureLoad scaleBmpFromSource(const PictureSource& source, const bmp::BmpLayout& layout,
                                     pixman_format_code_t format, Size screen,
                                     PixelLayout screenLayout, const PicturePlacement& place) {
    ScreenPictureLoad load{true, {}, {layout.width, layout.height}, layout.bitCount, {}, {}};
    const Rect placed = place(load.size);
    // When nothing of the placed picture lands on the screen, the load succeeds without reading a
    // single pixel row.
    load.picture.area = visiblePart(placed, screen);
    if (load.picture.empty()) {
        return load;
    }
    pixman_indexed_t palette{};
    // Only 8-bit rows index a palette; for the other formats the table stays zeroed.
    if (format == PIXMAN_c8) {
        palette.color = 1;
        std::copy(layout.palette.begin(), layout.palette.end(), palette.rgba);
    }
    std::vector<std::uint32_t> band;
    const std::size_t stride = layout.rowStrideBytes;
    // The bytes after a row's pixels: width 3 at 24 bits needs (72 + 7) / 8 = 9 bytes, so a stride
    // of 12 leaves 3.
    const std::size_t padding =
        stride - (static_cast<std::size_t>(layout.width) * layout.bitCount + 7) / 8;
    const PictureRows rows{
        layout.width,
        layout.height,
        format,
        &palette,
        stride,
        !layout.topDown,
        [&](std::int32_t top, std::int32_t bottom) -> const std::byte* {
            // For a bottom-up file, picture rows [top, bottom) start at file row height - bottom:
            // height 100, top 10, bottom 20 gives file rows 80 to 89.
            const auto first =
                static_cast<std::size_t>(layout.topDown ? top : layout.height - bottom);
            const std::size_t length = static_cast<std::size_t>(bottom - top) * stride;
            // The band is held in 32-bit words so its rows start aligned for pixman; 30 bytes
            // round up to 8 words, and the zero fill covers anything not read.
            band.assign((length + sizeof(std::uint32_t) - 1) / sizeof(std::uint32_t), 0);
            const std::size_t got =
                source.read(layout.pixelOffset + first * stride, length, band.data());
            // A short read is accepted only when what is missing fits in the last row's padding:
            // with 10 rows of stride 12 and padding 3, 117 of 120 bytes pass, 116 give null.
            return got + padding >= length ? reinterpret_cast<const std::byte*>(band.data())
                                           : nullptr;
        }};
    // A refused band makes the whole load fail; the partly scaled picture is dropped, not shown.
    if (!scalePictureRows(rows, placed, screenLayout, load.picture)) {
        return failed("the picture's data ends early");
    }
    return load;
}

ScreenPictureLoad loadBmp(PictureSource& source, Size screen, PixelLayout layout,
                          const PicturePlacement& place) {
    // The first 18 bytes, the 14-byte file header and the 4-byte size that opens the info header,
    // are what bmpHeadBytes is given to work out how much head readBmpLayout needs.
    const std::size_t headBytes = bmp::bmpHeadBytes(source.head(18), source.size());
    std::string error;
    const std::optional<bmp::BmpLayout> bmpLayout =
        bmp::readBmpLayout(source.head(headBytes), source.size(), maximumPicturePixels, error);
    if (!bmpLayout) {
        return failed(error);
    }
    if (const auto format = directFormat(*bmpLayout)) {
        return scaleBmpFromSource(source, *bmpLayout, *format, screen, layout, place);
    }
    // Whole-file decoding needs every byte in memory; whole() is empty when the file shrank, could
    // not be read, or the allocation failed, and all three are reported as the data ending early.
    const std::span<const std::byte> whole = source.whole();
    if (whole.empty()) {
        return failed("the picture's data ends early");
    }
    return fromDecoded(decodeBmp(whole), screen, layout, place);
}

// What a decoder is asked to give: the placed size, or nothing when none of it shows.
// The row decoder of a picture kind other than BMP; `wanted` says which rows the screen needs.
std::unique_ptr<RowDecoder> openRowDecoder(PictureKind kind, PictureSource& source,
                                           const std::function<WantedRows(Size)>& wanted,
                                           std::string& error) {
    // Only the JPEG and WebP openers are told the wanted size. BMP and Other give null without
    // setting `error`; both callers route those kinds elsewhere before calling this.
    switch (kind) {
    case PictureKind::Gif:
        return openGifDecoder(source, error);
    case PictureKind::Png:
        return openPngDecoder(source, error);
    case PictureKind::Jpeg:
        return openJpegDecoder(source, wanted, error);
    case PictureKind::Webp:
        return openWebpDecoder(source, wanted, error);
    case PictureKind::Bmp:
    case PictureKind::Other:
        break;
    }
    return nullptr;
}

std::function<WantedRows(Size)> wantedRows(Size screen, const PicturePlacement& place) {
    // `place` is captured by reference, so the returned function is only usable while the caller's
    // placement lives.
    return [screen, &place](Size picture) {
        const Rect placed = place(picture);
        // A visible part whose right edge is 0 is taken as nothing showing, and the decoder is
        // then given zero sizes.
        if (visiblePart(placed, screen).right == 0) {
            return WantedRows{};
        }
        return WantedRows{placed.right - placed.left, placed.top - placed.bottom};
    };
}

ScreenPictureLoad scaleDecoded(RowDecoder& decoder, Size screen, PixelLayout layout,
                               const PicturePlacement& place) {
    // The load reports the declared size, not the decoder's rows, which may be smaller where the
    // library scales while decoding.
    ScreenPictureLoad load{true, {}, decoder.declared, decoder.bitCount, {}, {}};
    const Rect placed = place(load.size);
    load.picture.area = visiblePart(placed, screen);
    // On failure the decoder's own error is reported, and any warning it collected is dropped with
    // the load.
    if (!scaleDecodedRows(decoder, placed, layout, load.picture)) {
        return failed(decoder.error);
    }
    load.warning = decoder.warning;
    return load;
}

ScreenPictureLoad loadKnown(PictureSource& source, Size screen, PixelLayout layout,
                            const PicturePlacement& place) {
    // An empty file is refused before its kind is read, so it gets its own message instead of the
    // "not a picture" one.
    if (source.size() == 0) {
        return failed("file is empty");
    }
    std::string error;
    std::unique_ptr<RowDecoder> decoder;
    const PictureKind kind = kindOf(source.head(16));
    switch (kind) {
    case PictureKind::Bmp:
        return loadBmp(source, screen, layout, place);
    case PictureKind::Gif:
    case PictureKind::Png:
    case PictureKind::Jpeg:
    case PictureKind::Webp:
        decoder = openRowDecoder(kind, source, wantedRows(screen, place), error);
        break;
    case PictureKind::Other:
        return failed("not a picture that can be shown (BMP, PNG, JPEG, GIF or WebP)");
    }
    if (!decoder) {
        return failed(error);
    }
    return scaleDecoded(*decoder, screen, layout, place);
}

} // namespace

ScreenPictureLoad loadScreenPicture(PictureSource& source, Size screen, PixelLayout layout,
                                    const PicturePlacement& place) {
    // Allocation failure anywhere below (bands, the whole file, the decoders) becomes an error
    // result; other exceptions pass through.
    try {
        return loadKnown(source, screen, layout, place);
    } catch (const std::bad_alloc&) {
        return failed("not enough memory for the picture");
    }
}

ScreenPictureLoad loadScreenPicture(const std::string& path, Size screen, PixelLayout layout,
                                    const PicturePlacement& place) {
    std::string error;
    const std::unique_ptr<PictureSource> source = PictureSource::open(path, error);
    if (!source) {
        return failed("cannot open " + path + ": " + error);
    }
    ScreenPictureLoad load = loadScreenPicture(*source, screen, layout, place);
    if (!load.ok) {
        // The path is added once, here, so callers passing a source directly get messages without
        // it.
        load.error = path + ": " + load.error;
    }
    return load;
}

ScreenPictureLoad checkPictureFile(const std::string& path) {
    // A zero-sized screen with the picture placed at its own size takes the file through the same
    // opening, signature and header checks as a real load.
    return loadScreenPicture(path, Size{}, PixelLayout::Argb, [](Size picture) {
        return Rect{0, 0, picture.width, picture.height};
    });
}

namespace {

// The headers only: what a picture declares, checked as loadKnown checks it before decoding.
ScreenPictureLoad readDeclaredSize(PictureSource& source) {
    if (source.size() == 0) {
        return failed("file is empty");
    }
    std::string error;
    std::unique_ptr<RowDecoder> decoder;
    // Zero sizes let a decoder choose its smallest output; its rows are never read here, only the
    // headers.
    const auto nothingShows = [](Size) { return WantedRows{}; };
    const PictureKind kind = kindOf(source.head(16));
    switch (kind) {
    case PictureKind::Bmp: {
        const std::size_t headBytes = bmp::bmpHeadBytes(source.head(18), source.size());
        const std::optional<bmp::BmpLayout> layout =
            bmp::readBmpLayout(source.head(headBytes), source.size(), maximumPicturePixels, error);
        if (!layout) {
            return failed(error);
        }
        // For BMP the layout alone answers, and no pixel is read.
        return {true, {}, {layout->width, layout->height}, layout->bitCount, {}, {}};
    }
    case PictureKind::Gif:
    case PictureKind::Png:
    case PictureKind::Jpeg:
    case PictureKind::Webp:
        decoder = openRowDecoder(kind, source, nothingShows, error);
        break;
    case PictureKind::Other:
        return failed("not a picture that can be shown (BMP, PNG, JPEG, GIF or WebP)");
    }
    if (!decoder) {
        return failed(error);
    }
    return {true, {}, decoder->declared, decoder->bitCount, {}, {}};
}

} // namespace

ScreenPictureLoad readPictureSize(const std::string& path) {
    std::string error;
    const std::unique_ptr<PictureSource> source = PictureSource::open(path, error);
    if (!source) {
        return failed("cannot open " + path + ": " + error);
    }
    ScreenPictureLoad load;
    // This path does not go through loadScreenPicture's catch, so it needs its own.
    try {
        load = readDeclaredSize(*source);
    } catch (const std::bad_alloc&) {
        load = failed("not enough memory for the picture");
    }
    if (!load.ok) {
        load.error = path + ": " + load.error;
    }
    return load;
}

} // namespace marquelle::platform
