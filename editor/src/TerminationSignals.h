// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace marquelle::editor {

// Hands SIGTERM and SIGINT (a desktop logging out, `kill`, Ctrl+C in a terminal) to the window
// thread as a call of `onSignal`: a signal handler may do next to nothing, so it only writes a
// byte that the event loop reads. One at a time; the previous handlers come back when it goes.
class TerminationSignals final : public QObject {
    Q_OBJECT

  public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

  private:
    void onReadable();

    std::function<void()> mOnSignal;
    QSocketNotifier* mNotifier = nullptr;
};

} // namespace marquelle::editor
