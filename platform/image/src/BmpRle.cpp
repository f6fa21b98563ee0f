// SPDX-License-Identifier: GPL-3.0-or-later
#include "BmpRle.h"

#include <algorithm>

namespace marquelle::platform::bmp {

namespace {

// The second byte of a command whose count is 0. Values from 3 up mean an absolute run of that
// many pixels instead.
enum Escape : std::uint8_t {
    EndOfLine = 0,
    EndOfBitmap = 1,
    Delta = 2,
};

// Walks the commands of the data. Positions count rows in file order from the first row.
class RleDecoder {
  public:
    // size_ counts the bytes from pixelOffset to the file's end. The layout must not put
    // pixelOffset past the file's end.
    RleDecoder(std::span<const std::byte> file, const BmpLayout& layout, std::uint32_t* pixels)
        : data_(reinterpret_cast<const std::uint8_t*>(file.data()) + layout.pixelOffset),
          size_(file.size() - layout.pixelOffset), layout_(layout), pixels_(pixels),
          width_(static_cast<std::size_t>(layout.width)),
          height_(static_cast<std::size_t>(layout.height)),
          nibbles_(layout.compression == BmpCompression::Rle4) {}

    std::string run() {
        while (true) {
            // Data that ends without its end mark is accepted only once end-of-line commands have
            // moved past every row.
            if (at_ + 2 > size_) {
                return y_ >= height_ ? std::string() : "RLE data ends before its end mark";
            }
            const std::uint8_t count = data_[at_];
            const std::uint8_t value = data_[at_ + 1];
            at_ += 2;
            std::string error;
            if (count != 0) {
                error = encodedRun(count, value);
            } else if (value == EndOfBitmap) {
                return {};
            } else if (value == EndOfLine) {
                error = endOfLine();
            } else if (value == Delta) {
                error = delta();
            } else {
                error = absoluteRun(value);
            }
            if (!error.empty()) {
                return error;
            }
        }
    }

  private:
    std::string checkRoom(std::size_t count) const {
        if (y_ >= height_) {
            return "RLE data runs past the last row";
        }
        // x_ never passes width_, because every step that moves it checks first, so this
        // subtraction cannot wrap. A run that exactly fills the row is allowed.
        if (count > width_ - x_) {
            return "RLE data runs past the end of a row";
        }
        return {};
    }

    std::uint32_t* rowPixels() const {
        const std::size_t outputRow = layout_.topDown ? y_ : height_ - 1 - y_;
        return pixels_ + outputRow * width_;
    }

    std::string encodedRun(std::size_t count, std::uint8_t value) {
        if (std::string error = checkRoom(count); !error.empty()) {
            return error;
        }
        std::uint32_t* target = rowPixels() + x_;
        if (nibbles_) {
            // In RLE4 an encoded run alternates the byte's two nibbles: count 5 with value 0x12
            // gives indices 1, 2, 1, 2, 1.
            const std::uint32_t colours[2] = {layout_.palette[value >> 4],
                                              layout_.palette[value & 0x0F]};
            for (std::size_t i = 0; i < count; ++i) {
                target[i] = colours[i & 1];
            }
        } else {
            const std::uint32_t colour = layout_.palette[value];
            for (std::size_t i = 0; i < count; ++i) {
                target[i] = colour;
            }
        }
        x_ += count;
        return {};
    }

    std::string absoluteRun(std::size_t count) {
        // In RLE4 five pixels need 3 bytes. Both kinds of run are then padded to a whole word, so
        // 3 bytes skip 4.
        const std::size_t bytes = nibbles_ ? (count + 1) / 2 : count;
        if (bytes > size_ - at_) {
            return "RLE data ends inside an absolute run";
        }
        if (std::string error = checkRoom(count); !error.empty()) {
            return error;
        }
        const std::uint8_t* source = data_ + at_;
        std::uint32_t* target = rowPixels() + x_;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint8_t index =
                nibbles_ ? (i & 1 ? source[i / 2] & 0x0F : source[i / 2] >> 4) : source[i];
            target[i] = layout_.palette[index];
        }
        x_ += count;
        // Absolute runs are padded to a whole number of 16-bit words.
        at_ = std::min(size_, at_ + bytes + (bytes & 1));
        return {};
    }

    std::string endOfLine() {
        if (y_ >= height_) {
            return "RLE data runs past the last row";
        }
        x_ = 0;
        // y_ may reach height_ here, so an end-of-line after the last row is accepted. Any later
        // pixels are refused by checkRoom.
        ++y_;
        return {};
    }

    std::string delta() {
        if (at_ + 2 > size_) {
            return "RLE data ends inside a delta";
        }
        const std::size_t right = data_[at_];
        const std::size_t up = data_[at_ + 1];
        at_ += 2;
        // Both offsets are unsigned bytes. "up" adds rows in file order, so in a bottom-up file it
        // moves up the picture. Landing exactly on the edge is allowed.
        if (right > width_ - x_ || up > height_ - y_) {
            return "RLE delta moves past the edge of the image";
        }
        x_ += right;
        y_ += up;
        return {};
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    const BmpLayout& layout_;
    std::uint32_t* pixels_;
    std::size_t width_;
    std::size_t height_;
    // RLE4 packs two colour indices into each byte, and RLE8 one.
    bool nibbles_;
    std::size_t x_ = 0;
    // x_ is the column within the row, and y_ is the row counted in file order.
    std::size_t y_ = 0;
};

} // namespace

std::string decodeRlePixels(std::span<const std::byte> file, const BmpLayout& layout,
                            std::uint32_t* pixels) {
    return RleDecoder(file, layout, pixels).run();
}

} // namespace marquelle::platform::bmp
