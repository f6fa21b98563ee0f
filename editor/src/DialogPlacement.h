// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace marquelle::editor {

// Gives a box of a template without a title bar its dialog border, and puts it at its
// template's position (dialog units, counted from the lower left of `owner`).
void placeOverOwner(QWidget& box, const QWidget* owner, int xDialogUnits, int yDialogUnits);

} // namespace marquelle::editor
