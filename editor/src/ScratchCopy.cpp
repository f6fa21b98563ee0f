// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScratchCopy.h"

#include "marquelle/document/PresentationFile.h"
#include "marquelle/platform/DataFiles.h"
#include "marquelle/platform/Sessions.h"

#include <QDir>

namespace marquelle::editor {

std::unique_ptr<QTemporaryFile> writeScratchCopy(const Presentation& presentation,
                                                 const char* nameTemplate) {
    // QTemporaryFile replaces the template's placeholder with a unique part and, by default,
    // deletes the file when the object is destroyed.
    auto scratch = std::make_unique<QTemporaryFile>(QDir::temp().filePath(nameTemplate));
    if (!scratch->open()) {
        return nullptr;
    }
    const std::string text = presentationText(presentation);
    const auto size = static_cast<qint64>(text.size());
    // A short write or a failed flush returns null, and the destroyed object takes its file with
    // it. The flush puts the whole text in the file while it stays open for readers by name.
    if (scratch->write(text.data(), size) != size || !scratch->flush()) {
        return nullptr;
    }
    return scratch;
}

QString presentProgram() {
    // With no known directory of its own, an empty folder is passed.
    const auto folder = platform::runningProgramDirectory();
    return QString::fromStdString(
        platform::locateProgram("present", folder ? folder->string() : std::string()));
}

} // namespace marquelle::editor
