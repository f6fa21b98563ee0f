// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EditorServices.h"
#include "ShowHistory.h"
#include "marquelle/document/Presentation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace marquelle::editor {

// Whether `a` comes before `b` as a person sorts names: runs of digits compare as numbers
// ("slide 2" before "slide 10"), letters regardless of case.
bool namedBefore(const std::string& a, const std::string& b);

// One slide per picture, made from the defaults as Add makes one, its picture set and its
// description the file's name without extension; inserted after the slide at `afterPosition`
// (0: at the start), in the pictures' order, and the list renumbered. Returns how many were
// inserted: the list holds at most maximumSlideCount slides.
std::int32_t insertPictureSlides(Presentation& presentation,
                                 const std::vector<std::string>& pictures,
                                 std::int32_t afterPosition);

// File > Add Pictures...: chooses many pictures at once and inserts their slides after the
// slide highlighted in the list (or at the end), sorted by name; one step of undo. Nothing
// without an open show.
void AddPictures(Presentation& presentation, EditorServices& services, ShowHistory& history);

} // namespace marquelle::editor
