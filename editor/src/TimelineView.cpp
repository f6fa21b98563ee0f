// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimelineView.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <array>

namespace marquelle::editor {
namespace {

// Smallest gap in pixels between two ticks of the scale; paintScale takes the first step in the
// list whose ticks lie at least this far apart.
constexpr int minimumTickSpacing = 64;
// Tick steps in ascending order. At the default 64 pixels a second, the 1000 ms step is already 64
// px wide and is chosen; if no step is wide enough, the last one is used.
constexpr std::array<std::int64_t, 14> tickStepsMs{1000,   2000,    5000,    10000,  15000,
                                                   30000,  60000,   120000,  300000, 600000,
                                                   900000, 1800000, 3600000, 7200000};

// Wave, and any value not listed in the switch, gets the blue after the switch.
QColor soundColour(TimelineSound::Kind kind) {
    switch (kind) {
    case TimelineSound::Kind::Midi:
        return {0x4c, 0xa8, 0x5a};
    case TimelineSound::Kind::Disc:
        return {0xe0, 0x8a, 0x2c};
    case TimelineSound::Kind::Wave:
        break;
    }
    return {0x3f, 0x7c, 0xd0};
}

QString soundName(TimelineSound::Kind kind) {
    switch (kind) {
    case TimelineSound::Kind::Midi:
        return QStringLiteral("MIDI");
    case TimelineSound::Kind::Disc:
        return QStringLiteral("disc");
    case TimelineSound::Kind::Wave:
        break;
    }
    return QStringLiteral("wave");
}

// Every value but Button reads "key", None included, so callers ask only for slides that wait.
QString waitName(TimelineSlide::Wait wait) {
    return wait == TimelineSlide::Wait::Button ? QStringLiteral("button") : QStringLiteral("key");
}

} // namespace

// Truncates to tenths rather than rounding: 125678 ms gives 1256 tenths, so 1256 / 600 = 2
// minutes, 125 % 60 = 5 seconds padded to "05" and 6 tenths, giving "2:05.6".
QString timelineTimeText(std::int64_t ms) {
    const std::int64_t tenths = ms / 100;
    return QStringLiteral("%1:%2.%3")
        .arg(tenths / 600)
        .arg(tenths / 10 % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths % 10);
}

// The widget is opaque because paintEvent fills the whole exposed rectangle with the base colour
// before drawing. Resizing to the size hint gives the enclosing scroll area a width to scroll.
TimelineView::TimelineView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(sizeHint());
}

// The width follows the total length, so the widget is resized before it repaints.
void TimelineView::setTimeline(Timeline timeline) {
    mTimeline = std::move(timeline);
    resize(sizeHint());
    update();
}

// The number is not checked; one that matches no slide leaves nothing highlighted.
void TimelineView::setChosenSlide(std::int32_t number) {
    mChosen = number;
    update();
}

// The width is the end's x, which already holds one margin, plus four more margins of room for the
// length label. The height reaches the bottom of the sound row plus a margin: 30 + 34 + 6 + 26 +
// 12 = 108. A 60000 ms show at 64 px/s is 12 + 3840 + 48 = 3900 px wide.
QSize TimelineView::sizeHint() const {
    return {xOf(mTimeline.totalMs) + margin * 4, soundTop + soundHeight + margin};
}

// The product is taken in 64 bits, so a long show does not overflow before the division, which
// truncates. 1500 ms gives 12 + 96 = 108.
int TimelineView::xOf(std::int64_t ms) const {
    return margin + static_cast<int>(ms * mPixelsPerSecond / 1000);
}

// Inverse of xOf: x = 108 gives 96 * 1000 / 64 = 1500 ms. Points left of the margin give negative
// times.
std::int64_t TimelineView::msAt(int x) const {
    return static_cast<std::int64_t>(x - margin) * 1000 / mPixelsPerSecond;
}

// QRect built from two points includes both corners, so the right edge is one pixel short of the
// next bar's start and neighbouring bars never overlap.
QRect TimelineView::slideBar(std::size_t index) const {
    const TimelineSlide& slide = mTimeline.slides.at(index);
    return {QPoint(xOf(slide.startMs), slideTop),
            QPoint(xOf(slide.endMs) - 1, slideTop + slideHeight - 1)};
}

// Ends where the picture appeared: it has zero width when there is no delay, and it covers the
// whole bar when no picture was drawn (pictureMs equals endMs).
QRect TimelineView::delayBar(std::size_t index) const {
    const TimelineSlide& slide = mTimeline.slides.at(index);
    return {QPoint(xOf(slide.startMs), slideTop),
            QPoint(xOf(slide.pictureMs) - 1, slideTop + slideHeight - 1)};
}

QRect TimelineView::soundBar(std::size_t index) const {
    const TimelineSound& sound = mTimeline.sounds.at(index);
    return {QPoint(xOf(sound.startMs), soundTop),
            QPoint(xOf(sound.endMs) - 1, soundTop + soundHeight - 1)};
}

// Slide bars are tested before sound bars. A hit on a sound bar yields the number of the slide
// that started the sound.
std::int32_t TimelineView::slideAt(const QPoint& point) const {
    const std::int64_t ms = msAt(point.x());
    if (point.y() >= slideTop && point.y() < slideTop + slideHeight) {
        const auto& slides = mTimeline.slides;
        // Slides are contiguous and in order, so their end times ascend. This finds the first
        // slide ending after `ms`.
        const auto found = std::upper_bound(
            slides.begin(), slides.end(), ms,
            [](std::int64_t at, const TimelineSlide& slide) { return at < slide.endMs; });
        // Rejects points before the first slide (the left margin gives negative times) and points
        // past the last slide.
        if (found != slides.end() && found->startMs <= ms) {
            return found->number;
        }
    }
    if (point.y() >= soundTop && point.y() < soundTop + soundHeight) {
        // Sounds may overlap and are not searched in sorted order, so the first sound in the list
        // whose bar holds the point wins.
        for (std::size_t index = 0; index < mTimeline.sounds.size(); ++index) {
            if (soundBar(index).contains(point)) {
                return mTimeline.sounds[index].slide;
            }
        }
    }
    return 0;
}

// Each pass paints the scale, then the slides, then the sounds on top, because paintSounds
// switches antialiasing on for its ramps.
void TimelineView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().base());
    // The exposed span is widened by a second on each side, so ticks, labels and bars that cross
    // its edges are still drawn; its start is clamped at zero.
    const std::int64_t fromMs = std::max<std::int64_t>(0, msAt(event->rect().left()) - 1000);
    const std::int64_t toMs = msAt(event->rect().right() + 1) + 1000;
    paintScale(painter, fromMs, toMs);
    paintSlides(painter, fromMs, toMs);
    paintSounds(painter, fromMs, toMs);
}

// Picks the tick step for the current scale. At 64 px/s the first step, 1000 ms, spans 1000 * 64 /
// 1000 = 64 px and is taken.
void TimelineView::paintScale(QPainter& painter, std::int64_t fromMs, std::int64_t toMs) const {
    std::int64_t stepMs = tickStepsMs.back();
    for (const std::int64_t step : tickStepsMs) {
        if (step * mPixelsPerSecond / 1000 >= minimumTickSpacing) {
            stepMs = step;
            break;
        }
    }
    const QFontMetrics metrics = painter.fontMetrics();
    const int baseline = scaleTop + metrics.ascent();
    painter.setPen(palette().color(QPalette::Text));
    // Starts at the last tick at or before the span and stops at the show's end, so no tick is
    // drawn past the length.
    for (std::int64_t ms = fromMs / stepMs * stepMs; ms <= std::min(toMs, mTimeline.totalMs);
         ms += stepMs) {
        const int x = xOf(ms);
        painter.drawLine(x, baseline + 3, x, slideTop - 3);
        // Within 32 px of the end line a tick keeps its line but loses its label. The tick at zero
        // always keeps its label.
        if (xOf(mTimeline.totalMs) - x < minimumTickSpacing / 2 && ms != 0) {
            continue; // the length's own label stands there
        }
        painter.drawText(
            x + 3, baseline,
            QStringLiteral("%1:%2").arg(ms / 60000).arg(ms / 1000 % 60, 2, 10, QLatin1Char('0')));
    }
    // The end of the show, with its length.
    const int end = xOf(mTimeline.totalMs);
    // The end line runs from the scale down through the sound row. The length is printed beside it
    // only when there are slides, so an empty or failed timeline shows only the line at the
    // margin.
    painter.drawLine(end, scaleTop, end, soundTop + soundHeight);
    if (!mTimeline.slides.empty()) {
        painter.drawText(end + 3, baseline, timelineTimeText(mTimeline.totalMs));
    }
}

// Only visible slides are walked. The binary search finds the first slide ending after the span's
// start, and the loop stops at the first slide starting after its end; both rely on the slides
// being contiguous and ordered.
void TimelineView::paintSlides(QPainter& painter, std::int64_t fromMs, std::int64_t toMs) const {
    const auto& slides = mTimeline.slides;
    const auto first = std::upper_bound(
        slides.begin(), slides.end(), fromMs,
        [](std::int64_t at, const TimelineSlide& slide) { return at < slide.endMs; });
    const QColor picture = palette().color(QPalette::Highlight).lighter(150);
    const QColor chosen = palette().color(QPalette::Highlight);
    const QColor waiting(0xf2, 0xc8, 0x6b);
    const QColor frame = palette().color(QPalette::Dark);
    for (auto slide = first; slide != slides.end() && slide->startMs <= toMs; ++slide) {
        const auto index = static_cast<std::size_t>(slide - slides.begin());
        const QRect whole = slideBar(index);
        const QRect delay = delayBar(index);
        QRect shown = whole;
        // The coloured part runs from the picture to the end. The chosen colour takes precedence
        // over the waiting amber, which takes precedence over the plain colour.
        shown.setLeft(delay.right() + 1);
        const bool waits = slide->wait != TimelineSlide::Wait::None;
        painter.fillRect(shown, slide->number == mChosen ? chosen : waits ? waiting : picture);
        if (!slide->pictureShown) {
            // Nothing drawn: the picture before stays on screen.
            painter.fillRect(whole, palette().base());
            painter.fillRect(whole, QBrush(frame, Qt::DiagCrossPattern));
        } else if (delay.width() > 0) {
            painter.fillRect(delay, palette().base());
            painter.fillRect(delay, QBrush(frame, Qt::BDiagPattern));
        }
        // A dotted frame marks a slide that waits for a key or button.
        painter.setPen(
            QPen(frame, 1, slide->wait == TimelineSlide::Wait::None ? Qt::SolidLine : Qt::DotLine));
        // A one-pixel pen draws one pixel beyond the rectangle's right and bottom edges, hence the
        // shrink.
        painter.drawRect(whole.adjusted(0, 0, -1, -1));
        painter.setPen(
            palette().color(slide->number == mChosen ? QPalette::HighlightedText : QPalette::Text));
        QString label = QString::number(slide->number);
        if (slide->wait != TimelineSlide::Wait::None) {
            // With assumedWaitMs 2500 the label reads, for example, "7 key 2.5 s".
            label += QStringLiteral(" %1 %2 s")
                         .arg(waitName(slide->wait))
                         .arg(static_cast<double>(mTimeline.assumedWaitMs) / 1000.0);
        }
        const QRect text = whole.adjusted(3, 0, -2, 0);
        // When the full label does not fit, the number alone is tried; if even that does not fit,
        // the bar stays unlabelled.
        if (painter.fontMetrics().horizontalAdvance(label) <= text.width()) {
            painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, label);
        } else if (painter.fontMetrics().horizontalAdvance(QString::number(slide->number)) <=
                   text.width()) {
            painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                             QString::number(slide->number));
        }
    }
}

void TimelineView::paintSounds(QPainter& painter, std::int64_t fromMs, std::int64_t toMs) const {
    painter.setRenderHint(QPainter::Antialiasing);
    const int bottom = soundTop + soundHeight;
    // Every sound is checked, and those wholly outside the span are skipped.
    for (std::size_t index = 0; index < mTimeline.sounds.size(); ++index) {
        const TimelineSound& sound = mTimeline.sounds[index];
        if (sound.endMs < fromMs || sound.startMs > toMs) {
            continue;
        }
        // The outline follows the volume: a fade is a ramp, a cut a step.
        QPainterPath outline(QPointF(xOf(sound.startMs), bottom));
        for (const auto& [ms, volume] : sound.levels) {
            // Volumes outside 0 to 100 are clamped so the outline stays inside the row.
            const int level = std::clamp(volume, 0, 100);
            outline.lineTo(xOf(ms), bottom - (soundHeight - 2) * level / 100);
        }
        outline.lineTo(xOf(sound.endMs), bottom);
        outline.closeSubpath();
        const QColor colour = soundColour(sound.kind);
        painter.setPen(colour.darker(140));
        painter.setBrush(sound.slide == mChosen ? colour.darker(120) : colour);
        painter.drawPath(outline);
        const QRect bar = soundBar(index).adjusted(3, 0, -2, 0);
        const QString label = soundName(sound.kind);
        // The kind is printed only where it fits inside the bar.
        if (painter.fontMetrics().horizontalAdvance(label) <= bar.width()) {
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(bar, Qt::AlignTop | Qt::AlignLeft, label);
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
}

// Other buttons go to QWidget. A click on empty space keeps the current choice. The view is
// highlighted before the signal, so listeners already see the new choice.
void TimelineView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (const std::int32_t number = slideAt(event->position().toPoint()); number != 0) {
        setChosenSlide(number);
        emit slideClicked(number);
    }
}

// The choice is not changed here; the press that begins the double click has already made it.
void TimelineView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    if (const std::int32_t number = slideAt(event->position().toPoint()); number != 0) {
        emit slideActivated(number);
    }
}

// A bar's times in its tooltip: too many figures to print on a bar.
bool TimelineView::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QWidget::event(event);
    }
    auto* help = static_cast<QHelpEvent*>(event);
    // slideAt may answer from a sound bar, so the slide is looked up by number. With no slide the
    // tooltip is hidden and the event is marked as handled.
    const std::int32_t number = slideAt(help->pos());
    const auto slide =
        std::find_if(mTimeline.slides.begin(), mTimeline.slides.end(),
                     [number](const TimelineSlide& s) { return s.number == number; });
    if (number == 0 || slide == mTimeline.slides.end()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    QString text = QStringLiteral("Slide %1: %2 to %3")
                       .arg(number)
                       .arg(timelineTimeText(slide->startMs), timelineTimeText(slide->endMs));
    // The picture time is listed only when the slide has a delay.
    if (slide->pictureMs > slide->startMs) {
        text += QStringLiteral(", picture at %1").arg(timelineTimeText(slide->pictureMs));
    }
    if (slide->wait != TimelineSlide::Wait::None) {
        text += QStringLiteral("\nWaits for a %1: taken as pressed after %2 s")
                    .arg(waitName(slide->wait))
                    .arg(static_cast<double>(mTimeline.assumedWaitMs) / 1000.0);
    }
    QToolTip::showText(help->globalPos(), text, this);
    return true;
}

} // namespace marquelle::editor
