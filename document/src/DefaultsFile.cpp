// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/document/DefaultsFile.h"

#include "FileContents.h"
#include "SlideRecord.h"
#include "TextScanner.h"
#include "marquelle/document/FileNames.h"

#include <istream>
#include <new>
#include <ostream>
#include <sstream>

namespace marquelle {

namespace {

// Title for every message box this file raises, whether reading or saving fails.
const std::string defaultsErrorTitle = "Default Settings Error";

// Returns only the file name, so it is looked up relative to the current directory. An existing
// entry spelled, say, "pres.def" keeps that spelling; when there is none, the upper-case name is
// used, which is also what a first save creates.
std::filesystem::path defaultsFilePath() {
    const auto existing = findFileIgnoringCase(".", defaultsFileName);
    return existing ? existing->filename() : std::filesystem::path(defaultsFileName);
}

} // namespace

// The order here (image folder, sound folder, then one slide record) must match defaultsText. The
// record is always read with editor widths, and its result is ignored, so short text still counts
// as read.
void readDefaultsText(std::string_view text, Presentation& presentation) {
    TextScanner scanner(text);
    scanner.readLine(presentation.imageDir);
    scanner.readLine(presentation.soundDir);
    readSlideRecord(scanner, presentation.defaults, ReadWidths::Editor);
}

void readDefaultsStream(std::istream& in, Presentation& presentation) {
    std::ostringstream buffer;
    buffer << in.rdbuf();
    readDefaultsText(buffer.view(), presentation);
}

std::string defaultsText(const Presentation& presentation) {
    std::string text;
    appendTextLine(text, presentation.imageDir.view());
    appendTextLine(text, presentation.soundDir.view());
    appendSlideRecord(text, presentation.defaults);
    return text;
}

void writeDefaultsStream(std::ostream& out, const Presentation& presentation) {
    const std::string text = defaultsText(presentation);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Assigning through the SlideSettings base resets every setting but leaves `next` alone. If the
// file cannot be opened, the defaults stay zeroed.
int resetDefaults(Presentation& presentation, MessageSink& messages) {
    static_cast<SlideSettings&>(presentation.defaults) = SlideSettings{};
    return readDefaults(presentation, messages) == 0 ? 0 : 1;
}

// The presentation is untouched when the file cannot be opened. Once opened, the contents are
// always accepted, so 0 follows. The message names PRES.DEF whatever the file's actual spelling.
int readDefaults(Presentation& presentation, MessageSink& messages) {
    const std::optional<std::string> text = readFileContents(defaultsFilePath());
    if (!text) {
        messages.showMessage("Could not Open the Default Settings file:\nPRES.DEF",
                             defaultsErrorTitle);
        return 1;
    }
    readDefaultsText(*text, presentation);
    return 0;
}

int writeDefaults(const Presentation& presentation, MessageSink& messages) {
    if (!replaceFileContents(defaultsFilePath(), defaultsText(presentation))) {
        messages.showMessage("Could not Save the Default Settings file:\nPRES.DEF",
                             defaultsErrorTitle);
        return 1;
    }
    return 0;
}

} // namespace marquelle
