// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TimelineTrace.h"
#include "marquelle/document/Presentation.h"

#include <QObject>
#include <QProcess>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QTimer>

#include <cstdint>
#include <memory>

namespace marquelle::editor {

// Dry runs of the show as the editor holds it, for the timeline: the show is written to a
// scratch file of the run's own (never the user's file), `present --dry-run` plays it in a
// child process and its trace is read on a worker thread. Nothing here waits: requests made
// in a burst become one run after a short pause, and a run still going when the show changes
// again is dropped for the newest.
class TimelineRun final : public QObject {
    Q_OBJECT

  public:
    // The dry run presses every armed key or button this long after it is armed.
    static constexpr std::int64_t assumedWaitMs = 1000;
    static constexpr int coalesceMs = 30;

    explicit TimelineRun(const Presentation& presentation);
    ~TimelineRun() override;

    // The show changed: a run starts once the changes pause.
    void request();
    [[nodiscard]] bool busy() const;

  signals:
    // The newest run's timeline, or why there is none (`error`).
    void ready(const marquelle::editor::Timeline& timeline);

  private:
    void start();
    void stopProcess();
    void onFinished(int exitCode, QProcess::ExitStatus status);
    void fail(const QString& why);

    const Presentation& mPresentation;
    QTimer mPause;
    std::unique_ptr<QTemporaryFile> mScratch;
    std::unique_ptr<QProcess> mProcess;
    QThreadPool mReader;
    // Which run a reading belongs to: only the newest is reported.
    std::uint64_t mGeneration = 0;
    bool mReading = false;
};

} // namespace marquelle::editor
