// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/MediaDevices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marquelle::present {

// Opens the devices that answer for the compact disc. Called at most once, and only when a slide
// plays from the disc, so that a show without one never opens an audio output. Nothing: there
// are no sound devices at all.
using DiscDevicesFactory = std::function<std::unique_ptr<platform::MediaDevices>()>;

struct ShowCheckReport {
    std::int32_t slidesChecked = 0;
    // One line each, naming the slide (its 1-based position) and its file or track:
    // `slide 3: image "pics/x.bmp": cannot open pics/x.bmp: No such file or directory`.
    std::vector<std::string> problems;
};

// How far a picture is read: every row decoded, or only its headers, for a render that decodes
// each picture once, as it shows it.
enum class PictureCheck { Decoded, DeclaredSize };

// Checks the presentation `file` without showing or playing anything, with its file names taken
// as the show takes them (relative ones from the current directory): every slide's picture opens
// and decodes; its sound file is a wave or MIDI file whose length can be told; its compact-disc
// track is an audio track on the disc in the drive and its start lies inside the track. A
// presentation that cannot be read or holds no slide is a problem of its own. `namesFolder`
// stands for the folder of `file` where relative names are looked for, when not empty.
ShowCheckReport checkShow(const std::string& file, const DiscDevicesFactory& openDiscDevices,
                          const std::string& namesFolder = {},
                          PictureCheck pictures = PictureCheck::Decoded);

// What keeps the presentation `file` from being shown at all, as checkShow words it: it cannot
// be read, or it holds no slide. Nothing when it has a slide to show.
std::optional<std::string> presentationProblem(const std::string& file);

// Why the presentation `file` cannot be shown from `startSlide`, asked before anything opens: it
// holds no slide, or fewer than the start slide (one at or below 1 means the first). Nothing when
// the show can start, and when it cannot be read: the show itself reports that, as ever.
std::optional<std::string> startProblem(const std::string& file, std::int32_t startSlide);

} // namespace marquelle::present
