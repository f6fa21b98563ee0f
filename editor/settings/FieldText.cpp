// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldText.h"

#include <QLineEdit>

#include <algorithm>

namespace marquelle::editor {
namespace {

bool isLineBreakOrControl(QChar character) {
    const QChar::Category category = character.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

qsizetype firstControl(const QString& text) {
    const auto found = std::find_if(text.cbegin(), text.cend(), isLineBreakOrControl);
    return found == text.cend() ? -1 : found - text.cbegin();
}

} // namespace

std::string fieldText(const QString& text, std::size_t capacity) {
    const qsizetype control = firstControl(text);
    const QByteArray bytes = (control < 0 ? text : text.left(control)).toUtf8();
    std::size_t length = std::min(static_cast<std::size_t>(bytes.size()), capacity);
    if (length < static_cast<std::size_t>(bytes.size())) {
        // Back up over continuation bytes to the start of the character that was cut.
        while (length > 0 && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    return std::string(bytes.constData(), length);
}

RecordFieldValidator::RecordFieldValidator(std::size_t capacity, QObject* parent)
    : QValidator(parent), mCapacity(capacity) {}

// The cursor stands at the end of what was just typed or pasted: a control character before it
// ends the insertion there and the text after the cursor stays; one after it (text set by the
// program) ends the field.
QValidator::State RecordFieldValidator::validate(QString& text, int& position) const {
    for (qsizetype control = firstControl(text); control >= 0; control = firstControl(text)) {
        if (control < position) {
            text.remove(control, position - control);
            position = static_cast<int>(control);
        } else {
            text.truncate(control);
        }
    }
    if (static_cast<std::size_t>(text.toUtf8().size()) > mCapacity) {
        return Invalid;
    }
    return Acceptable;
}

void limitToRecord(QLineEdit* field, std::size_t capacity) {
    field->setValidator(new RecordFieldValidator(capacity, field));
}

} // namespace marquelle::editor
