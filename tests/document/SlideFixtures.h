// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/document/Presentation.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>

namespace marquelle::testing {

// Calls `visit` on every numeric field of a slide.
template <typename Visit> void forEachNumber(SlideSettings& slide, Visit visit) {
    // fillDistinct numbers the fields in the order of these 35 calls, so a SlideSettings field
    // left out here keeps whatever value it already had.
    visit(slide.order);
    visit(slide.reserved);
    visit(slide.delayImage);
    visit(slide.delayMin);
    visit(slide.delaySec);
    visit(slide.delayTenths);
    visit(slide.useSound);
    visit(slide.fitToScreen);
    visit(slide.background);
    visit(slide.advanceMethod);
    visit(slide.advanceMin);
    visit(slide.advanceSec);
    visit(slide.advanceTenths);
    visit(slide.advanceKey);
    visit(slide.advanceButton);
    visit(slide.clearPrevious);
    visit(slide.volume);
    visit(slide.soundType);
    visit(slide.cdTrack);
    visit(slide.fromMin);
    visit(slide.fromSec);
    visit(slide.fromTenths);
    visit(slide.startAtImage);
    visit(slide.startDelayMin);
    visit(slide.startDelaySec);
    visit(slide.startDelayTenths);
    visit(slide.fadeIn);
    visit(slide.fadeInMin);
    visit(slide.fadeInSec);
    visit(slide.fadeInTenths);
    visit(slide.endWithImage);
    visit(slide.fadeOut);
    visit(slide.fadeOutMin);
    visit(slide.fadeOutSec);
    visit(slide.fadeOutTenths);
}

// The visitor's field type can be deduced as a reference, such as std::int16_t&; removing the
// reference lets numeric_limits describe the field's own type.
template <typename Field> using Limits = std::numeric_limits<std::remove_reference_t<Field>>;

// Distinct values in every field, so that a record read out of step shows.
inline void fillDistinct(SlideSettings& slide, int seed) {
    int next = seed;
    forEachNumber(slide, [&next](auto& field) {
        // The modulo keeps each value between 0 and 99 for a non-negative seed, and 35 consecutive
        // values never meet again within 100: seed 70 gives 70 to 99, then 0 to 4.
        field = static_cast<std::remove_reference_t<decltype(field)>>(next++ % 100);
    });
    slide.imageFile = "/pictures/slide" + std::to_string(seed) + ".bmp";
    slide.description = "Slide number " + std::to_string(seed);
    slide.soundFile = "/sounds/slide" + std::to_string(seed) + ".wav";
}

// A list of `count` slides, each with distinct values and `order` equal to its position.
inline void appendDistinctSlides(Presentation& presentation, int count) {
    // link points at the owning pointer where the next slide belongs, so walking to the empty one
    // makes new slides follow any already in the list.
    std::unique_ptr<Slide>* link = &presentation.firstSlide;
    while (*link) {
        link = &(*link)->next;
    }
    for (int index = 0; index < count; ++index) {
        *link = std::make_unique<Slide>();
        fillDistinct(**link, index);
        (*link)->order = static_cast<std::int16_t>(presentation.slideCount + 1);
        ++presentation.slideCount;
        link = &(*link)->next;
    }
}

// Counts by following next links, not by reading slideCount, so a test can check that the two
// agree.
inline int listLength(const Presentation& presentation) {
    int length = 0;
    for (const Slide* slide = presentation.firstSlide.get(); slide; slide = slide->next.get()) {
        ++length;
    }
    return length;
}

inline std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Binary mode keeps bytes as they are; a file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFileText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}

} // namespace marquelle::testing
