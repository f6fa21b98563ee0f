#pragma once

#include "marquelle/document/Presentation.h"

namespace marquelle::editor {

// Opens the "Presentation Settings" window on slide `currentSlide` (0: the defaults template)
// and returns at once, always 0; `frameWindow` and `panelWindow` are disabled until OK or
// Cancel closes it.
int OpenSettingsWindow(Presentation& presentation);

} // namespace marquelle::editor
