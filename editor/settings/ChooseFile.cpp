#include "ChooseFile.h"

// Placeholder until the file choosers land.
namespace marquelle::editor {

int ChooseFile(Presentation&, Slide*, FileChooserOwner&, int) {
    return 1;
}

} // namespace marquelle::editor
