// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/document/Presentation.h"
#include "marquelle/platform/Dialogs.h"

#include <cstdint>

namespace marquelle::editor {

// Rebuilds the list of the slide list panel `panel` (a handle as stored in `panelWindow`):
// entry i reads i, two blanks, the slide's description; nothing is selected afterwards.
void FillSlideList(Presentation& presentation, WindowHandle panel);

// Appends a slide made from the defaults template (order `slideCount`, no image or sound file,
// "New Slide #" + `currentSlide`) and sets `newSlidePending`. The caller has already counted it
// in `slideCount` and set `currentSlide` to it.
void AddSlide(Presentation& presentation);

// Removes slide `slideNumber` after the "Be Careful" question (asked only when
// `newSlidePending` is 0), renumbers the rest, sets `currentSlide` to 0 and refills the panel.
// 0 when the slide was removed, 1 when it was kept.
int RemoveSlide(Presentation& presentation, std::int32_t slideNumber, platform::Dialogs& dialogs);

} // namespace marquelle::editor
