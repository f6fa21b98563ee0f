// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoadSettingsPage.h"

#include "SettingsPage.h"

namespace marquelle::editor {

// The range test works because the five page ids are consecutive, 1001 to 1005. A widget that is
// not a SettingsPage is skipped too.
int LoadSettingsPage(Slide& record, QWidget* page, int pageId) {
    auto* settingsPage = qobject_cast<SettingsPage*>(page);
    if (settingsPage != nullptr && pageId >= ImagePageId && pageId <= SoundExitPageId) {
        settingsPage->load(record);
    }
    return 0;
}

} // namespace marquelle::editor
