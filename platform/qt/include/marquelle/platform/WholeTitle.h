// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace marquelle::platform {

// The width a top-level window needs for the window manager to show its whole title beside the
// icon and buttons of the title bar, which clips a title wider than the window.
int widthForWholeTitle(const QWidget& window);

} // namespace marquelle::platform
