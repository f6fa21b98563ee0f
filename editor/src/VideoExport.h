// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EditorServices.h"
#include "ExportVideoDialog.h"
#include "marquelle/document/Presentation.h"

#include <QObject>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryFile>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marquelle::editor {

// File > Export Video...: asks where and how, writes the show as the editor holds it to a
// scratch file of its own (no save question, whether the show was saved or not), and renders it
// with `present --render` as a child process, its progress in a progress dialog whose Cancel ends
// the child and leaves no file. The editor stays responsive meanwhile; a box names the video, or
// the error, at the end.
class VideoExport final : public QObject {
    Q_OBJECT

  public:
    // Asks for the choice; nothing when the user cancels. By default, the export dialog.
    using Chooser = std::function<std::optional<VideoExportChoice>(
        const VideoExportChoice& proposal, QWidget* owner)>;

    VideoExport(Presentation& presentation, EditorServices& services, QWidget* owner,
                Chooser chooser = {});
    ~VideoExport() override;

    // False when no render started (no slides, cancelled, the scratch file or the program
    // could not be used: said in a box), or one is still running.
    bool start();
    [[nodiscard]] bool running() const;
    [[nodiscard]] QProgressDialog* progressDialog() const { return mProgress.get(); }

    // The video proposed for a show: its own name with ".mp4", beside it.
    static std::string proposedFile(const Presentation& presentation);
    static std::optional<VideoExportChoice>
    askWithDialog(const VideoExportChoice& proposal, platform::Dialogs& dialogs, QWidget* owner);

  signals:
    // The render ended: made the file, failed, or was cancelled.
    void finished(bool made);

  private:
    void onOutput();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void onCancel();
    void endWith(bool made, const std::string& message);
    void removeLeftovers() const;

    Presentation& mPresentation;
    EditorServices& mServices;
    QWidget* mOwner;
    Chooser mChooser;
    VideoExportChoice mChoice;
    std::unique_ptr<QTemporaryFile> mScratch;
    std::unique_ptr<QProcess> mProcess;
    std::unique_ptr<QProgressDialog> mProgress;
    bool mCancelled = false;
};

} // namespace marquelle::editor
