// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace marquelle {

// A NUL-terminated text field of fixed capacity, as the files and dialogs size them.
// Assigning longer text keeps its first Capacity characters; nothing is ever written
// beyond the field.
template <std::size_t Capacity> class FixedString {
  public:
    static constexpr std::size_t capacity = Capacity;

    FixedString() = default;
    FixedString(std::string_view text) { assign(text); }

    void assign(std::string_view text) {
        const std::size_t length = std::min(text.size(), Capacity);
        std::memcpy(characters_, text.data(), length);
        characters_[length] = '\0';
    }
    FixedString& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    void clear() { characters_[0] = '\0'; }

    [[nodiscard]] std::string_view view() const { return {characters_, std::strlen(characters_)}; }
    [[nodiscard]] std::string str() const { return std::string(view()); }
    [[nodiscard]] const char* c_str() const { return characters_; }
    [[nodiscard]] bool empty() const { return characters_[0] == '\0'; }
    [[nodiscard]] std::size_t size() const { return std::strlen(characters_); }

    friend bool operator==(const FixedString& a, const FixedString& b) {
        return a.view() == b.view();
    }
    friend bool operator==(const FixedString& a, std::string_view b) { return a.view() == b; }

  private:
    char characters_[Capacity + 1] = {};
};

using PathString = FixedString<256>;
using DescriptionString = FixedString<80>;

} // namespace marquelle
