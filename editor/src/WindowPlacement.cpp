// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPlacement.h"

#include "marquelle/platform/TemplateScale.h"

#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace marquelle::editor {
namespace {

constexpr int normalWidth = 429;
constexpr int normalHeight = 341;
constexpr int logoWidth = 299;
constexpr int logoHeight = 170;

// Window managers frame a new window a moment after it is mapped; these are the moments to
// look again, from the show on.
constexpr int frameChecksMs[] = {30, 100, 250, 600, 1500};

QMargins decorationOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle != nullptr ? handle->frameMargins() : QMargins();
}

void fitToFrame(QWidget& window, const QRect& frame, const QMargins& decoration) {
    window.setFixedSize(frame.width() - decoration.left() - decoration.right(),
                        frame.height() - decoration.top() - decoration.bottom());
    // A top-level window's position is that of its frame.
    window.move(frame.topLeft());
}

} // namespace

ScreenPlacement mainWindowPlacement(int screenWidth, int screenHeight) {
    // The window grows on the larger screens as its templates do.
    const platform::TemplateScale scale = platform::templateScaleForScreen(screenWidth);
    const int width = static_cast<int>(normalWidth * scale.width);
    const int height = static_cast<int>(normalHeight * scale.height);
    return {screenWidth / 2 - width / 2, screenHeight / 2 - height / 2, width, height};
}

ScreenPlacement logoPlacement(int screenWidth, int screenHeight) {
    return {screenWidth / 2 - 149, screenHeight / 2 - 85, logoWidth, logoHeight};
}

int topFromScreenTop(const ScreenPlacement& placement, int screenHeight) {
    return screenHeight - placement.y - placement.height;
}

void showInFrame(QWidget& window, const QRect& frame) {
    auto applied = std::make_shared<QMargins>(decorationOf(window));
    fitToFrame(window, frame, *applied);
    window.show();
    const QPointer<QWidget> guarded(&window);
    for (const int delayMs : frameChecksMs) {
        QTimer::singleShot(delayMs, &window, [guarded, frame, applied] {
            const QMargins decoration = guarded ? decorationOf(*guarded) : QMargins();
            // Once fitted the window is the user's to move.
            if (guarded && decoration != *applied) {
                *applied = decoration;
                fitToFrame(*guarded, frame, decoration);
            }
        });
    }
}

} // namespace marquelle::editor
