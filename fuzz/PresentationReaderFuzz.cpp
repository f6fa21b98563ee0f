// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/document/PresentationFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace marquelle;

int listLength(const Presentation& presentation) {
    int length = 0;
    for (const Slide* slide = presentation.firstSlide.get(); slide; slide = slide->next.get()) {
        ++length;
    }
    return length;
}

// Counts in the thousands only repeat the same empty record and make each run last seconds
// under the sanitizers; the count bound itself is covered by the unit tests.
bool countIsLarge(std::string_view text) {
    char prefix[64] = {};
    text.copy(prefix, sizeof prefix - 1);
    return std::strtoll(prefix, nullptr, 10) > 1000;
}

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Whatever the reader makes of the input, the list matches its count, and what the writer
// then writes reads back to the same slides and the same bytes.
void readWriteRead(std::string_view text, ReadWidths widths) {
    Presentation first;
    const ReadStatus status = readPresentationText(text, first, widths);
    check(first.slideCount >= 0 && first.slideCount <= maximumSlideCount);
    check(listLength(first) == first.slideCount);
    check(status == ReadStatus::Read || first.slideCount == 0);

    const std::string written = presentationText(first);
    Presentation second;
    check(readPresentationText(written, second, widths) == ReadStatus::Read);
    check(second.slideCount == first.slideCount);
    const Slide* a = first.firstSlide.get();
    const Slide* b = second.firstSlide.get();
    for (; a != nullptr && b != nullptr; a = a->next.get(), b = b->next.get()) {
        check(sameSettings(*a, *b));
    }
    check(a == nullptr && b == nullptr);
    check(presentationText(second) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (countIsLarge(text)) {
        return 0;
    }
    readWriteRead(text, ReadWidths::Editor);
    readWriteRead(text, ReadWidths::Presenter);
    return 0;
}
