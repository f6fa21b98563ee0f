// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSettings>

namespace marquelle::editor {

// The editor's own preferences, no part of a show nor of its defaults file:
// $XDG_CONFIG_HOME/marquelle/marquelle.conf.
QSettings editorSettings();

} // namespace marquelle::editor
