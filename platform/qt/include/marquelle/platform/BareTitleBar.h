// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace marquelle::platform {

// Asks the window manager for a title bar without minimise, maximise and close on a top-level
// window that only its own buttons may end; call before it is first shown. Qt's window flags
// cannot say so on X11 (without any of those buttons it leaves the choice to the window
// manager, which then offers all of them), so the request is the window's motif hints. Window
// managers may keep a close button; elsewhere than on X11 nothing happens.
void askForBareTitleBar(QWidget& window);

} // namespace marquelle::platform
