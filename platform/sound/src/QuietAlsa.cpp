// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuietAlsa.h"

#include <dlfcn.h>
#include <mutex>

namespace marquelle::platform {

namespace {

// The library's error handler type: file, line, function, error number, then printf arguments.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void ignoreAlsaError(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                     const char* /*format*/, ...) {}

} // namespace

void quietenAlsaErrors() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Kept loaded for the whole run, so that the handler stays in place for SDL's use.
        void* library = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (library == nullptr) {
            return;
        }
        const auto setHandler =
            reinterpret_cast<SetAlsaErrorHandler>(::dlsym(library, "snd_lib_error_set_handler"));
        if (setHandler != nullptr) {
            setHandler(ignoreAlsaError);
        }
    });
}

} // namespace marquelle::platform
