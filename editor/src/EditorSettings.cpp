// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorSettings.h"

namespace marquelle::editor {

// Organization and application are both "marquelle", which in the native format for the user's
// scope gives the file named in the header; each call opens that same file anew.
QSettings editorSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("marquelle"),
                     QStringLiteral("marquelle"));
}

} // namespace marquelle::editor
