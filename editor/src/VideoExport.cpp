// SPDX-License-Identifier: GPL-3.0-or-later
#include "VideoExport.h"

#include "SavePresentation.h"
#include "ScratchCopy.h"
#include "marquelle/platform/DataFiles.h"
#include "marquelle/platform/Dialogs.h"
#include "marquelle/platform/Sessions.h"

#include "marquelle/document/PresentationFile.h"

#include <QByteArray>
#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <filesystem>

namespace marquelle::editor {
namespace {

constexpr const char* title = "Export Video";
constexpr const char* scratchTemplate = "marquelle-export-XXXXXX.PRS";
// Range of the progress dialog: 0 to 1000, so progress moves in tenths of a percent.
constexpr int progressSteps = 1000;
// How long stop waits after terminating the presenter, and again after killing it.
constexpr int stopWaitMs = 3000;

void tell(platform::Dialogs& dialogs, const std::string& text, platform::MessageIcon icon,
          QWidget* owner) {
    dialogs.messageBox(
        {text, title, platform::MessageButtons::Ok, icon, 1, static_cast<QWidget*>(owner)});
}

} // namespace

// Without a chooser, the export asks through the dialog; passing one replaces the dialog.
VideoExport::VideoExport(Presentation& presentation, EditorServices& services, QWidget* owner,
                         Chooser chooser)
    : mPresentation(presentation), mServices(services), mOwner(owner),
      mChooser(std::move(chooser)) {
    if (!mChooser) {
        mChooser = [this](const VideoExportChoice& proposal, QWidget* dialogOwner) {
            return askWithDialog(proposal, mServices.dialogs, dialogOwner);
        };
    }
}

// A render under way is ended and its part file removed; with no render under way, stop does
// nothing.
VideoExport::~VideoExport() {
    // The editor is going: no box, no signal to windows that may be gone already.
    mQuiet = true;
    blockSignals(true);
    stop();
}

// A nameless or untitled show proposes show.mp4 in the working directory. Otherwise the show's own
// path is made absolute with its extension replaced, so "talks/intro.PRS" proposes "<working
// dir>/talks/intro.mp4".
std::string VideoExport::proposedFile(const Presentation& presentation) {
    const std::string name = presentation.fileName.str();
    if (name.empty() || presentation.untitled != 0) {
        return (std::filesystem::current_path() / "show.mp4").string();
    }
    return std::filesystem::absolute(std::filesystem::path(name).replace_extension(".mp4"))
        .string();
}

std::optional<VideoExportChoice> VideoExport::askWithDialog(const VideoExportChoice& proposal,
                                                            platform::Dialogs& dialogs,
                                                            QWidget* owner) {
    ExportVideoDialog dialog(proposal, dialogs, owner);
    // Anything but acceptance, closing the dialog included, means no export.
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.choice();
}

bool VideoExport::running() const {
    return mProcess && mProcess->state() != QProcess::NotRunning;
}

// Returns true only once the presenter has started. An empty show, or a choice left unmade,
// returns false without a message.
bool VideoExport::start() {
    if (running()) {
        // One export at a time: the one under way comes forward instead.
        if (mProgress) {
            mProgress->show();
            mProgress->raise();
            mProgress->activateWindow();
        }
        return false;
    }
    if (mPresentation.slideCount == 0) {
        return false;
    }
    VideoExportChoice proposal;
    proposal.file = proposedFile(mPresentation);
    const std::optional<VideoExportChoice> choice = mChooser(proposal, mOwner);
    if (!choice) {
        return false;
    }
    // Kept for the rest of the run: the messages and the part-file name are built from it.
    mChoice = *choice;
    mScratch = writeScratchCopy(mPresentation, scratchTemplate);
    if (!mScratch) {
        tell(mServices.dialogs,
             "Could not write the show for the presenter in " + QDir::tempPath().toStdString() +
                 ".",
             platform::MessageIcon::Error, mOwner);
        return false;
    }
    // Cleared before the new process exists, or onFinished would ignore this run's end.
    mCancelled = false;
    mProcess = std::make_unique<QProcess>();
    connect(mProcess.get(), &QProcess::readyReadStandardOutput, this, &VideoExport::onOutput);
    connect(mProcess.get(), &QProcess::finished, this, &VideoExport::onFinished);

    mProgress = std::make_unique<QProgressDialog>(
        QStringLiteral("Rendering %1...").arg(QString::fromStdString(mChoice.file)),
        QStringLiteral("Cancel"), 0, progressSteps, mOwner);
    mProgress->setWindowTitle(title);
    // The render works on its own copy: the show may be edited, saved or closed meanwhile.
    mProgress->setWindowModality(Qt::NonModal);
    // With these off, reaching the maximum neither closes nor resets the dialog; endWith sets the
    // maximum and hides it itself.
    mProgress->setAutoClose(false);
    mProgress->setAutoReset(false);
    // Shown at once rather than after QProgressDialog's usual delay.
    mProgress->setMinimumDuration(0);
    mProgress->setValue(0);
    connect(mProgress.get(), &QProgressDialog::canceled, this, &VideoExport::onCancel);
    // Escape rejects the window without a close event, so without this it would only hide it.
    connect(mProgress.get(), &QDialog::rejected, this, &VideoExport::onCancel);

    // The wait is given in milliseconds: 5 seconds becomes "5000".
    QStringList arguments{QStringLiteral("--render"),
                          QString::fromStdString(mChoice.file),
                          QStringLiteral("--progress"),
                          QStringLiteral("--screen"),
                          QStringLiteral("%1x%2").arg(mChoice.width).arg(mChoice.height),
                          QStringLiteral("--press-after"),
                          QString::number(mChoice.waitSeconds * 1000)};
    // The scratch file's own folder is no place to look for the show's names.
    const std::string folder = showFolder(mPresentation);
    arguments << QStringLiteral("--base-dir")
              << (folder.empty() ? QDir::currentPath() : QString::fromStdString(folder));
    // Everything after "--" is a file name, never an option.
    arguments << QStringLiteral("--") << mScratch->fileName();
    mProcess->start(presentProgram(), arguments);
    // All three are dropped on failure, so running() is false and no progress window stays open.
    if (!mProcess->waitForStarted()) {
        const std::string why = mProcess->errorString().toStdString();
        mProcess.reset();
        mProgress.reset();
        mScratch.reset();
        tell(mServices.dialogs, "Could not start the presenter \"present\":\n" + why,
             platform::MessageIcon::Error, mOwner);
        return false;
    }
    mProgress->show();
    return true;
}

// Only complete lines are read; a partial line waits for the next signal. Lines of any shape other
// than "progress done total" are dropped. "progress 30000 120000" sets 30000 * 1000 / 120000 =
// 250, a quarter. A total of zero is skipped, as it would divide by zero.
void VideoExport::onOutput() {
    while (mProcess && mProcess->canReadLine()) {
        const QList<QByteArray> words = mProcess->readLine().trimmed().split(' ');
        if (words.size() == 3 && words[0] == "progress") {
            const qint64 doneMs = words[1].toLongLong();
            const qint64 totalMs = words[2].toLongLong();
            if (totalMs > 0 && mProgress) {
                mProgress->setValue(static_cast<int>(doneMs * progressSteps / totalMs));
            }
        }
    }
}

// A cancelled run has already been cleaned up by stop. Output is drained first so that the last
// progress lines are counted.
void VideoExport::onFinished(int exitCode, QProcess::ExitStatus status) {
    if (mCancelled) {
        return;
    }
    onOutput();
    if (status == QProcess::NormalExit && exitCode == 0) {
        std::string message = "The video was saved as " + mChoice.file + ".";
        // A show with problems is rendered as it plays (tones for what is missing); the
        // presenter names each problem on a line of standard error.
        const QStringList problems = QString::fromLocal8Bit(mProcess->readAllStandardError())
                                         .split('\n', Qt::SkipEmptyParts);
        if (!problems.isEmpty()) {
            message += "\nThe show plays in it as the presenter plays it, with these problems:";
            for (QString problem : problems) {
                // Only a leading "present: " is removed from each line.
                problem.remove(QRegularExpression(QStringLiteral("^present: ")));
                message += "\n" + problem.toStdString();
            }
        }
        endWith(true, message);
        return;
    }
    // The presenter names the problem on its last lines of standard error.
    QString why = QString::fromLocal8Bit(mProcess->readAllStandardError()).trimmed();
    // With nothing on standard error, the exit code is shown instead.
    if (why.isEmpty()) {
        why = QStringLiteral("the presenter stopped (status %1)").arg(exitCode);
    }
    removeLeftovers();
    endWith(false, "The video " + mChoice.file + " could not be made:\n" + why.toStdString());
}

// stop returns false when nothing runs or the run is already cancelled, so when both cancel
// signals fire there is still only one message and one `finished`.
void VideoExport::onCancel() {
    if (!stop()) {
        return;
    }
    if (!mQuiet) {
        tell(mServices.dialogs, "The export of " + mChoice.file + " was cancelled.",
             platform::MessageIcon::Information, mOwner);
    }
    emit finished(false);
}

// A render may take many minutes: leaving the editor ends it, so the user says whether to.
bool VideoExport::mayEnd() {
    // Only a Yes answer allows the end. Nothing is stopped here.
    if (!running()) {
        return true;
    }
    const platform::MessageBoxRequest question{"The video " + mChoice.file +
                                                   " is still being made. Stop making it and exit?",
                                               title,
                                               platform::MessageButtons::YesNo,
                                               platform::MessageIcon::Question,
                                               2,
                                               static_cast<QWidget*>(mOwner)};
    return mServices.dialogs.messageBox(question) == platform::MBID_YES;
}

// `finished(false)` is emitted, and true returned, only when a render was actually stopped.
bool VideoExport::cancelQuietly() {
    mQuiet = true;
    const bool stopped = stop();
    mQuiet = false;
    if (stopped) {
        emit finished(false);
    }
    return stopped;
}

bool VideoExport::stop() {
    // mCancelled makes a second call a no-op, even while the process is still winding down.
    if (!running() || mCancelled) {
        return false;
    }
    mCancelled = true;
    // The presenter takes its part file with it when told to stop.
    mProcess->terminate();
    // The presenter gets stopWaitMs to stop on terminate; after that it is killed and waited for
    // again.
    if (!mProcess->waitForFinished(stopWaitMs)) {
        mProcess->kill();
        mProcess->waitForFinished(stopWaitMs);
    }
    removeLeftovers();
    if (mProgress) {
        mProgress->hide();
    }
    mScratch.reset();
    return true;
}

// The error_code overload makes a part file that does not exist no error.
void VideoExport::removeLeftovers() const {
    std::error_code ignored;
    // Only the part file: the video itself appears only once complete, and a file of that
    // name from before is the user's.
    std::filesystem::remove(mChoice.file + ".part", ignored);
}

// Progress is set to full before the dialog hides, the scratch copy is released, and the outcome
// box comes before `finished`.
void VideoExport::endWith(bool made, const std::string& message) {
    if (mProgress) {
        mProgress->setValue(progressSteps);
        mProgress->hide();
    }
    mScratch.reset();
    tell(mServices.dialogs, message,
         made ? platform::MessageIcon::Information : platform::MessageIcon::Error, mOwner);
    emit finished(made);
}

} // namespace marquelle::editor
