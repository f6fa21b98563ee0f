// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class ContactBox;
}

namespace marquelle::editor {

// Control ids of the Contact box's template: twelve lines, a frame and OK.
enum class ContactBoxId : int {
    Dialog = 1001,
    FirstLine = 101,
    SecondLine = 103,
    LastLine = 113,
    OkButton = 114,
    ContactFrame = 115,
};

// Where to find help and how to report a problem; OK ends it.
class ContactBox final : public QDialog {
    Q_OBJECT

  public:
    explicit ContactBox(QWidget* owner);
    ~ContactBox() override;

  private:
    std::unique_ptr<Ui::ContactBox> mUi;
};

} // namespace marquelle::editor
