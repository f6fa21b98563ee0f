// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/document/DefaultsFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

// Whatever the reader takes from the input, writing it and reading that back gives the same
// folders, the same template and the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace marquelle;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Presentation first;
    readDefaultsText(text, first);

    const std::string written = defaultsText(first);
    Presentation second;
    readDefaultsText(written, second);
    check(second.imageDir == first.imageDir);
    check(second.soundDir == first.soundDir);
    check(sameSettings(second.defaults, first.defaults));
    check(defaultsText(second) == written);
    return 0;
}
