// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QMenu;
class QWidget;

namespace marquelle::editor {

// The monitor the presenter covers, kept with the editor's settings (never in a show): its
// number as `present --list-monitors` numbers them, or 0 to let the presenter choose (one the
// pointer is not on, which is the editor's when its button is pressed).
std::int32_t presentationMonitor();
void setPresentationMonitor(std::int32_t number);

// The presenter's options that pass it: "--monitor N", or none.
std::vector<std::string> monitorArguments(std::int32_t number);

// "Presentation Monitor": Automatic, then a numbered item for each monitor of the desktop (and
// the one chosen, should it be gone); choosing one keeps it.
QMenu* makePresentationMonitorMenu(QWidget* parent);

} // namespace marquelle::editor
