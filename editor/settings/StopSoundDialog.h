// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class StopSoundDialog;
}

namespace marquelle::editor {

// Dialog 1002: shown while a preview plays; "Stop" ends it.
class StopSoundDialog final : public QDialog {
    Q_OBJECT

  public:
    enum class Id { Stop = 101, Prompt = 102 };

    explicit StopSoundDialog(QWidget* owner);
    ~StopSoundDialog() override;

  private:
    std::unique_ptr<Ui::StopSoundDialog> mUi;
};

} // namespace marquelle::editor
