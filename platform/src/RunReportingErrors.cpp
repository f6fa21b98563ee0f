// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunReportingErrors.h"

#include <exception>
#include <iostream>

namespace marquelle::platform {

// A std::exception adds its what() text to the message; anything else thrown is reported without
// detail.
void runReportingErrors(std::string_view what, const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& error) {
        std::cerr << "marquelle: " << what << " ended by an exception: " << error.what() << '\n';
    } catch (...) {
        std::cerr << "marquelle: " << what << " ended by an exception\n";
    }
}

} // namespace marquelle::platform
