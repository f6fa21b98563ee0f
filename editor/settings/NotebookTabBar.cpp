// SPDX-License-Identifier: GPL-3.0-or-later
#include "NotebookTabBar.h"

#include <QStyleOptionTab>
#include <QStylePainter>

namespace marquelle::editor {

NotebookTabBar::NotebookTabBar(QWidget* parent) : QTabBar(parent) {
    // Without expanding, the tabs keep their hinted widths instead of stretching across the bar.
    setExpanding(false);
}

void NotebookTabBar::setMajor(int index, bool major) {
    // The major flag lives in the tab's data. A tab with no data reads as minor, because an empty
    // QVariant converts to false. update() repaints so the bold change shows.
    setTabData(index, major);
    update();
}

bool NotebookTabBar::isMajor(int index) const {
    return tabData(index).toBool();
}

void NotebookTabBar::setTabDimensions(QSize major, QSize minor) {
    mMajorSize = major;
    mMinorSize = minor;
    updateGeometry();
    // Tab sizes are cached until the tabs change; setting the texts again redoes the layout.
    for (int index = 0; index < count(); ++index) {
        setTabText(index, tabText(index));
    }
}

QSize NotebookTabBar::tabSizeHint(int index) const {
    const QSize size = isMajor(index) ? mMajorSize : mMinorSize;
    // QSize() is invalid, so until setTabDimensions gives a real size, Qt's own hint applies.
    return size.isValid() && !size.isEmpty() ? size : QTabBar::tabSizeHint(index);
}

QSize NotebookTabBar::minimumTabSizeHint(int index) const {
    // Giving the same size as the minimum keeps Qt from shrinking the tabs below their set size.
    return tabSizeHint(index);
}

void NotebookTabBar::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    const QFont plain = font();
    QFont bold = plain;
    bold.setBold(true);
    // The current tab overlaps its neighbours, so it is drawn last.
    const auto paintTab = [&](int index) {
        QStyleOptionTab option;
        initStyleOption(&option, index);
        painter.drawControl(QStyle::CE_TabBarTabShape, option);
        // The font is switched only for the label: the shape is drawn the same for both kinds.
        painter.setFont(isMajor(index) ? bold : plain);
        painter.drawControl(QStyle::CE_TabBarTabLabel, option);
    };
    for (int index = 0; index < count(); ++index) {
        if (index != currentIndex()) {
            paintTab(index);
        }
    }
    if (currentIndex() >= 0) {
        paintTab(currentIndex());
    }
}

} // namespace marquelle::editor
