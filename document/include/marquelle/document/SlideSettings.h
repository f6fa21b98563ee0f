// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/document/FixedString.h"

#include <cstdint>

namespace marquelle {

// What moves the show on to the next slide.
enum AdvanceMethod : std::int32_t {
    TimeSet = 0,
    Keyboard = 1,
    Mouse = 2,
    EndOfSound = 3,
};

// Everything a slide holds except its link, in file order. Widths are the editor's; the
// presenter's reader keeps `volume` to `fadeInTenths` to 16 bits (see ReadWidths), so both
// programs share this record. Kept apart from the link so that copying and comparing the
// settings cannot forget a field.
struct SlideSettings {
    std::int16_t order = 0;
    PathString imageFile;
    DescriptionString description;
    std::int16_t reserved = 0;
    std::int16_t delayImage = 0;
    std::int16_t delayMin = 0;
    std::int16_t delaySec = 0;
    std::int16_t delayTenths = 0;
    std::int32_t useSound = 0;
    std::int32_t fitToScreen = 0;
    std::int32_t background = 0; // 0 black, 1 white
    std::int32_t advanceMethod = TimeSet;
    std::int32_t advanceMin = 0;
    std::int32_t advanceSec = 0;
    std::int32_t advanceTenths = 0;
    std::int8_t advanceKey = 0;     // 0 Space bar, 1 Enter
    std::int32_t advanceButton = 0; // 0 left, 1 right
    std::int32_t clearPrevious = 0;
    PathString soundFile;
    std::int32_t volume = 0;    // percent, 0..100
    std::int32_t soundType = 0; // 1 wave or MIDI file, 0 compact disc
    std::int32_t cdTrack = 0;
    std::int32_t fromMin = 0;
    std::int32_t fromSec = 0;
    std::int32_t fromTenths = 0;
    std::int32_t startAtImage = 0; // 1 at image display, 0 after time delay
    std::int32_t startDelayMin = 0;
    std::int32_t startDelaySec = 0;
    std::int32_t startDelayTenths = 0;
    std::int32_t fadeIn = 0;
    std::int32_t fadeInMin = 0;
    std::int32_t fadeInSec = 0;
    std::int32_t fadeInTenths = 0;
    std::int16_t endWithImage = 0; // 1 with the image, 0 after it
    std::int16_t fadeOut = 0;
    std::int16_t fadeOutMin = 0;
    std::int16_t fadeOutSec = 0;
    std::int16_t fadeOutTenths = 0;

    bool operator==(const SlideSettings&) const = default;
};

} // namespace marquelle
