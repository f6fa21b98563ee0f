// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QMenu;
class QWidget;

namespace marquelle::editor {

// The monitor the presenter covers, kept with the editor's settings (never in a show): its
// number as `present --list-monitors` numbers them, or 0 to let the presenter choose one the
// editor's window is not on.
std::int32_t presentationMonitor();
void setPresentationMonitor(std::int32_t number);

// The presenter's options that pass it: "--monitor N"; for 0, "--away-from X,Y" with the point
// to keep the show away from, when there is one; else none.
std::vector<std::string> monitorArguments(std::int32_t number, std::optional<QPoint> awayFrom);

// The centre of the window holding `widget`, in the display's own pixels (as the presenter reads
// monitors), when the desktop has two or more monitors; nothing with one, as there is no choice.
std::optional<QPoint> editorWindowCentre(const QWidget* widget);

// "Presentation Monitor": Automatic, then a numbered item for each monitor of the desktop (and
// the one chosen, should it be gone); choosing one keeps it.
QMenu* makePresentationMonitorMenu(QWidget* parent);

} // namespace marquelle::editor
