// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextScanner.h"

#include <limits>

namespace marquelle {

namespace {

bool isWhiteSpace(int character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\v' ||
           character == '\f' || character == '\r';
}

bool isDigit(int character) {
    return character >= '0' && character <= '9';
}

} // namespace

int TextScanner::peek() const {
    if (atEnd()) {
        return endOfText;
    }
    const char character = text_[position_];
    if (character == '\r' && position_ + 1 < text_.size() && text_[position_ + 1] == '\n') {
        return '\n';
    }
    return static_cast<unsigned char>(character);
}

int TextScanner::get() {
    const int character = peek();
    if (character == endOfText) {
        return endOfText;
    }
    position_ += (character == '\n' && text_[position_] == '\r') ? 2 : 1;
    return character;
}

// White space and digits read the same with or without the CR of a CR LF, so numbers are
// scanned on the raw bytes.
void TextScanner::skipWhiteSpace() {
    while (position_ < text_.size() && isWhiteSpace(static_cast<unsigned char>(text_[position_]))) {
        ++position_;
    }
}

bool TextScanner::scanNumber(std::int64_t& value) {
    skipWhiteSpace();
    const bool negative = peek() == '-';
    if (negative || peek() == '+') {
        ++position_; // a sign without digits is still consumed, as the C reads do
    }
    if (!isDigit(peek())) {
        return false;
    }
    // Accumulate the magnitude towards the limit of the sign, saturating there.
    const std::uint64_t limit = negative
                                    ? std::uint64_t{std::numeric_limits<std::int64_t>::max()} + 1
                                    : std::uint64_t{std::numeric_limits<std::int64_t>::max()};
    std::uint64_t magnitude = 0;
    for (; position_ < text_.size() && isDigit(text_[position_]); ++position_) {
        const auto digit = static_cast<std::uint64_t>(text_[position_] - '0');
        magnitude = (magnitude > (limit - digit) / 10) ? limit : magnitude * 10 + digit;
    }
    value =
        negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

std::size_t TextScanner::scanNumbers(std::span<std::int64_t> values, bool trailingCharacter) {
    std::size_t converted = 0;
    while (converted < values.size() && scanNumber(values[converted])) {
        ++converted;
    }
    if (converted == values.size() && trailingCharacter) {
        get();
    }
    return converted;
}

bool TextScanner::readLineInto(char* line, std::size_t capacity, std::size_t& length) {
    if (atEnd()) {
        return false;
    }
    // The line ends at the first LF; the CR of a CR LF, like any other CR, is left out.
    const std::size_t lineFeed = text_.find('\n', position_);
    const std::size_t lineEnd = lineFeed == std::string_view::npos ? text_.size() : lineFeed;
    length = 0;
    for (; position_ < lineEnd; ++position_) {
        if (text_[position_] != '\r' && length < capacity) {
            line[length++] = text_[position_];
        }
    }
    position_ = lineFeed == std::string_view::npos ? text_.size() : lineFeed + 1;
    return true;
}

} // namespace marquelle
