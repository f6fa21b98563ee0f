// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EditorServices.h"
#include "marquelle/document/Presentation.h"

#include <cstdint>

namespace marquelle::editor {

// The state of the open settings window: the record it edits and the working copy that the
// pages write into until OK copies it back.
struct SettingsEdit {
    explicit SettingsEdit(EditorServices& editorServices) : services(editorServices) {}

    EditorServices& services;
    Presentation* presentation = nullptr; // not owned
    Slide* target = nullptr;              // a slide of the list, or `defaults`; not owned
    Slide working;
    std::int32_t startOrder = 0;

    // Editing the defaults template rather than a slide; asked at the moment of each event.
    [[nodiscard]] bool defaultsMode() const { return presentation->currentSlide == 0; }
};

} // namespace marquelle::editor
