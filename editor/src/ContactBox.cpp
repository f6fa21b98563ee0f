// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContactBox.h"

#include "DialogPlacement.h"
#include "ui_ContactBox.h"

namespace marquelle::editor {

ContactBox::ContactBox(QWidget* owner) : QDialog(owner), mUi(std::make_unique<Ui::ContactBox>()) {
    mUi->setupUi(this);
    // After setupUi, as placement needs the form's height and name; it sits 23 by 12 dialog units
    // from the owner's lower left, and OK accepts.
    placeOverOwner(*this, owner, 23, 12);
    connect(mUi->okButton, &QPushButton::clicked, this, &QDialog::accept);
}

ContactBox::~ContactBox() = default;

} // namespace marquelle::editor
