// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ShowHistory.h"
#include "TimelineRun.h"
#include "TimelineView.h"
#include "marquelle/document/Presentation.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TimelineWindow;
}

namespace marquelle::editor {

// The show as it will play, made from a dry run of what the editor holds and made again after
// each change while the window is open. A click on a slide's bar selects the slide in the list;
// a double click opens its settings, as View does.
class TimelineWindow final : public QWidget {
    Q_OBJECT

  public:
    TimelineWindow(Presentation& presentation, ShowHistory& history, QWidget* owner);
    ~TimelineWindow() override;

    [[nodiscard]] TimelineView& view() { return *mView; }
    [[nodiscard]] TimelineRun& run() { return mRun; }

  signals:
    // The newest timeline is drawn.
    void shown();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void onShowChanged();
    void onReady(const Timeline& timeline);
    void onSlideClicked(std::int32_t number);
    void onSlideActivated(std::int32_t number);

    std::unique_ptr<Ui::TimelineWindow> mUi;
    Presentation& mPresentation;
    TimelineRun mRun;
    TimelineView* mView;
};

} // namespace marquelle::editor
