// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureDecoders.h"

#include "marquelle/platform/Bitmap.h"

#include <array>
#include <new>
#include <vector>

namespace marquelle::platform {
namespace {

constexpr int lzwLargestCodeBits = 12;
// LZW codes grow to at most 12 bits, which gives a table of 4096 codes.
constexpr int lzwCodeCount = 1 << lzwLargestCodeBits;

// The file's bytes in order, a block at a time; past the end every byte is 0 and `ended` set.
class ByteStream {
  public:
    explicit ByteStream(PictureSource& source) : source_(source) {}

    // Refills block_ from the source at offset_ whenever it is used up. A read of 0 bytes marks
    // the end.
    std::uint8_t next() {
        if (at_ == filled_) {
            filled_ = source_.read(offset_, block_.size(), block_.data());
            offset_ += filled_;
            at_ = 0;
            if (filled_ == 0) {
                ended = true;
                return 0;
            }
        }
        return block_[at_++];
    }
    // GIF stores 16-bit fields low byte first.
    std::uint32_t next16() {
        const std::uint32_t low = next();
        return low | std::uint32_t{next()} << 8;
    }
    void skip(std::size_t count) {
        for (; count > 0 && !ended; --count) {
            next();
        }
    }
    // Skips data sub-blocks up to the empty one that ends them.
    void skipSubBlocks() {
        // Stops at the zero-length block or at the end of the data, so damaged lengths cannot loop
        // forever.
        for (std::uint8_t length = next(); length != 0 && !ended; length = next()) {
            skip(length);
        }
    }

    bool ended = false;

  private:
    PictureSource& source_;
    std::array<std::uint8_t, 16 * 1024> block_{};
    std::size_t at_ = 0;
    std::size_t filled_ = 0;
    std::uint64_t offset_ = 0;
};

// The first frame of a GIF file, at its own size: the frame's colour indices are decoded as
// they come and each row is looked up in its colour table; an interlaced frame, whose rows come
// in four passes, is held as indices (a byte a pixel) until it is whole.
class GifDecoder final : public RowDecoder {
  public:
    explicit GifDecoder(PictureSource& source) : bytes_(source) {}

    bool open() {
        // readHeaders sets its own message only for some refusals. Any other failure is put down
        // to data that ended early or to damage, depending on ended.
        if (!readHeaders()) {
            if (error.empty()) {
                error = bytes_.ended ? "the picture's data ends early" : "damaged GIF headers";
            }
            return false;
        }
        width = declared.width;
        height = declared.height;
        // Alpha is carried only when a graphic control extension named a transparent index.
        format = transparentIndex_ >= 0 ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8;
        bitCount = transparentIndex_ >= 0 ? 32 : 24;
        strideBytes = static_cast<std::size_t>(width) * 4;
        try {
            // A plain frame is decoded one row per readRows step. An interlaced one must be whole
            // before its first row can be handed out, so its indices take width x height bytes.
            indices_.resize(static_cast<std::size_t>(width) *
                            static_cast<std::size_t>(interlaced_ ? height : 1));
        } catch (const std::bad_alloc&) {
            error = "not enough memory for the picture";
            return false;
        }
        return true;
    }

    bool readRows(std::byte* into, std::int32_t count) override {
        for (std::int32_t row = 0; row < count; ++row, ++nextRow_) {
            const std::uint8_t* indices = indices_.data();
            if (interlaced_) {
                // The whole interlaced frame is decoded when the first row is asked for. Later
                // rows are then only looked up.
                if (nextRow_ == 0 && !decodeIndices(indices_.data(), indices_.size())) {
                    return false;
                }
                indices += static_cast<std::size_t>(storedRow(nextRow_)) * width;
            } else if (!decodeIndices(indices_.data(), indices_.size())) {
                return false;
            }
            auto* pixels = reinterpret_cast<std::uint32_t*>(into + row * strideBytes);
            for (std::int32_t x = 0; x < width; ++x) {
                // colours_ has 256 entries, so any byte index lands inside it.
                pixels[x] = colours_[indices[x]];
            }
        }
        return true;
    }

  private:
    bool readColourTable(std::uint32_t flags) {
        // A table of 2 << n entries holds 2 to 256 colours, 3 bytes each.
        const std::size_t entries = std::size_t{2} << (flags & 7u);
        // Entries the table does not cover stay opaque black, so out-of-table indices still give a
        // colour.
        colours_.fill(0xFF000000u);
        for (std::size_t index = 0; index < entries; ++index) {
            const std::uint32_t red = bytes_.next();
            const std::uint32_t green = bytes_.next();
            colours_[index] = 0xFF000000u | red << 16 | green << 8 | bytes_.next();
        }
        // One ended check after the loop is enough, because past the end every byte reads as 0.
        return !bytes_.ended;
    }

    bool readHeaders() {
        std::array<std::uint8_t, 6> signature{};
        for (std::uint8_t& byte : signature) {
            byte = bytes_.next();
        }
        if (signature[0] != 'G' || signature[1] != 'I' || signature[2] != 'F') {
            return false;
        }
        bytes_.skip(4); // the logical screen: only the first frame is shown, at its own size
        const std::uint32_t screenFlags = bytes_.next();
        bytes_.skip(2); // background, aspect
        std::array<std::uint32_t, 256> globalColours{};
        // Without a global table, a frame with no local one gets opaque black everywhere.
        globalColours.fill(0xFF000000u);
        if ((screenFlags & 0x80u) != 0) {
            if (!readColourTable(screenFlags)) {
                return false;
            }
            globalColours = colours_;
        }
        for (;;) {
            const std::uint8_t block = bytes_.next();
            // 0x3B is the trailer. Reaching it, or the end of data, before any image separator
            // means the file holds no picture.
            if (bytes_.ended || block == 0x3B) {
                error = "a GIF file without a picture";
                return false;
            }
            if (block == 0x21) {
                readExtension();
                continue;
            }
            // Any block other than an extension (0x21) or an image separator (0x2C) is damage.
            // open then gives the general message.
            if (block != 0x2C) {
                return false;
            }
            return readFrameHeader(globalColours);
        }
    }

    // Only the graphic control extension matters: it names the transparent colour.
    void readExtension() {
        const std::uint8_t label = bytes_.next();
        // 0xF9 is the graphic control extension. Its block holds flags, a 2-byte delay and the
        // transparent index.
        if (label == 0xF9) {
            const std::uint8_t length = bytes_.next();
            if (length >= 4) {
                const std::uint8_t flags = bytes_.next();
                bytes_.skip(2); // delay
                const std::uint8_t transparent = bytes_.next();
                // A later control extension replaces an earlier one, and one with the flag clear
                // turns transparency off.
                transparentIndex_ = (flags & 1u) != 0 ? transparent : -1;
                bytes_.skip(length - 4u);
            } else {
                bytes_.skip(length);
            }
        }
        // For a control extension this reads the rest of its sub-blocks. For any other extension
        // it skips all of them, starting with the first length.
        bytes_.skipSubBlocks();
    }

    bool readFrameHeader(const std::array<std::uint32_t, 256>& globalColours) {
        bytes_.skip(4); // left, top
        const std::uint32_t frameWidth = bytes_.next16();
        const std::uint32_t frameHeight = bytes_.next16();
        const std::uint32_t flags = bytes_.next();
        declared = {static_cast<std::int32_t>(frameWidth), static_cast<std::int32_t>(frameHeight)};
        if (bytes_.ended) {
            return false;
        }
        // A non-empty refusal from pictureSizeRefusal ends opening before any memory is sized from
        // these numbers.
        error = pictureSizeRefusal(frameWidth, frameHeight);
        if (!error.empty()) {
            return false;
        }
        interlaced_ = (flags & 0x40u) != 0;
        if ((flags & 0x80u) != 0) {
            if (!readColourTable(flags)) {
                return false;
            }
        } else {
            // The frame uses its local table when it has one, and the global one otherwise.
            colours_ = globalColours;
        }
        if (transparentIndex_ >= 0) {
            // Only the transparent colour loses its alpha, so the a8r8g8b8 format chosen in open
            // shows it as clear.
            colours_[static_cast<std::size_t>(transparentIndex_)] &= 0x00FFFFFFu;
        }
        minimumCodeBits_ = bytes_.next();
        // The minimum code size must be 2 to 8 bits. A larger one would give literal codes beyond
        // the 256-entry colour table.
        if (minimumCodeBits_ < 2 || minimumCodeBits_ > 8) {
            error = "damaged GIF data";
            return false;
        }
        resetCodes();
        return !bytes_.ended;
    }

    void resetCodes() {
        codeBits_ = minimumCodeBits_ + 1;
        // With 8 bits, codes 0 to 255 are literals, 256 clears, 257 ends, and the table grows from
        // 258 at 9 bits.
        nextCode_ = (1 << minimumCodeBits_) + 2;
        previous_ = -1;
    }

    // The next code of the frame's data, read across its sub-blocks; -1 when they end.
    int nextCode() {
        // Codes are packed least significant bit first across sub-blocks. blockLeft_ counts the
        // bytes left in the current sub-block.
        while (bitCount_ < codeBits_) {
            if (blockLeft_ == 0) {
                // Once the terminating zero block has been read, no further byte is taken from the
                // stream.
                blockLeft_ = dataEnded_ ? 0 : bytes_.next();
                if (blockLeft_ == 0 || bytes_.ended) {
                    dataEnded_ = true;
                    return -1;
                }
            }
            bits_ |= std::uint32_t{bytes_.next()} << bitCount_;
            bitCount_ += 8;
            --blockLeft_;
        }
        // With codeBits_ 9 the mask is 0x1FF.
        const int code = static_cast<int>(bits_ & ((1u << codeBits_) - 1));
        bits_ >>= codeBits_;
        bitCount_ -= codeBits_;
        return code;
    }

    // Fills `count` colour indices from the frame's compressed data.
    bool decodeIndices(std::uint8_t* out, std::size_t count) {
        const int clear = 1 << minimumCodeBits_;
        const int end = clear + 1;
        std::size_t done = 0;
        while (done < count) {
            // pending_ holds the rest of the last code's string in reverse, so popping gives it in
            // order. Whatever is left is carried over to the next row.
            if (!pending_.empty()) {
                out[done++] = pending_.back();
                pending_.pop_back();
                continue;
            }
            const int code = nextCode();
            // An end code before every wanted index is filled counts as data that ended early.
            if (code < 0 || code == end) {
                error = "the picture's data ends early";
                return false;
            }
            if (code == clear) {
                resetCodes();
                continue;
            }
            // A code may be at most the next free one. It may equal the next free code only after
            // an earlier code, and it must fit the 4096-entry table.
            if (code > nextCode_ || (code == nextCode_ && previous_ < 0) || code >= lzwCodeCount) {
                error = "damaged GIF data";
                return false;
            }
            // The string of a code is pushed last character first.
            int walk = code;
            // A code not yet in the table stands for the previous string plus that string's first
            // index. Being last, that index is pushed first.
            if (code == nextCode_) {
                pending_.push_back(first_);
                walk = previous_;
            }
            // Follows the prefix chain back to a literal, pushing one suffix for each step.
            while (walk >= clear) {
                pending_.push_back(suffix_[static_cast<std::size_t>(walk)]);
                walk = prefix_[static_cast<std::size_t>(walk)];
            }
            pending_.push_back(static_cast<std::uint8_t>(walk));
            first_ = static_cast<std::uint8_t>(walk);
            // The new entry is the previous string plus this string's first index. At 4096 entries
            // the table stops growing until a clear code.
            if (previous_ >= 0 && nextCode_ < lzwCodeCount) {
                prefix_[static_cast<std::size_t>(nextCode_)] =
                    static_cast<std::uint16_t>(previous_);
                suffix_[static_cast<std::size_t>(nextCode_)] = first_;
                ++nextCode_;
                // The code width grows once the next free code needs another bit, for example at
                // 512 with 9 bits. It never grows past 12.
                if (nextCode_ == (1 << codeBits_) && codeBits_ < lzwLargestCodeBits) {
                    ++codeBits_;
                }
            }
            previous_ = code;
        }
        return true;
    }

    // Where the n-th row to come lies in an interlaced frame: every eighth row from 0, every
    // eighth from 4, every fourth from 2, every second from 1.
    std::int32_t storedRow(std::int32_t row) const {
        // Rows are handed out top-down; the indices were stored in the order they came.
        std::int32_t passStart = 0;
        constexpr std::array<std::array<std::int32_t, 2>, 4> passes{
            {{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
        for (const auto& [first, step] : passes) {
            // The row >= first test is needed because C++ gives (0 - 4) % 8 == 0, which would put
            // row 0 in the second pass.
            if ((row - first) % step == 0 && row >= first) {
                return passStart + (row - first) / step;
            }
            // Adds the row count of the pass just passed. With height 10 the passes hold 2, 1, 2
            // and 5 rows, so row 6 is stored at 2 + 1 + (6 - 2) / 4 = 4.
            passStart += first < height ? (height - first + step - 1) / step : 0;
        }
        // The four passes cover every row from 0 up, so only a negative row gets here.
        return 0;
    }

    ByteStream bytes_;
    std::array<std::uint32_t, 256> colours_{};
    // -1 means no transparent colour, and otherwise it holds an index from 0 to 255.
    int transparentIndex_ = -1;
    bool interlaced_ = false;
    int minimumCodeBits_ = 0;
    int codeBits_ = 0;
    int nextCode_ = 0;
    // -1 right after a clear code, so the first code after it adds no table entry.
    int previous_ = -1;
    std::uint8_t first_ = 0;
    std::array<std::uint16_t, lzwCodeCount> prefix_{};
    std::array<std::uint8_t, lzwCodeCount> suffix_{};
    std::vector<std::uint8_t> pending_;
    std::uint32_t bits_ = 0;
    // bits_ holds bitCount_ bits that have been read but not yet used for a code.
    int bitCount_ = 0;
    std::uint8_t blockLeft_ = 0;
    bool dataEnded_ = false;
    std::vector<std::uint8_t> indices_; // one row, or the whole interlaced frame
    std::int32_t nextRow_ = 0;
};

} // namespace

std::unique_ptr<RowDecoder> openGifDecoder(PictureSource& source, std::string& error) {
    auto decoder = std::make_unique<GifDecoder>(source);
    // On failure the decoder is dropped, and only its message is passed to the caller.
    if (!decoder->open()) {
        error = decoder->error;
        return nullptr;
    }
    return decoder;
}

} // namespace marquelle::platform
