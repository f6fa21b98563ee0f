// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutBox.h"

#include "DialogPlacement.h"
#include "ui_AboutBox.h"

namespace marquelle::editor {

// Builds the form first, because placeOverOwner reads the box's height and object name, which the
// form sets; Continue closes the box as accepted.
AboutBox::AboutBox(QWidget* owner) : QDialog(owner), mUi(std::make_unique<Ui::AboutBox>()) {
    mUi->setupUi(this);
    placeOverOwner(*this, owner, 39, 16);
    connect(mUi->continueButton, &QPushButton::clicked, this, &QDialog::accept);
}

AboutBox::~AboutBox() = default;

} // namespace marquelle::editor
