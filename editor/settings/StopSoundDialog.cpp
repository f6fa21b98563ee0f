// SPDX-License-Identifier: GPL-3.0-or-later
#include "StopSoundDialog.h"

#include "marquelle/platform/BareTitleBar.h"
#include "marquelle/platform/WholeTitle.h"
#include "ui_StopSoundDialog.h"

#include <QScreen>

namespace marquelle::editor {

StopSoundDialog::StopSoundDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      mUi(std::make_unique<Ui::StopSoundDialog>()) {
    mUi->setupUi(this);
    // The title shows whole: a wider box keeps its controls in the middle.
    const int wholeTitleWidth = platform::widthForWholeTitle(*this);
    if (wholeTitleWidth > width()) {
        const int shift = (wholeTitleWidth - width()) / 2;
        for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            control->move(control->x() + shift, control->y());
        }
        resize(wholeTitleWidth, height());
    }
    setFixedSize(size());
    platform::askForBareTitleBar(*this);
    connect(mUi->stopButton, &QPushButton::clicked, this, &QDialog::accept);
    // At (119, 65) dialog units from the desktop's lower left corner.
    const QRect desktop = screen()->geometry();
    move(desktop.left() + 119 * 3 / 2, desktop.bottom() + 1 - (65 + 41) * 2);
}

StopSoundDialog::~StopSoundDialog() = default;

} // namespace marquelle::editor
