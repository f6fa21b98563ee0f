// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/document/Presentation.h"

namespace marquelle {

// The chain of slides is freed by Slide's own loop.
Presentation::~Presentation() = default;

// Resetting `firstSlide` frees the whole chain, and zeroing `slideCount` keeps slideAt from
// walking it. Window handles are only set to null.
int clearPresentation(Presentation& presentation) {
    presentation.firstSlide.reset();
    presentation.pageBeingCreated = 0;
    presentation.fileName.clear();
    presentation.currentSlide = 0;
    presentation.panelWindow = nullptr;
    presentation.settingsFrame = nullptr;
    presentation.notebookWindow = nullptr;
    presentation.pageWindows.fill(nullptr);
    presentation.slideCount = 0;
    return 0;
}

Slide* findSlide(Presentation& presentation) {
    if (presentation.currentSlide == 0) {
        return &presentation.defaults;
    }
    return slideAt(presentation, presentation.currentSlide);
}

// Follows `position - 1` links from the head; for example, position 3 follows `next` twice. A
// chain shorter than `slideCount` gives null instead of a bad dereference.
Slide* slideAt(Presentation& presentation, std::int32_t position) {
    if (position < 1 || position > presentation.slideCount) {
        return nullptr;
    }
    Slide* slide = presentation.firstSlide.get();
    for (std::int32_t step = 1; step < position && slide != nullptr; ++step) {
        slide = slide->next.get();
    }
    return slide;
}

// Walks to the final empty link so the new slide always ends up last.
Slide& appendSlide(Presentation& presentation) {
    std::unique_ptr<Slide>* link = &presentation.firstSlide;
    while (*link) {
        link = &(*link)->next;
    }
    *link = std::make_unique<Slide>();
    ++presentation.slideCount;
    return **link;
}

} // namespace marquelle
