#include "marquelle/platform/DataFiles.h"

#include "marquelle/document/FileNames.h"

#include <cstdlib>
#include <system_error>

namespace marquelle::platform {

namespace {

std::optional<std::filesystem::path> findInDirectory(const std::filesystem::path& directory,
                                                     std::string_view name) {
    std::error_code error;
    if (directory.empty() || !std::filesystem::is_directory(directory, error)) {
        return std::nullopt;
    }
    return findFileIgnoringCase(directory, name);
}

} // namespace

std::filesystem::path dataDirectory() {
    const char* fromEnvironment = std::getenv("MARQUELLE_DATA_DIR");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return fromEnvironment;
    }
    return MARQUELLE_DATA_DIR;
}

std::optional<std::filesystem::path> findDataFile(std::string_view name) {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    if (!error) {
        if (auto found = findInDirectory(current, name)) {
            return found;
        }
    }
    return findInDirectory(dataDirectory(), name);
}

} // namespace marquelle::platform
