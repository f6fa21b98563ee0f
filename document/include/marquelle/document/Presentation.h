// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/document/Slide.h"

#include <array>
#include <cstdint>
#include <memory>

namespace marquelle {

// Opaque handle of a window that the document only records for its program.
using WindowHandle = void*;

// The document: the ordered slide list and the editor's per-document state.
struct Presentation {
    std::int32_t slideCount = 0;
    std::int32_t currentSlide = 0; // 0 names `defaults`
    Slide defaults;
    std::unique_ptr<Slide> firstSlide;
    PathString fileName;
    WindowHandle frameWindow = nullptr;
    WindowHandle panelWindow = nullptr;
    WindowHandle settingsFrame = nullptr;
    WindowHandle notebookWindow = nullptr;
    std::array<WindowHandle, 5> pageWindows{};
    PathString imageDir;
    PathString soundDir;
    std::int32_t untitled = 0;
    std::int32_t modified = 0;
    std::int32_t newSlidePending = 0;
    std::int16_t pageBeingCreated = 0;

    Presentation() = default;
    Presentation(const Presentation&) = delete;
    Presentation& operator=(const Presentation&) = delete;
    ~Presentation();
};

// Frees the slide list and resets the per-document fields; keeps `defaults`, the folders,
// the flags and `frameWindow`. Always returns 0.
int clearPresentation(Presentation& presentation);

// The slide `currentSlide` names: `defaults` for 0, else the slide at that 1-based position;
// null when the position lies outside the list.
Slide* findSlide(Presentation& presentation);

// The slide at a 1-based position, or null outside 1..slideCount.
Slide* slideAt(Presentation& presentation, std::int32_t position);

// Appends a zero slide at the end of the list, counts it in `slideCount` and returns it; the
// caller sets its order and settings.
Slide& appendSlide(Presentation& presentation);

} // namespace marquelle
