// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QRect;
class QWidget;

namespace marquelle::editor {

// A window's place in the window system's own terms: the lower-left corner counted from the
// lower left of the screen, and the size.
struct ScreenPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const ScreenPlacement&) const = default;
};

// The main window: larger on the two screen widths it was drawn for (1024 and 1280), its
// normal size on any other; centred.
ScreenPlacement mainWindowPlacement(int screenWidth, int screenHeight);

// The 299 x 170 logo, centred.
ScreenPlacement logoPlacement(int screenWidth, int screenHeight);

// The top edge, counted from the top of the screen, of a placement on a screen that tall.
int topFromScreenTop(const ScreenPlacement& placement, int screenHeight);

// Shows a top-level window so that its frame, the window manager's title bar and border
// included, covers `frame` (screen pixels from the top left): the client area is what the
// decoration leaves. The decoration is known only once the window manager has framed the
// window, so size and place are put right again when it has.
void showInFrame(QWidget& window, const QRect& frame);

} // namespace marquelle::editor
