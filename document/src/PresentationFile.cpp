// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/document/PresentationFile.h"

#include "FileContents.h"
#include "SlideRecord.h"
#include "TextScanner.h"
#include "marquelle/document/FileNames.h"

#include <algorithm>
#include <array>
#include <istream>
#include <new>
#include <optional>
#include <ostream>

namespace marquelle {

namespace {

const std::string fileErrorTitle = "Presentation File Error";

// Touches only the list and the count, which are the only fields a read replaces.
void makeEmpty(Presentation& presentation) {
    presentation.firstSlide.reset();
    presentation.slideCount = 0;
}

// The list is built aside and handed over whole, so a failure leaves no half-linked list.
// Nothing when a record is no slide record at all.
std::optional<std::unique_ptr<Slide>> readSlides(TextScanner& scanner, std::int32_t count,
                                                 ReadWidths widths) {
    // `link` always addresses the pointer to fill next, so each slide is appended without walking
    // the list. Returning early destroys `first` and every slide read so far, leaving the
    // presentation untouched.
    std::unique_ptr<Slide> first;
    std::unique_ptr<Slide>* link = &first;
    for (std::int32_t index = 0; index < count; ++index) {
        *link = std::make_unique<Slide>();
        if (!readSlideRecord(scanner, **link, widths)) {
            return std::nullopt;
        }
        link = &(*link)->next;
    }
    return first;
}

// No show of the most slides the count line allows is larger: anything larger is damaged, and
// is known to be so without reading it whole (a device or a pipe may never end).
constexpr std::size_t largestPresentationBytes =
    12 + 2 + std::size_t{maximumSlideCount} * largestSlideRecordBytes;

// Nothing when the stream holds more than the largest show.
std::optional<std::string> slurp(std::istream& in) {
    // A short final read still appends, because `gcount` counts partial reads. Reading stops after
    // the chunk that passes the limit, so at most one buffer beyond it is held.
    std::string text;
    char buffer[65536];
    while (text.size() <= largestPresentationBytes && in.read(buffer, sizeof buffer).gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    if (text.size() > largestPresentationBytes) {
        return std::nullopt;
    }
    return text;
}

} // namespace

ReadStatus readPresentationText(std::string_view text, Presentation& presentation,
                                ReadWidths widths) {
    TextScanner scanner(text);
    std::array<std::int64_t, 1> count{};
    // The count is parsed into 64 bits, so a value too large for 32 bits is still compared below
    // instead of wrapping. Returning here leaves the list as it came.
    if (scanner.scanNumbers(count, false) == 0) {
        // An empty file is an empty show; text that is no count is not a show at all.
        return scanner.atEnd() ? ReadStatus::Read : ReadStatus::Damaged;
    }
    // For example, a count of 40000 is refused before any slide is allocated.
    if (count[0] > maximumSlideCount) {
        makeEmpty(presentation);
        return ReadStatus::Damaged;
    }
    // A negative count clamps to 0, so "-5" reads as an empty show and succeeds.
    const auto slideCount = static_cast<std::int32_t>(std::max<std::int64_t>(count[0], 0));
    // make_unique may throw when a large count exhausts memory. The throw is caught so it reports
    // damage rather than escaping to the caller.
    try {
        auto slides = readSlides(scanner, slideCount, widths);
        if (!slides) {
            makeEmpty(presentation);
            return ReadStatus::Damaged;
        }
        // The list is moved in only after every record has been read, so the presentation never
        // holds a partial list.
        presentation.firstSlide = std::move(*slides);
    } catch (const std::bad_alloc&) {
        makeEmpty(presentation);
        return ReadStatus::Damaged;
    }
    // Set after the list is in place, so the count and the chain change together.
    presentation.slideCount = slideCount;
    return ReadStatus::Read;
}

// A stream longer than the largest possible show is damaged and is not parsed.
ReadStatus readPresentationStream(std::istream& in, Presentation& presentation, ReadWidths widths) {
    const std::optional<std::string> text = slurp(in);
    if (!text) {
        makeEmpty(presentation);
        return ReadStatus::Damaged;
    }
    return readPresentationText(*text, presentation, widths);
}

std::string presentationText(const Presentation& presentation) {
    std::string text;
    // 96 bytes per slide plus 16 is only an estimate; the string grows if needed. A negative count
    // reserves just 16.
    text.reserve(static_cast<std::size_t>(std::max(presentation.slideCount, 0)) * 96 + 16);
    appendNumberLine(text, presentation.slideCount);
    const Slide* slide = presentation.firstSlide.get();
    // Stops at `slideCount` or the end of the chain, whichever comes first, so a null link is
    // never followed.
    for (std::int32_t index = 0; index < presentation.slideCount && slide != nullptr; ++index) {
        appendSlideRecord(text, *slide);
        slide = slide->next.get();
    }
    return text;
}

void writePresentationStream(std::ostream& out, const Presentation& presentation) {
    const std::string text = presentationText(presentation);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Builds the record in a string so the stream receives it in one write.
void writeSlideRecord(std::ostream& out, const Slide& slide) {
    std::string text;
    appendSlideRecord(text, slide);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The size limit refuses an oversized file before it is read whole. A bad_alloc while reading is
// treated the same way.
int readPresentation(Presentation& presentation, MessageSink& messages, ReadWidths widths) {
    const std::string fileName = presentation.fileName.str();
    std::optional<std::string> text;
    bool tooLarge = false;
    try {
        text = readFileContents(fileName, largestPresentationBytes, tooLarge);
    } catch (const std::bad_alloc&) {
        tooLarge = true;
    }
    // Too large, or memory failed: the list is emptied and the file is reported as damaged. A file
    // that merely failed to open, below, leaves the list untouched.
    if (tooLarge) {
        makeEmpty(presentation);
        messages.showMessage("The Presentation file is damaged:\n" + fileName, fileErrorTitle);
        return 1;
    }
    if (!text) {
        messages.showMessage("Could not Open the Presentation file:\n" + fileName, fileErrorTitle);
        return 1;
    }
    // readPresentationText has already emptied the list on damage.
    if (readPresentationText(*text, presentation, widths) == ReadStatus::Damaged) {
        messages.showMessage("The Presentation file is damaged:\n" + fileName, fileErrorTitle);
        return 1;
    }
    return 0;
}

// An empty file name fails without touching the disk. A bad_alloc while building the text is
// reported as a failed save, with the old file intact.
int writePresentation(const Presentation& presentation, MessageSink& messages) {
    const std::string fileName = presentation.fileName.str();
    bool stored = false;
    try {
        stored = !fileName.empty() && replaceFileContents(fileName, presentationText(presentation));
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    if (!stored) {
        messages.showMessage("Could not Save the Presentation file:\n" + fileName, fileErrorTitle);
        return 1;
    }
    return 0;
}

} // namespace marquelle
