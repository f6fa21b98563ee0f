#include "SlideList.h"

// Placeholder until the slide list panel lands.
namespace marquelle::editor {

void FillSlideList(Presentation&, WindowHandle) {}

void AddSlide(Presentation&) {}

int RemoveSlide(Presentation&, std::int32_t) {
    return 1;
}

} // namespace marquelle::editor
