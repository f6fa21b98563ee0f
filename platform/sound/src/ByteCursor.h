// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace marquelle::platform {

// Reads numbers from a byte range without ever stepping outside it: a read past the end
// answers nothing and leaves the cursor at the end, so damaged files end a parse quietly.
class ByteCursor {
  public:
    explicit ByteCursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    [[nodiscard]] std::size_t position() const { return position_; }
    [[nodiscard]] std::size_t remaining() const { return bytes_.size() - position_; }
    [[nodiscard]] bool atEnd() const { return position_ >= bytes_.size(); }

    std::optional<std::uint8_t> peekByte() const {
        if (atEnd()) {
            return std::nullopt;
        }
        return bytes_[position_];
    }

    std::optional<std::uint8_t> byte() {
        auto value = peekByte();
        if (value) {
            ++position_;
        }
        return value;
    }

    std::optional<std::uint32_t> bigEndian(int byteCount) {
        if (remaining() < static_cast<std::size_t>(byteCount)) {
            position_ = bytes_.size();
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (int index = 0; index < byteCount; ++index) {
            value = (value << 8) | bytes_[position_++];
        }
        return value;
    }

    bool matches(std::string_view tag) {
        if (remaining() < tag.size()) {
            return false;
        }
        for (std::size_t index = 0; index < tag.size(); ++index) {
            if (bytes_[position_ + index] != static_cast<std::uint8_t>(tag[index])) {
                return false;
            }
        }
        position_ += tag.size();
        return true;
    }

    // A MIDI variable-length quantity: at most four bytes of seven bits each.
    std::optional<std::uint32_t> variableLength() {
        std::uint32_t value = 0;
        for (int count = 0; count < 4; ++count) {
            auto next = byte();
            if (!next) {
                return std::nullopt;
            }
            value = (value << 7) | (*next & 0x7Fu);
            if ((*next & 0x80u) == 0) {
                return value;
            }
        }
        return std::nullopt;
    }

    // Skips `count` bytes; false (at the end) when fewer remain.
    bool skip(std::uint64_t count) {
        if (remaining() < count) {
            position_ = bytes_.size();
            return false;
        }
        position_ += static_cast<std::size_t>(count);
        return true;
    }

    std::span<const std::uint8_t> take(std::uint64_t count) {
        std::size_t available = count < remaining() ? static_cast<std::size_t>(count) : remaining();
        auto part = bytes_.subspan(position_, available);
        position_ += available;
        return part;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

} // namespace marquelle::platform
