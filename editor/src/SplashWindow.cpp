// SPDX-License-Identifier: GPL-3.0-or-later
#include "SplashWindow.h"

#include "Logo.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>

namespace marquelle::editor {
namespace {

constexpr int logoShownMs = 5000;

} // namespace

SplashWindow::SplashWindow()
    : QLabel(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    // Shows the logo without taking the focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The editor ends with its main window, even while the logo is still up.
    setAttribute(Qt::WA_QuitOnClose, false);
    setPixmap(makeLogo());
    setFixedSize(pixmap().size());
}

// Once showLogo installs this filter on the application, it sees the events of every object. A
// modal window being shown closes the logo, so it never lies over a box the user must answer. The
// event is always passed on.
bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched != this) {
        auto* shown = qobject_cast<QWidget*>(watched);
        if (shown != nullptr && shown->isWindow() && shown->isModal()) {
            close();
        }
    }
    return QLabel::eventFilter(watched, event);
}

void SplashWindow::showLogo() {
    // With no primary screen, the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->geometry();
        const ScreenPlacement placement = logoPlacement(desktop.width(), desktop.height());
        move(desktop.x() + placement.x,
             desktop.y() + topFromScreenTop(placement, desktop.height()));
    }
    // A modal box is already up, so the logo is not shown at all, and no filter or timer is set.
    if (QApplication::activeModalWidget() != nullptr) {
        return;
    }
    qApp->installEventFilter(this);
    show();
    raise();
    // The timer's context is this window, so it cannot fire after the window is gone. The filter
    // is removed here even if a modal window closed the logo earlier.
    QTimer::singleShot(logoShownMs, this, [this] {
        qApp->removeEventFilter(this);
        close();
    });
}

} // namespace marquelle::editor
