// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace marquelle::editor {

// One slide as the dry run played it, in milliseconds from the first slide's start.
struct TimelineSlide {
    enum class Wait { None, Key, Button };

    std::int32_t number = 0;
    std::int64_t startMs = 0;
    // When the picture appeared; the time before it is the slide's delay. Equal to `endMs` when
    // no picture was drawn (one that could not be read leaves the previous one on screen).
    std::int64_t pictureMs = 0;
    std::int64_t endMs = 0;
    bool pictureShown = true;
    // A key or button slide: the dry run pressed it `assumedWaitMs` after it was armed.
    Wait wait = Wait::None;
};

struct TimelineSound {
    enum class Kind { Wave, Midi, Disc };

    std::int32_t slide = 0;
    Kind kind = Kind::Wave;
    std::int64_t startMs = 0;
    std::int64_t endMs = 0;
    // The master volume (0 to 100) from the start on, step by step: fades are its ramps.
    std::vector<std::pair<std::int64_t, int>> levels;
};

struct Timeline {
    std::vector<TimelineSlide> slides; // in playing order, each starting where the last ended
    std::vector<TimelineSound> sounds;
    std::int64_t totalMs = 0;
    std::int64_t assumedWaitMs = 0;
    // Where the first slide starts on the dry run's clock: the press of the starting key.
    std::int64_t originMs = 0;
    QString error; // why there is no timeline; empty when there is one
};

// Reads the dry run's trace (one JSON object a line, see `present --dry-run`) of one pass
// started by a press `pressAfterMs` after the pass began. A line that is not of the trace's
// shape gives a Timeline whose `error` names it.
Timeline readTimeline(const QByteArray& trace, std::int64_t pressAfterMs);

} // namespace marquelle::editor
