// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class AboutBox;
}

namespace marquelle::editor {

// Control ids of the About box's template.
enum class AboutBoxId : int {
    Dialog = 1000,
    ProductLabel = 101,
    DescriptionLabel = 102,
    VersionLabel = 103,
    Rule = 104,
    CreditLine1 = 105,
    CreditLine2 = 106,
    CreditLine3 = 107,
    CreditLine4 = 108,
    CreditFrame = 109,
    ContinueButton = 110,
};

// The product's name, version and credits; "Continue" ends it.
class AboutBox final : public QDialog {
    Q_OBJECT

  public:
    explicit AboutBox(QWidget* owner);
    ~AboutBox() override;

  private:
    std::unique_ptr<Ui::AboutBox> mUi;
};

} // namespace marquelle::editor
