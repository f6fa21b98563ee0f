#include "SettingsWindow.h"

// Placeholder until the settings window lands.
namespace marquelle::editor {

int OpenSettingsWindow(Presentation&) {
    return 0;
}

} // namespace marquelle::editor
