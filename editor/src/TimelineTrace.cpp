// SPDX-License-Identifier: GPL-3.0-or-later
#include "TimelineTrace.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace marquelle::editor {
namespace {

// Reads the advance event's "by" field. Any other value, or none, counts as no wait.
TimelineSlide::Wait waitOf(const QString& cause) {
    if (cause == QLatin1String("key")) {
        return TimelineSlide::Wait::Key;
    }
    if (cause == QLatin1String("button")) {
        return TimelineSlide::Wait::Button;
    }
    return TimelineSlide::Wait::None;
}

// A "track" field marks a disc sound. Otherwise the file's ending decides, ignoring case:
// "SONG.MID" is Midi, while "a.wav" or no file is Wave.
TimelineSound::Kind kindOf(const QJsonObject& start) {
    if (start.contains(QLatin1String("track"))) {
        return TimelineSound::Kind::Disc;
    }
    const QString file = start.value(QLatin1String("file")).toString().toLower();
    for (const char* ending : {".mid", ".midi", ".rmi", ".kar"}) {
        if (file.endsWith(QLatin1String(ending))) {
            return TimelineSound::Kind::Midi;
        }
    }
    return TimelineSound::Kind::Wave;
}

// Folds the trace's events, in order, into a Timeline. A slide closes at its advance, and a sound
// at the next sound_start, sound_end, black or abort. Times stay absolute until finish makes them
// relative to the origin.
class TraceReading {
  public:
    explicit TraceReading(std::int64_t pressAfterMs) { mTimeline.assumedWaitMs = pressAfterMs; }

    // False once the pass is over.
    bool take(std::int64_t tMs, const QString& event, const QJsonObject& fields) {
        const auto slide = static_cast<std::int32_t>(fields.value(QLatin1String("slide")).toInt());
        if (event == QLatin1String("pass_start")) {
            // Only the first pass is read, and pass 2 stops the reading. A pass_start without
            // "pass" reads as 0 and counts as the first.
            if (fields.value(QLatin1String("pass")).toInt() > 1) {
                return false;
            }
            // The origin lies assumedWaitMs past the pass start: a pass_start at 200 ms with a
            // 1000 ms wait puts the first slide's start at 1200 ms.
            mTimeline.originMs = tMs + mTimeline.assumedWaitMs;
            mSlideStartMs = mTimeline.originMs;
        } else if (event == QLatin1String("draw")) {
            // try_emplace keeps a slide's first draw, so a redraw does not move its picture time.
            mDrawnMs.try_emplace(slide, tMs);
        } else if (event == QLatin1String("advance")) {
            const auto drawn = mDrawnMs.find(slide);
            const bool shown = drawn != mDrawnMs.end();
            // A slide advanced without being drawn takes the advance time as its picture time and
            // is marked not shown.
            mTimeline.slides.push_back({slide, mSlideStartMs, shown ? drawn->second : tMs, tMs,
                                        shown,
                                        waitOf(fields.value(QLatin1String("by")).toString())});
            // Erased so that a later visit to the same slide starts without a draw.
            mDrawnMs.erase(slide);
            mSlideStartMs = tMs;
        } else if (event == QLatin1String("sound_start")) {
            // A new sound first closes any sound still playing at this moment.
            endSound(tMs);
            mSound = TimelineSound{slide, kindOf(fields), tMs, tMs, {{tMs, mVolume}}};
        } else if (event == QLatin1String("volume")) {
            // The volume is tracked even with no sound playing, so the next sound's first level
            // starts from it. A missing value reads as 0.
            mVolume = fields.value(QLatin1String("value")).toInt();
            if (mSound) {
                mSound->levels.emplace_back(tMs, mVolume);
            }
        } else if (event == QLatin1String("sound_end") || event == QLatin1String("black") ||
                   event == QLatin1String("abort")) {
            endSound(tMs);
        }
        // Black and abort end the reading once the sound is closed. Every other event, known or
        // not, lets it continue.
        return event != QLatin1String("black") && event != QLatin1String("abort");
    }

    Timeline finish() {
        // A sound still open at the end closes at the last advance, not at the last event.
        endSound(mSlideStartMs);
        const std::int64_t origin = mTimeline.originMs;
        // Times before the origin clamp to 0. With the origin at 1200, 900 becomes 0 and 3400
        // becomes 2200.
        const auto fromOrigin = [origin](std::int64_t& ms) {
            ms = std::max<std::int64_t>(0, ms - origin);
        };
        for (TimelineSlide& slide : mTimeline.slides) {
            fromOrigin(slide.startMs);
            fromOrigin(slide.pictureMs);
            fromOrigin(slide.endMs);
        }
        for (TimelineSound& sound : mTimeline.sounds) {
            fromOrigin(sound.startMs);
            fromOrigin(sound.endMs);
            for (auto& level : sound.levels) {
                fromOrigin(level.first);
            }
        }
        // The total is the last slide's end, or 0 when no slide was advanced.
        mTimeline.totalMs = mTimeline.slides.empty() ? 0 : mTimeline.slides.back().endMs;
        return std::move(mTimeline);
    }

  private:
    void endSound(std::int64_t tMs) {
        if (!mSound) {
            return;
        }
        // A sound never ends before it starts. Its level curve gets a closing point at its end.
        mSound->endMs = std::max(mSound->startMs, tMs);
        mSound->levels.emplace_back(mSound->endMs, mVolume);
        mTimeline.sounds.push_back(std::move(*mSound));
        mSound.reset();
    }

    Timeline mTimeline;
    std::int64_t mSlideStartMs = 0;
    std::unordered_map<std::int32_t, std::int64_t> mDrawnMs;
    std::optional<TimelineSound> mSound;
    int mVolume = 100;
};

} // namespace

// Each non-blank line must be a JSON object with a numeric t_ms and a string event. The first line
// that is not ends the whole reading with an error giving its number (blank lines count) and its
// first 80 bytes.
Timeline readTimeline(const QByteArray& trace, std::int64_t pressAfterMs) {
    TraceReading reading(pressAfterMs);
    qsizetype lineNumber = 0;
    for (const QByteArray& line : trace.split('\n')) {
        ++lineNumber;
        if (line.trimmed().isEmpty()) {
            continue;
        }
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
        const QJsonObject fields = document.object();
        if (parseError.error != QJsonParseError::NoError || !document.isObject() ||
            !fields.value(QLatin1String("t_ms")).isDouble() ||
            !fields.value(QLatin1String("event")).isString()) {
            Timeline unreadable;
            unreadable.error = QStringLiteral("Line %1 of the dry run is not a trace event: %2")
                                   .arg(lineNumber)
                                   .arg(QString::fromUtf8(line.left(80)));
            return unreadable;
        }
        // A fractional t_ms is truncated, so 1234.9 becomes 1234.
        const auto tMs = static_cast<std::int64_t>(fields.value(QLatin1String("t_ms")).toDouble());
        // When take stops the reading, finish still runs, so the events read so far make the
        // timeline.
        if (!reading.take(tMs, fields.value(QLatin1String("event")).toString(), fields)) {
            break;
        }
    }
    return reading.finish();
}

} // namespace marquelle::editor
