// SPDX-License-Identifier: GPL-3.0-or-later
#include "Thumbnails.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

namespace marquelle::editor {
namespace {

// A frame for a picture still being made; a crossed frame for one that cannot be read.
QIcon framedIcon(bool crossed) {
    QPixmap pixmap(Thumbnails::size);
    pixmap.fill(QColor(0xe8, 0xe8, 0xe8));
    QPainter painter(&pixmap);
    painter.setPen(QColor(0x90, 0x90, 0x90));
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    if (crossed) {
        painter.setPen(QPen(QColor(0xb0, 0x30, 0x30), 2));
        painter.drawLine(8, 6, pixmap.width() - 9, pixmap.height() - 7);
        painter.drawLine(8, pixmap.height() - 7, pixmap.width() - 9, 6);
    }
    return QIcon(pixmap);
}

// Read at the small size where the format can (JPEG decodes a fraction of its pixels).
QImage readSmall(const QString& file) {
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid()) {
        reader.setScaledSize(full.scaled(Thumbnails::size, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (!image.isNull() &&
        (image.width() > Thumbnails::size.width() || image.height() > Thumbnails::size.height())) {
        image = image.scaled(Thumbnails::size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

} // namespace

Thumbnails::Thumbnails() : mPlaceholder(framedIcon(false)), mMissing(framedIcon(true)) {
    // The machine is shared with the show being edited: one worker is enough for small pictures.
    mWorkers.setMaxThreadCount(1);
}

Thumbnails::~Thumbnails() {
    mWorkers.clear();
    mWorkers.waitForDone();
}

QIcon Thumbnails::icon(const QString& file) {
    if (const auto made = mMade.constFind(file); made != mMade.constEnd()) {
        return *made;
    }
    if (file.isEmpty()) {
        return mMissing;
    }
    if (!mAsked.contains(file)) {
        mAsked.insert(file);
        mWorkers.start([this, file] {
            const QImage image = readSmall(file);
            QMetaObject::invokeMethod(
                this, [this, file, image] { store(file, image); }, Qt::QueuedConnection);
        });
    }
    return mPlaceholder;
}

void Thumbnails::store(const QString& file, const QImage& image) {
    if (image.isNull()) {
        mMade.insert(file, mMissing);
    } else {
        // Centred on a square of the thumbnail's size, so rows line up.
        QPixmap framed(size);
        framed.fill(Qt::transparent);
        QPainter painter(&framed);
        painter.drawImage((size.width() - image.width()) / 2, (size.height() - image.height()) / 2,
                          image);
        painter.end();
        mMade.insert(file, QIcon(framed));
    }
    emit ready(file);
}

} // namespace marquelle::editor
