// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureDecoders.h"

#include "marquelle/platform/Bitmap.h"

#include <array>
#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace marquelle::platform {
namespace {

// The file is read from the source in blocks of this size.
constexpr std::size_t inputBlockBytes = 64 * 1024;
// A progressive picture is held as coefficients, two bytes for each sample: the same bound as
// four bytes for each of the largest picture's pixels, and no more.
constexpr long largestDecodeBytes = static_cast<long>(maximumPicturePixels * 4);
// Each scan of a progressive picture passes over all of it: a small file of many scans would
// otherwise keep a core busy for minutes.
constexpr int mostScans = 256;

// libjpeg reports errors by a long jump back into the function that set it up: every function
// below that calls into it sets its own jump point and holds nothing that needs destroying.
class JpegDecoder final : public RowDecoder {
  public:
    explicit JpegDecoder(PictureSource& source) : source_(source) {
        // errors_.manager is the first member of ErrorManager, so decoderOf can turn the library's
        // err pointer back into the ErrorManager and reach this decoder.
        decompress_.err = jpeg_std_error(&errors_.manager);
        errors_.manager.error_exit = onError;
        errors_.manager.emit_message = onMessage;
        errors_.decoder = this;
        // Nothing needs setting up or closing: every read goes through source_ at offset_.
        input_.init_source = [](j_decompress_ptr) {};
        input_.fill_input_buffer = onFill;
        input_.skip_input_data = onSkip;
        input_.resync_to_restart = jpeg_resync_to_restart;
        input_.term_source = [](j_decompress_ptr) {};
        progress_.progress_monitor = onProgress;
    }
    ~JpegDecoder() override {
        // created_ is set only once jpeg_create_decompress has run, so a decoder whose header was
        // never read does not destroy an uncreated object.
        if (created_) {
            jpeg_destroy_decompress(&decompress_);
        }
    }
    // The library holds pointers into this object (errors_, input_, progress_), and errors_ points
    // back to it. A copy would still point at the original.
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    bool open(const std::function<WantedRows(Size)>& wanted) {
        if (!readHeader()) {
            return false;
        }
        declared = {static_cast<std::int32_t>(decompress_.image_width),
                    static_cast<std::int32_t>(decompress_.image_height)};
        error = pictureSizeRefusal(decompress_.image_width, decompress_.image_height);
        if (!error.empty()) {
            return false;
        }
        const WantedRows rows = wanted(declared);
        // The library scales by eighths while it decodes: the smallest that still covers the
        // place the picture goes saves most of the work and memory.
        unsigned eighths = 8;
        // For 4000 x 3000 wanted at 900 x 700, halves give 2000 x 1500 and then 1000 x 750. 500 x
        // 375 would be too small, so decoding runs at 2 eighths.
        while (eighths > 1 && (scaled(declared.width, eighths / 2) >= rows.width &&
                               scaled(declared.height, eighths / 2) >= rows.height)) {
            eighths /= 2;
        }
        if (!start(eighths)) {
            return false;
        }
        // The library reports the output size after scaling, and the rows are laid out by it.
        width = static_cast<std::int32_t>(decompress_.output_width);
        height = static_cast<std::int32_t>(decompress_.output_height);
        strideBytes = static_cast<std::size_t>(width) * 4;
        return true;
    }

    bool readRows(std::byte* into, std::int32_t count) override {
        if (!readScanlines(into, count)) {
            return false;
        }
        // CMYK rows come out four bytes a pixel, the same stride, and are turned into BGRX in
        // place.
        if (cmyk_) {
            for (std::int32_t row = 0; row < count; ++row) {
                toBgrx(into + static_cast<std::size_t>(row) * strideBytes);
            }
        }
        return true;
    }

  private:
    struct ErrorManager {
        jpeg_error_mgr manager{};
        JpegDecoder* decoder = nullptr;
    };

    static JpegDecoder& decoderOf(j_common_ptr common) {
        return *reinterpret_cast<ErrorManager*>(common->err)->decoder;
    }
    static void onError(j_common_ptr common) {
        JpegDecoder& decoder = decoderOf(common);
        std::array<char, JMSG_LENGTH_MAX> text{};
        common->err->format_message(common, text.data());
        // Only the first message is kept, so a reason onProgress already set is not overwritten.
        if (decoder.error.empty()) {
            decoder.error = text.data();
        }
        // Returns through setjmp in whichever function set jump_ last, and that function then
        // returns false.
        std::longjmp(decoder.jump_, 1);
    }
    // Warnings are kept, never printed: damaged data may give one for every block.
    static void onMessage(j_common_ptr common, int level) {
        JpegDecoder& decoder = decoderOf(common);
        // A negative level is a warning, and only the first warning is kept.
        if (level < 0 && decoder.warning.empty()) {
            std::array<char, JMSG_LENGTH_MAX> text{};
            common->err->format_message(common, text.data());
            decoder.warning = text.data();
        }
    }
    // The end of the data is an error, never a short read for the library to try again.
    static boolean onFill(j_decompress_ptr decompress) {
        JpegDecoder& decoder = decoderOf(reinterpret_cast<j_common_ptr>(decompress));
        const std::size_t got =
            decoder.source_.read(decoder.offset_, decoder.block_.size(), decoder.block_.data());
        if (got == 0) {
            // ERREXIT ends in onError's long jump, so this function never returns after it.
            ERREXIT(decompress, JERR_INPUT_EOF);
        }
        decoder.offset_ += got;
        decompress->src->next_input_byte = decoder.block_.data();
        decompress->src->bytes_in_buffer = got;
        return TRUE;
    }
    static void onSkip(j_decompress_ptr decompress, long count) {
        if (count <= 0) {
            return;
        }
        auto& input = *decompress->src;
        const auto skipped = static_cast<std::size_t>(count);
        if (skipped <= input.bytes_in_buffer) {
            input.next_input_byte += skipped;
            input.bytes_in_buffer -= skipped;
            return;
        }
        JpegDecoder& decoder = decoderOf(reinterpret_cast<j_common_ptr>(decompress));
        // When the skip runs past the buffer, offset_ moves on by the rest. For example, 100
        // buffered bytes and a skip of 300 move offset_ forward 200, and the next fill reads from
        // there.
        decoder.offset_ += skipped - input.bytes_in_buffer;
        input.bytes_in_buffer = 0;
    }
    static void onProgress(j_common_ptr common) {
        auto* decompress = reinterpret_cast<j_decompress_ptr>(common);
        // input_scan_number counts the scans begun. Past mostScans, ERREXIT ends decoding, and the
        // error set here is the one kept.
        if (decompress->is_decompressor && decompress->input_scan_number > mostScans) {
            decoderOf(common).error = "more than " + std::to_string(mostScans) + " scans";
            ERREXIT(common, JERR_NOT_COMPILED);
        }
    }

    static std::int32_t scaled(std::int32_t size, unsigned eighths) {
        // Rounds up, as the library sizes its output: 1001 pixels at 1 eighth give (1001 + 7) / 8
        // = 126.
        return static_cast<std::int32_t>((static_cast<unsigned>(size) * eighths + 7) / 8);
    }

    bool readHeader() {
        if (setjmp(jump_) != 0) {
            return false;
        }
        jpeg_create_decompress(&decompress_);
        created_ = true;
        decompress_.mem->max_memory_to_use = largestDecodeBytes;
        decompress_.src = &input_;
        decompress_.progress = &progress_;
        // TRUE makes a file with no image an error instead of a return the caller must check.
        jpeg_read_header(&decompress_, TRUE);
        return true;
    }

    bool start(unsigned eighths) {
        if (setjmp(jump_) != 0) {
            return false;
        }
        decompress_.scale_num = eighths;
        decompress_.scale_denom = 8;
        cmyk_ =
            decompress_.jpeg_color_space == JCS_CMYK || decompress_.jpeg_color_space == JCS_YCCK;
        // An Adobe marker means the inks are stored inverted, and toBgrx reads them as such.
        inverted_ = decompress_.saw_Adobe_marker != 0;
        // Other colour spaces are decoded straight to B, G, R, X bytes, which form 0x..RRGGBB
        // little-endian words.
        decompress_.out_color_space = cmyk_ ? JCS_CMYK : JCS_EXT_BGRX;
        jpeg_start_decompress(&decompress_);
        return true;
    }

    bool readScanlines(std::byte* into, std::int32_t count) {
        if (setjmp(jump_) != 0) {
            return false;
        }
        for (std::int32_t row = 0; row < count;) {
            JSAMPROW line =
                reinterpret_cast<JSAMPROW>(into + static_cast<std::size_t>(row) * strideBytes);
            // Rows are counted by what the library says it wrote. onFill never returns short, so
            // each call fills one row.
            row += static_cast<std::int32_t>(jpeg_read_scanlines(&decompress_, &line, 1));
        }
        return true;
    }

    // Ink to light; Adobe's files store the inks inverted.
    void toBgrx(std::byte* row) const {
        auto* pixel = reinterpret_cast<std::uint8_t*>(row);
        for (std::int32_t x = 0; x < width; ++x, pixel += 4) {
            unsigned cyan = pixel[0], magenta = pixel[1], yellow = pixel[2], black = pixel[3];
            if (!inverted_) {
                cyan = 255 - cyan;
                magenta = 255 - magenta;
                yellow = 255 - yellow;
                black = 255 - black;
            }
            // Light is each ink inverted, scaled by the inverted black. Cyan ink 255 with no black
            // gives red 0 and blue (255 - 0) x 255 / 255 = 255, written in B, G, R order.
            pixel[0] = static_cast<std::uint8_t>(yellow * black / 255);
            pixel[1] = static_cast<std::uint8_t>(magenta * black / 255);
            pixel[2] = static_cast<std::uint8_t>(cyan * black / 255);
            pixel[3] = 0xFF;
        }
    }

    PictureSource& source_;
    jpeg_decompress_struct decompress_{};
    ErrorManager errors_;
    jpeg_source_mgr input_{};
    jpeg_progress_mgr progress_{};
    std::jmp_buf jump_{};
    std::array<JOCTET, inputBlockBytes> block_{};
    // The file offset of the next block that onFill reads. onSkip moves it on when a skip passes
    // the buffered bytes.
    std::uint64_t offset_ = 0;
    bool created_ = false;
    bool cmyk_ = false;
    bool inverted_ = false;
};

} // namespace

std::unique_ptr<RowDecoder> openJpegDecoder(PictureSource& source,
                                            const std::function<WantedRows(Size)>& wanted,
                                            std::string& error) {
    auto decoder = std::make_unique<JpegDecoder>(source);
    if (!decoder->open(wanted)) {
        error = decoder->error;
        return nullptr;
    }
    return decoder;
}

} // namespace marquelle::platform
