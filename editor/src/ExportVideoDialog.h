// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Dialogs.h"

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class ExportVideoDialog;
}

namespace marquelle::editor {

// What a video of the show is made as: its file, its screen, and how long a slide that waits
// for a key or a mouse button stays on it.
struct VideoExportChoice {
    std::string file;
    int width = 1920;
    int height = 1080;
    int waitSeconds = 5;
};

// File > Export Video...: asks for the video's file, screen size and waiting time.
class ExportVideoDialog final : public QDialog {
    Q_OBJECT

  public:
    ExportVideoDialog(const VideoExportChoice& proposal, platform::Dialogs& dialogs,
                      QWidget* owner);
    ~ExportVideoDialog() override;

    [[nodiscard]] VideoExportChoice choice() const;

  private:
    void onBrowse();
    void onOk();

    std::unique_ptr<Ui::ExportVideoDialog> mUi;
    platform::Dialogs& mDialogs;
    std::string mReplaceConfirmed; // the file the file dialog was told to replace
};

} // namespace marquelle::editor
