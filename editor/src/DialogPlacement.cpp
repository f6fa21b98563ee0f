// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogPlacement.h"

#include "marquelle/platform/DialogUnits.h"
#include "marquelle/platform/TemplateScale.h"

namespace marquelle::editor {

void placeOverOwner(QWidget& box, const QWidget* owner, int xDialogUnits, int yDialogUnits) {
    // Replaces all the flags the form set, so the box has no title bar and the stylesheet's border
    // stands in for the window frame.
    box.setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    platform::scaleTemplate(box, platform::templateScaleForPrimaryScreen());
    // Selected by object name, so the border goes on this box alone and not on other dialogs it
    // may own.
    box.setStyleSheet(
        QStringLiteral("QDialog#%1 { border: 3px outset palette(mid); }").arg(box.objectName()));
    // With no owner the box is still scaled and framed; only its position is left to the toolkit.
    if (owner == nullptr) {
        return;
    }
    const int left = platform::horizontalPixels(xDialogUnits);
    // The box's bottom edge sits yDialogUnits above the owner's bottom edge; mapToGlobal turns
    // that point in the owner into screen coordinates.
    const int top = owner->height() - platform::verticalPixels(yDialogUnits) - box.height();
    box.move(owner->mapToGlobal(QPoint(left, top)));
}

} // namespace marquelle::editor
