// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimelineWindow.h"

#include "EditorSettings.h"
#include "SlideListPanel.h"
#include "ui_TimelineWindow.h"

#include <QScrollBar>

namespace marquelle::editor {
namespace {

// Settings key under which the window's geometry is saved on hide and restored when the window is
// built.
constexpr const char* geometryKey = "timelineWindow";

} // namespace

// The view is created without a parent; setWidget hands it to the scroll area, which then owns it.
TimelineWindow::TimelineWindow(Presentation& presentation, ShowHistory& history, QWidget* owner)
    : QWidget(owner, Qt::Window), mUi(std::make_unique<Ui::TimelineWindow>()),
      mPresentation(presentation), mRun(presentation), mView(new TimelineView) {
    mUi->setupUi(this);
    mView->setObjectName(QStringLiteral("timelineView"));
    mUi->timelineArea->setWidget(mView);
    // The minimum height fits the view, the horizontal scroll bar and the frame on both sides, so
    // the sound row is never covered or scrolled out of sight.
    mUi->timelineArea->setMinimumHeight(
        mView->sizeHint().height() + mUi->timelineArea->horizontalScrollBar()->sizeHint().height() +
        2 * mUi->timelineArea->frameWidth());
    restoreGeometry(editorSettings().value(QString::fromLatin1(geometryKey)).toByteArray());
    // Every undo, redo or cleared history asks for a new run.
    connect(&history.stack(), &QUndoStack::indexChanged, this, &TimelineWindow::onShowChanged);
    connect(&history, &ShowHistory::cleared, this, &TimelineWindow::onShowChanged);
    connect(&mRun, &TimelineRun::ready, this, &TimelineWindow::onReady);
    connect(mView, &TimelineView::slideClicked, this, &TimelineWindow::onSlideClicked);
    connect(mView, &TimelineView::slideActivated, this, &TimelineWindow::onSlideActivated);
}

TimelineWindow::~TimelineWindow() = default;

void TimelineWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Called after the base class, so isVisible() is true and a run starts for changes made while
    // the window was hidden.
    onShowChanged();
}

void TimelineWindow::hideEvent(QHideEvent* event) {
    editorSettings().setValue(QString::fromLatin1(geometryKey), saveGeometry());
    QWidget::hideEvent(event);
}

// A hidden window runs nothing; it catches up when shown.
void TimelineWindow::onShowChanged() {
    if (!isVisible()) {
        return;
    }
    mUi->statusLabel->setText(QStringLiteral("Playing the show on a virtual clock..."));
    mRun.request();
}

void TimelineWindow::onReady(const Timeline& timeline) {
    // On error the view is cleared with an empty timeline and the reason is shown. `shown` is
    // emitted either way.
    if (!timeline.error.isEmpty()) {
        mUi->statusLabel->setText(timeline.error);
        mView->setTimeline({});
        mUi->totalLabel->setText(QStringLiteral("Total length: unknown"));
        emit shown();
        return;
    }
    mUi->statusLabel->setText(
        timeline.slides.empty()
            ? QStringLiteral("No slides")
            : QStringLiteral("Slides waiting for a key or button taken as pressed after %1 s")
                  .arg(static_cast<double>(timeline.assumedWaitMs) / 1000.0));
    mUi->totalLabel->setText(
        QStringLiteral("Total length: %1").arg(timelineTimeText(timeline.totalMs)));
    mView->setTimeline(timeline);
    emit shown();
}

void TimelineWindow::onSlideClicked(std::int32_t number) {
    // Only a list panel that exists and is enabled is asked to select the slide.
    if (auto* panel =
            qobject_cast<SlideListPanel*>(static_cast<QWidget*>(mPresentation.panelWindow));
        panel != nullptr && panel->isEnabled()) {
        panel->selectSlide(number);
    }
}

// Not while the settings window edits a slide: it has the show to itself.
void TimelineWindow::onSlideActivated(std::int32_t number) {
    if (auto* panel =
            qobject_cast<SlideListPanel*>(static_cast<QWidget*>(mPresentation.panelWindow));
        panel != nullptr && panel->isEnabled() && mPresentation.settingsFrame == nullptr) {
        panel->viewSlide(number);
    }
}

} // namespace marquelle::editor
