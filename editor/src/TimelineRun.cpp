// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimelineRun.h"

#include "SavePresentation.h"
#include "ScratchCopy.h"
#include "marquelle/document/PresentationFile.h"
#include "marquelle/platform/DataFiles.h"
#include "marquelle/platform/Sessions.h"

#include <QDir>
#include <QPointer>

namespace marquelle::editor {
namespace {

constexpr const char* scratchTemplate = "marquelle-timeline-XXXXXX.PRS";

} // namespace

// Each request restarts the single-shot timer. Requests at 0, 20 and 40 ms therefore start one run
// at 70 ms. A single reader thread reads traces one at a time.
TimelineRun::TimelineRun(const Presentation& presentation) : mPresentation(presentation) {
    mPause.setSingleShot(true);
    mPause.setInterval(coalesceMs);
    connect(&mPause, &QTimer::timeout, this, &TimelineRun::start);
    mReader.setMaxThreadCount(1);
}

TimelineRun::~TimelineRun() {
    stopProcess();
    mReader.waitForDone();
}

void TimelineRun::request() {
    mPause.start();
}

bool TimelineRun::busy() const {
    // True while a run waits on the timer, runs in the child process, or is being read.
    return mPause.isActive() || mReading || (mProcess && mProcess->state() != QProcess::NotRunning);
}

void TimelineRun::stopProcess() {
    if (!mProcess) {
        return;
    }
    // Disconnected first, so the finished signal caused by kill reaches neither onFinished nor
    // fail. waitForFinished waits at most one second.
    mProcess->disconnect(this);
    mProcess->kill();
    mProcess->waitForFinished(1000);
    mProcess.reset();
}

void TimelineRun::start() {
    stopProcess();
    // A new generation makes a reading still on the worker thread be dropped when it comes back,
    // so mReading no longer counts it.
    ++mGeneration;
    mReading = false;
    // No slides: an empty timeline is reported at once, with no process and no scratch file.
    if (mPresentation.slideCount == 0) {
        Timeline empty;
        empty.assumedWaitMs = assumedWaitMs;
        emit ready(empty);
        return;
    }
    mScratch = writeScratchCopy(mPresentation, scratchTemplate);
    if (!mScratch) {
        fail(QStringLiteral("Could not write the show for the dry run in %1.")
                 .arg(QDir::tempPath()));
        return;
    }
    // When showFolder gives nothing, the current directory stands in as the base.
    const std::string folder = showFolder(mPresentation);
    // "--" ends the options, so the scratch file's name is never read as one.
    const QStringList arguments{
        QStringLiteral("--dry-run"), QStringLiteral("--passes"), QStringLiteral("1"),
        QStringLiteral("--press-after"), QString::number(assumedWaitMs),
        // The scratch file's own folder is no place to look for the show's names.
        QStringLiteral("--base-dir"),
        folder.empty() ? QDir::currentPath() : QString::fromStdString(folder), QStringLiteral("--"),
        mScratch->fileName()};
    mProcess = std::make_unique<QProcess>();
    connect(mProcess.get(), &QProcess::finished, this, &TimelineRun::onFinished);
    connect(mProcess.get(), &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failure to start is reported here. A crash or a nonzero exit arrives through
        // finished.
        if (error == QProcess::FailedToStart) {
            fail(QStringLiteral("Could not start the presenter \"present\": %1")
                     .arg(mProcess->errorString()));
        }
    });
    mProcess->start(presentProgram(), arguments);
}

// Can run inside the process's own signal, so the process goes by deleteLater rather than being
// destroyed while it is still emitting.
void TimelineRun::fail(const QString& why) {
    Timeline failed;
    failed.error = why;
    // Out of the process's own signal: the process may go with the next request.
    QMetaObject::invokeMethod(
        this, [this, failed] { emit ready(failed); }, Qt::QueuedConnection);
    if (mProcess) {
        mProcess->disconnect(this);
        mProcess.release()->deleteLater();
    }
    mScratch.reset();
}

void TimelineRun::onFinished(int exitCode, QProcess::ExitStatus status) {
    // With exit code 2 and nothing on stderr, the message reads "The dry run failed: the presenter
    // stopped (status 2)".
    if (status != QProcess::NormalExit || exitCode != 0) {
        QString why = QString::fromLocal8Bit(mProcess->readAllStandardError()).trimmed();
        if (why.isEmpty()) {
            why = QStringLiteral("the presenter stopped (status %1)").arg(exitCode);
        }
        fail(QStringLiteral("The dry run failed: %1").arg(why));
        return;
    }
    // The whole trace is taken before the process is released. Parsing runs on the worker, so the
    // window thread never waits on it.
    const QByteArray trace = mProcess->readAllStandardOutput();
    mProcess->disconnect(this);
    mProcess.release()->deleteLater();
    mScratch.reset();
    const std::uint64_t generation = mGeneration;
    mReading = true;
    mReader.start([this, trace, generation] {
        Timeline timeline = readTimeline(trace, assumedWaitMs);
        QMetaObject::invokeMethod(
            this,
            [this, timeline = std::move(timeline), generation] {
                // A newer start has bumped the generation: this timeline is dropped, and mReading
                // is left as that start set it.
                if (generation != mGeneration) {
                    return;
                }
                mReading = false;
                emit ready(timeline);
            },
            Qt::QueuedConnection);
    });
}

} // namespace marquelle::editor
