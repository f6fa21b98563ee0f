// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TimelineTrace.h"

#include <QWidget>

#include <cstdint>

namespace marquelle::editor {

// The timeline drawn: a scale in minutes and seconds, a bar per slide along it (its delay
// hatched before its picture, crossed when none could be shown, amber with the assumed time
// when it waits for a key or button) and under it a bar per sound whose height follows the
// volume, so that fades are ramps. Only the part in view is painted, so a show of thousands of
// slides scrolls freely.
class TimelineView final : public QWidget {
    Q_OBJECT

  public:
    static constexpr int margin = 12;
    static constexpr int scaleTop = 4;
    static constexpr int slideTop = 30;
    static constexpr int slideHeight = 34;
    static constexpr int soundTop = slideTop + slideHeight + 6;
    static constexpr int soundHeight = 26;

    explicit TimelineView(QWidget* parent = nullptr);

    void setTimeline(Timeline timeline);
    [[nodiscard]] const Timeline& timeline() const { return mTimeline; }
    // The slide shown as chosen (its number), 0 for none.
    void setChosenSlide(std::int32_t number);

    [[nodiscard]] int xOf(std::int64_t ms) const;
    // The bar of the slide at this position of the timeline (whole, delay included), of its
    // delay alone, and of a sound.
    [[nodiscard]] QRect slideBar(std::size_t index) const;
    [[nodiscard]] QRect delayBar(std::size_t index) const;
    [[nodiscard]] QRect soundBar(std::size_t index) const;
    // The number of the slide whose bar (or sound's bar) is at `point`, 0 for none.
    [[nodiscard]] std::int32_t slideAt(const QPoint& point) const;

    QSize sizeHint() const override;

  signals:
    void slideClicked(std::int32_t number);
    void slideActivated(std::int32_t number);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    [[nodiscard]] std::int64_t msAt(int x) const;
    void paintScale(QPainter& painter, std::int64_t fromMs, std::int64_t toMs) const;
    void paintSlides(QPainter& painter, std::int64_t fromMs, std::int64_t toMs) const;
    void paintSounds(QPainter& painter, std::int64_t fromMs, std::int64_t toMs) const;

    Timeline mTimeline;
    int mPixelsPerSecond = 64;
    std::int32_t mChosen = 0;
};

// "m:ss.t", the way the settings window counts a duration.
QString timelineTimeText(std::int64_t ms);

} // namespace marquelle::editor
