// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EditorServices.h"
#include "marquelle/document/Presentation.h"

namespace marquelle::editor {

// Plays the sound set on the "Sound" page until the user presses "Stop": the file typed in its
// field, or the disc from `slide`'s track and start position. 1 when the disc holds no audio,
// else 0. A file that cannot be played is reported in a message box and nothing is shown.
int PreviewSound(Presentation& presentation, Slide& slide, EditorServices& services);

} // namespace marquelle::editor
