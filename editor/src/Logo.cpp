// SPDX-License-Identifier: GPL-3.0-or-later
#include "Logo.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace marquelle::editor {
namespace {

// A picture frame with a play mark: the two halves of the tool, shows and presenting.
void drawEmblem(QPainter& painter, const QRectF& box) {
    // The emblem is laid out on a 32 by 32 grid scaled to the box width; the height is not used,
    // so the box is taken as square. The logo's 64-pixel box gives unit 2, so the frame pen is 4
    // pixels wide.
    const qreal unit = box.width() / 32.0;
    painter.setPen(QPen(QColor(0xf4, 0xc4, 0x30), 2.0 * unit));
    painter.setBrush(QColor(0x1d, 0x3f, 0x72));
    // The frame is inset 2 units at the sides and 5 at the top and bottom, a 28 by 22 unit
    // rectangle with rounded corners of 3 units.
    painter.drawRoundedRect(box.adjusted(2 * unit, 5 * unit, -2 * unit, -5 * unit), 3 * unit,
                            3 * unit);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xf4, 0xc4, 0x30));
    // The play triangle runs from (12,10) and (12,22) to its tip at (22,16), level with the
    // frame's middle row at 16 units.
    const QPointF play[] = {
        box.topLeft() + QPointF(12 * unit, 10 * unit),
        box.topLeft() + QPointF(12 * unit, 22 * unit),
        box.topLeft() + QPointF(22 * unit, 16 * unit),
    };
    painter.drawPolygon(play, 3);
}

} // namespace

QPixmap makeLogo() {
    QPixmap logo(299, 170);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient runs top to bottom over the whole 170-pixel height of the pixmap.
    QLinearGradient sky(0, 0, 0, 170);
    sky.setColorAt(0, QColor(0x10, 0x22, 0x44));
    sky.setColorAt(1, QColor(0x2b, 0x55, 0x94));
    painter.fillRect(logo.rect(), sky);
    // The emblem takes the left 64-pixel square, and the title starts at x 92, just right of it.
    drawEmblem(painter, QRectF(20, 25, 64, 64));
    painter.setPen(QColor(0xf4, 0xc4, 0x30));
    QFont title("Times New Roman");
    title.setPixelSize(40);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRectF(92, 30, 200, 56), Qt::AlignLeft | Qt::AlignVCenter, "Marquelle");
    QFont subtitle("Helvetica");
    subtitle.setPixelSize(13);
    painter.setFont(subtitle);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 108, 299, 20), Qt::AlignHCenter, "MultiMedia Presentation Tool");
    painter.drawText(QRectF(0, 138, 299, 20), Qt::AlignHCenter, "Version 1.2");
    painter.setPen(QPen(QColor(0xf4, 0xc4, 0x30), 2));
    painter.setBrush(Qt::NoBrush);
    // The 2-pixel border is drawn on a rectangle inset by 1 pixel, so its stroke stays inside the
    // 299 x 170 pixmap.
    painter.drawRect(QRectF(1, 1, 297, 168));
    return logo;
}

QIcon makeWindowIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64}) {
        // A new pixmap's content is undefined, so it is filled transparent before the emblem is
        // drawn.
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        drawEmblem(painter, QRectF(0, 0, size, size));
        // Painting is ended before the pixmap is added to the icon, so the icon gets the finished
        // picture.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace marquelle::editor
