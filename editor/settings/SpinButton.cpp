// SPDX-License-Identifier: GPL-3.0-or-later
#include "SpinButton.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace marquelle::editor {

SpinButton::SpinButton(QWidget* parent) : QSpinBox(parent) {}

// With a list, values are indexes into it, so three items give the range 0 to 2. An empty list
// gives 0 to -1, which Qt treats as 0 alone, and plain numbers show again.
void SpinButton::setItems(const QStringList& items) {
    mItems = items;
    setRange(0, static_cast<int>(items.size()) - 1);
    // The text of the current item may change although the value does not.
    lineEdit()->setText(textFromValue(value()));
}

void SpinButton::setTypingAllowed(bool allowed) {
    lineEdit()->setReadOnly(!allowed);
}

void SpinButton::stepBy(int steps) {
    QSpinBox::stepBy(steps);
    mStepped = true;
}

QString SpinButton::textFromValue(int value) const {
    if (mItems.isEmpty()) {
        return QSpinBox::textFromValue(value);
    }
    // An index outside the list shows as empty text.
    return value >= 0 && value < mItems.size() ? mItems.at(value) : QString();
}

int SpinButton::valueFromText(const QString& text) const {
    if (mItems.isEmpty()) {
        return QSpinBox::valueFromText(text);
    }
    const auto index = mItems.indexOf(text.trimmed());
    // Text that matches no item leaves the value as it is.
    return index >= 0 ? static_cast<int>(index) : value();
}

// An exact item, after trimming, is accepted, while a case-insensitive prefix of any item, empty
// text included, may still be completed. For example, with "Slow" and "Fast", "sl" is intermediate
// and "x" is invalid.
QValidator::State SpinButton::validate(QString& text, int& position) const {
    if (mItems.isEmpty()) {
        return QSpinBox::validate(text, position);
    }
    const QString typed = text.trimmed();
    if (mItems.contains(typed)) {
        return QValidator::Acceptable;
    }
    for (const QString& item : mItems) {
        if (item.startsWith(typed, Qt::CaseInsensitive)) {
            return QValidator::Intermediate;
        }
    }
    return QValidator::Invalid;
}

void SpinButton::mouseReleaseEvent(QMouseEvent* event) {
    QSpinBox::mouseReleaseEvent(event);
    endSpinIfStepped();
}

// Auto-repeat releases arrive while an arrow key is held, so only the real release ends the spin.
void SpinButton::keyReleaseEvent(QKeyEvent* event) {
    QSpinBox::keyReleaseEvent(event);
    if (!event->isAutoRepeat()) {
        endSpinIfStepped();
    }
}

void SpinButton::wheelEvent(QWheelEvent* event) {
    QSpinBox::wheelEvent(event);
    endSpinIfStepped();
}

// Emits spinEnded once after a run of steps, and nothing when the release came without a step.
void SpinButton::endSpinIfStepped() {
    if (mStepped) {
        mStepped = false;
        emit spinEnded();
    }
}

} // namespace marquelle::editor
