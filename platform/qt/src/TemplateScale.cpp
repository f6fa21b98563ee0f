// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/TemplateScale.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace marquelle::platform {
namespace {

// The cast truncates toward zero, so 100 pixels at 1.327 become 132, not 133.
int scaled(int pixels, double factor) {
    return static_cast<int>(pixels * factor);
}

QRect scaled(const QRect& rect, TemplateScale scale) {
    return {scaled(rect.x(), scale.width), scaled(rect.y(), scale.height),
            scaled(rect.width(), scale.width), scaled(rect.height(), scale.height)};
}

} // namespace

TemplateScale templateScaleForScreen(int screenWidth) {
    // Only these two exact widths scale; a screen 1366 or 1920 pixels wide keeps 1.0 in both
    // directions.
    if (screenWidth == 1024 || screenWidth == 1280) {
        return {1.327, 1.227};
    }
    return {};
}

TemplateScale templateScaleForPrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the templates stay unscaled.
    return screen != nullptr ? templateScaleForScreen(screen->geometry().width()) : TemplateScale{};
}

void scaleTemplate(QWidget& root, TemplateScale scale) {
    if (scale == TemplateScale{}) {
        return;
    }
    // Fonts keep their size: text that fits the template fits the larger controls too.
    for (QWidget* child : root.findChildren<QWidget*>()) {
        const QWidget* parent = child->parentWidget();
        // Only children placed by position are moved, because a parent with a layout places its
        // own children and a separate window keeps its own geometry. Each geometry is relative to
        // its parent, so scaling every level by the same factors keeps nested positions in
        // proportion.
        if (parent != nullptr && parent->layout() == nullptr && !child->isWindow()) {
            child->setGeometry(scaled(child->geometry(), scale));
        }
    }
    const QSize size(scaled(root.width(), scale.width), scaled(root.height(), scale.height));
    // A root whose minimum equals its maximum is fixed in size and resize alone would be held at
    // the old limits; setFixedSize moves both limits to the new size.
    if (root.minimumSize() == root.maximumSize()) {
        root.setFixedSize(size);
    } else {
        root.resize(size);
    }
}

} // namespace marquelle::platform
