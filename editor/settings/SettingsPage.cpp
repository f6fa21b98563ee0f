#include "SettingsPage.h"

#include <QKeyEvent>
#include <QPushButton>

namespace marquelle::editor {

SettingsPage::SettingsPage(SettingsEdit& edit, QWidget* parent) : QWidget(parent), mEdit(edit) {}

void SettingsPage::connectOkCancel(QPushButton* ok, QPushButton* cancel) {
    mOk = ok;
    connect(ok, &QPushButton::clicked, this, &SettingsPage::okPressed);
    connect(cancel, &QPushButton::clicked, this, &SettingsPage::cancelPressed);
}

void SettingsPage::enableAll(std::initializer_list<QWidget*> controls, bool enabled) {
    for (QWidget* control : controls) {
        control->setEnabled(enabled);
    }
}

void SettingsPage::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && mOk != nullptr && mOk->isEnabled()) {
        mOk->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace marquelle::editor
