// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/document/Presentation.h"

#include <cstdint>

namespace marquelle::editor {

// Moves the slide at position `from` so that it stands at position `to` (both 1-based, within
// the list); the slides between shift by one toward `from`.
void moveSlide(Presentation& presentation, std::int32_t from, std::int32_t to);

// Sets every slide's `order` to its position, from 1.
void renumberSlides(Presentation& presentation);

} // namespace marquelle::editor
