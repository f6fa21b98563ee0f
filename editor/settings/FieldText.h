// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace marquelle::editor {

// The UTF-8 text of a field for a record of `capacity` bytes: whole characters only, so that a
// cut never leaves half a character behind.
std::string fieldText(const QString& text, std::size_t capacity);

inline QString fromField(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace marquelle::editor
