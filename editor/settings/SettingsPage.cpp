// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsPage.h"

#include "SpinButton.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QSignalBlocker>

namespace marquelle::editor {

SettingsPage::SettingsPage(SettingsEdit& edit, QWidget* parent) : QWidget(parent), mEdit(edit) {}

void SettingsPage::storeShownValues() {
    // Blocking the signals keeps each spin's change handler from firing. storeControlValues then
    // reads every value at once, after interpretText has taken the typed text.
    for (SpinButton* spin : findChildren<SpinButton*>()) {
        const QSignalBlocker blocker(spin);
        spin->interpretText();
    }
    storeControlValues();
}

void SettingsPage::connectOkCancel(QPushButton* ok, QPushButton* cancel) {
    // Kept for keyPressEvent. Both buttons only emit the page's signals, which SettingsWindow
    // connects to onOk and onCancel.
    mOk = ok;
    connect(ok, &QPushButton::clicked, this, &SettingsPage::okPressed);
    connect(cancel, &QPushButton::clicked, this, &SettingsPage::cancelPressed);
}

void SettingsPage::enableAll(std::initializer_list<QWidget*> controls, bool enabled) {
    for (QWidget* control : controls) {
        control->setEnabled(enabled);
    }
}

void SettingsPage::showDuration(SpinButton* minutes, SpinButton* seconds, SpinButton* tenths,
                                std::int32_t minutesValue, std::int32_t secondsValue,
                                std::int32_t tenthsValue, int tenthsMaximum) {
    const struct {
        SpinButton* spin;
        int maximum;
        std::int32_t value;
    } parts[] = {{minutes, 60, minutesValue},
                 {seconds, 60, secondsValue},
                 {tenths, tenthsMaximum, tenthsValue}};
    for (const auto& part : parts) {
        const QSignalBlocker blocker(part.spin);
        // The range is set before the value, so the value is judged against the new range; e.g.
        // seconds go from 0 to 60 and tenths from 0 to 9 by default.
        part.spin->setRange(0, part.maximum);
        part.spin->setValue(part.value);
    }
}

void SettingsPage::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter does nothing to a disabled OK. Every other key goes to QWidget as usual.
    if (enter && mOk != nullptr && mOk->isEnabled()) {
        mOk->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace marquelle::editor
