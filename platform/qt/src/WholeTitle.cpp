// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/WholeTitle.h"

#include <QFontMetrics>
#include <QWidget>

namespace marquelle::platform {
namespace {

// The icon, the buttons and the padding of a title bar, as window managers commonly draw them.
constexpr int titleBarDecorationWidth = 130;

} // namespace

int widthForWholeTitle(const QWidget& window) {
    // Title bars commonly use a bold face of the desktop's font.
    QFont titleFont = window.font();
    titleFont.setBold(true);
    return QFontMetrics(titleFont).horizontalAdvance(window.windowTitle()) +
           titleBarDecorationWidth;
}

} // namespace marquelle::platform
