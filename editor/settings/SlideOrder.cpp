// SPDX-License-Identifier: GPL-3.0-or-later
#include "SlideOrder.h"

#include <utility>

namespace marquelle::editor {
namespace {

// The link that holds the slide at `position`: the list head for 1.
std::unique_ptr<Slide>* linkAt(Presentation& presentation, std::int32_t position) {
    std::unique_ptr<Slide>* link = &presentation.firstSlide;
    for (std::int32_t step = 1; step < position && *link; ++step) {
        link = &(*link)->next;
    }
    return link;
}

} // namespace

void moveSlide(Presentation& presentation, std::int32_t from, std::int32_t to) {
    if (from == to || from < 1 || to < 1 || from > presentation.slideCount ||
        to > presentation.slideCount) {
        return;
    }
    std::unique_ptr<Slide>* fromLink = linkAt(presentation, from);
    std::unique_ptr<Slide> moved = std::move(*fromLink);
    *fromLink = std::move(moved->next);
    // With the slide taken out, the link of position `to` is where it goes in either direction.
    std::unique_ptr<Slide>* toLink = linkAt(presentation, to);
    moved->next = std::move(*toLink);
    *toLink = std::move(moved);
}

void renumberSlides(Presentation& presentation) {
    std::int16_t position = 1;
    for (Slide* slide = presentation.firstSlide.get(); slide != nullptr;
         slide = slide->next.get()) {
        slide->order = position++;
    }
}

} // namespace marquelle::editor
