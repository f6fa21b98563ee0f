// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/Dialogs.h"

namespace marquelle::platform {

void Dialogs::showMessage(const std::string& text, const std::string& title) {
    // A plain message: one Ok button and no icon.
    messageBox({text, title, MessageButtons::Ok, MessageIcon::None, 1, nullptr});
}

} // namespace marquelle::platform
