// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldText.h"

#include <algorithm>

namespace marquelle::editor {

std::string fieldText(const QString& text, std::size_t capacity) {
    const QByteArray bytes = text.toUtf8();
    std::size_t length = std::min(static_cast<std::size_t>(bytes.size()), capacity);
    if (length < static_cast<std::size_t>(bytes.size())) {
        // Back up over continuation bytes to the start of the character that was cut.
        while (length > 0 && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    return std::string(bytes.constData(), length);
}

} // namespace marquelle::editor
