// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresentationMonitor.h"
#include "EditorSettings.h"

#include <QActionGroup>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace marquelle::editor {
namespace {

// Settings key under which the chosen monitor number is kept; 0 means Automatic.
constexpr const char* monitorKey = "present/monitor";

} // namespace

std::int32_t presentationMonitor() {
    bool isNumber = false;
    // toInt reports through isNumber whether the stored text was a number; anything that is not,
    // and any value below 1, reads as 0 (Automatic), so "-3" comes back as 0.
    const int number = editorSettings().value(monitorKey, 0).toInt(&isNumber);
    return isNumber && number > 0 ? number : 0;
}

void setPresentationMonitor(std::int32_t number) {
    // A negative number is stored as 0, so the setting never holds less than 0.
    editorSettings().setValue(monitorKey, std::max(number, 0));
}

std::vector<std::string> monitorArguments(std::int32_t number, std::optional<QPoint> awayFrom) {
    // A chosen monitor takes precedence over the point: number 2 gives {"--monitor", "2"}, while 0
    // with the point (1920, 540) gives {"--away-from", "1920,540"}.
    if (number > 0) {
        return {"--monitor", std::to_string(number)};
    }
    if (awayFrom) {
        return {"--away-from", std::to_string(awayFrom->x()) + "," + std::to_string(awayFrom->y())};
    }
    return {};
}

std::optional<QPoint> editorWindowCentre(const QWidget* widget) {
    // With a single monitor there is nothing to avoid, and the empty result makes monitorArguments
    // add no option.
    if (widget == nullptr || QGuiApplication::screens().size() < 2) {
        return std::nullopt;
    }
    const QWidget* window = widget->window();
    const QPoint centre = window->frameGeometry().center();
    const QScreen* screen = window->screen();
    if (screen == nullptr) {
        // Without a screen, the centre is returned in Qt's own coordinates, unscaled.
        return centre;
    }
    // Qt keeps a scaled screen's corner where the display has it and scales only what lies
    // within, so the display's pixels are counted from that corner.
    const QPoint corner = screen->geometry().topLeft();
    // Example: a screen whose corner is (1920, 0) with ratio 2 and a window centre of (2420, 300)
    // gives within = (1000, 600), so the result is (2920, 600).
    const QPointF within = QPointF(centre - corner) * screen->devicePixelRatio();
    return corner + within.toPoint();
}

QMenu* makePresentationMonitorMenu(QWidget* parent) {
    auto* menu = new QMenu(QObject::tr("Presentation &Monitor"), parent);
    menu->setObjectName("presentationMonitorMenu");
    auto* choices = new QActionGroup(menu);
    const std::int32_t chosen = presentationMonitor();
    const auto add = [menu, choices, chosen](const QString& text, std::int32_t number) {
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(number == chosen);
        action->setData(number);
        choices->addAction(action);
        // The menu is the connection's context, so the connection ends when the menu is destroyed.
        QObject::connect(action, &QAction::triggered, menu,
                         [number] { setPresentationMonitor(number); });
    };
    add(QObject::tr("&Automatic"), 0);
    // The stored choice also counts, so that it still shows as checked: with 2 screens and a
    // stored 3, items 1 to 3 appear.
    const auto count = std::max<std::int32_t>(
        static_cast<std::int32_t>(QGuiApplication::screens().size()), chosen);
    for (std::int32_t number = 1; number <= count; ++number) {
        add(QObject::tr("Monitor &%1").arg(number), number);
    }
    return menu;
}

} // namespace marquelle::editor
