// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QValidator>

#include <cstddef>
#include <string>
#include <string_view>

class QLineEdit;

namespace marquelle::editor {

// The UTF-8 text of a field for a record of `capacity` bytes: up to its first control
// character (a record is one line of its file), and whole characters only, so that a cut never
// leaves half a character behind.
std::string fieldText(const QString& text, std::size_t capacity);

inline QString fromField(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Keeps a field to what its record can hold, as it is typed or pasted: a pasted text up to its
// first line break (or other control character), and no more UTF-8 bytes than `capacity`; an
// edit that would go beyond is refused whole, so what is shown is what is kept.
class RecordFieldValidator final : public QValidator {
    Q_OBJECT

  public:
    RecordFieldValidator(std::size_t capacity, QObject* parent);
    State validate(QString& text, int& position) const override;

  private:
    std::size_t mCapacity;
};

void limitToRecord(QLineEdit* field, std::size_t capacity);

} // namespace marquelle::editor
