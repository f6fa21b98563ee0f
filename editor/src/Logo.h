// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPixmap>

namespace marquelle::editor {

// The editor's logo (299 x 170) and its window icon, drawn rather than stored, so that they
// look the same on every screen depth.
QPixmap makeLogo();
QIcon makeWindowIcon();

} // namespace marquelle::editor
