// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace marquelle {

// Reads a presentation or defaults text the way the formatted C reads of the file format do:
// a numeric scan skips white space (line ends included), stops at its first failed conversion
// and leaves the offending character for the next scan; a character scan takes exactly one
// character; a text line is taken up to its line end. CR LF reads as a single LF.
class TextScanner {
  public:
    explicit TextScanner(std::string_view text) : text_(text) {}

    // Converts up to values.size() decimal numbers, each after optional white space, and then,
    // when `trailingCharacter` is set and every number converted, consumes one character.
    // Returns how many numbers converted; the rest of `values` is untouched. A number beyond
    // 64 bits saturates.
    std::size_t scanNumbers(std::span<std::int64_t> values, bool trailingCharacter);

    // The characters up to the next line end (which is consumed), CRs left out, at most
    // the field's capacity of them kept and the rest of the line dropped. False, with `field`
    // untouched, at the end of the text.
    template <typename Field> bool readLine(Field& field) {
        char line[Field::capacity];
        std::size_t length = 0;
        if (!readLineInto(line, Field::capacity, length)) {
            return false;
        }
        field.assign(std::string_view(line, length));
        return true;
    }

    [[nodiscard]] bool atEnd() const { return position_ >= text_.size(); }

  private:
    static constexpr int endOfText = -1;

    int peek() const;
    int get();
    void skipWhiteSpace();
    bool scanNumber(std::int64_t& value);
    bool readLineInto(char* line, std::size_t capacity, std::size_t& length);

    std::string_view text_;
    std::size_t position_ = 0;
};

} // namespace marquelle
