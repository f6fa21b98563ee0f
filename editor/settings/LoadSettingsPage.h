// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/document/Slide.h"

#include <QWidget>

namespace marquelle::editor {

// The page ids of the settings window, in page order.
enum SettingsPageId : int {
    ImagePageId = 1001,
    NextImagePageId = 1002,
    SoundPageId = 1003,
    SoundEntryPageId = 1004,
    SoundExitPageId = 1005,
};

// Fills page `pageId` from `record` and sets its controls' enabled states. The "Next Image" page
// may change the record itself (see NextImagePage::load). Any other page id does nothing.
// Always 0.
int LoadSettingsPage(Slide& record, QWidget* page, int pageId);

} // namespace marquelle::editor
