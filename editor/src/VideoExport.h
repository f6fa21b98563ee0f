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
// the child and leaves no file. The editor stays usable meanwhile; a box names the video, the
// error, or the cancelling at the end.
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
    // Before the editor exits: true when no render runs or the user lets the running one end.
    bool mayEnd();
    // Ends a running render without a box, as when the editor exits; false when none ran.
    bool cancelQuietly();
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
    bool stop();

    Presentation& mPresentation;
    EditorServices& mServices;
    QWidget* mOwner;
    Chooser mChooser;
    VideoExportChoice mChoice;
    std::unique_ptr<QTemporaryFile> mScratch;
    std::unique_ptr<QProcess> mProcess;
    std::unique_ptr<QProgressDialog> mProgress;
    bool mCancelled = false;
    bool mQuiet = false;
};

} // namespace marquelle::editor
