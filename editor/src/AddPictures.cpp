// SPDX-License-Identifier: GPL-3.0-or-later
#include "AddPictures.h"

#include "SlideList.h"
#include "SlideListPanel.h"
#include "marquelle/document/PresentationFile.h"
#include "marquelle/platform/Dialogs.h"

#include <algorithm>
#include <filesystem>

namespace marquelle::editor {
namespace {

constexpr const char* pictureFilter = "Pictures (*.BMP *.PNG *.JPG *.JPEG *.GIF *.WEBP)";

bool isDigit(char character) {
    return character >= '0' && character <= '9';
}

// Only ASCII letters fold to lower case; every other byte, including each byte of a multibyte
// character, compares unchanged.
char lowerAscii(char character) {
    return (character >= 'A' && character <= 'Z') ? static_cast<char>(character - 'A' + 'a')
                                                  : character;
}

// A run of digits from `at`, its leading zeros skipped.
std::string_view digitsAt(const std::string& text, std::size_t& at) {
    // Skips a zero only while a digit follows it, so a lone "0" stays: in "a007b" from index 1 the
    // run returned is "7" and `at` ends at 4; in "a000" it is "0".
    while (at < text.size() && text[at] == '0' && at + 1 < text.size() && isDigit(text[at + 1])) {
        ++at;
    }
    const std::size_t start = at;
    while (at < text.size() && isDigit(text[at])) {
        ++at;
    }
    return std::string_view(text).substr(start, at - start);
}

} // namespace

// Digit runs compare without ever turning into numbers, so no run is too long: a longer run
// (leading zeros gone) is the larger number, and runs of equal length compare as text, which for
// digits is numeric order. "slide 2" against "slide 10" gives runs "2" and "10", sizes 1 < 2, so
// true.
bool namedBefore(const std::string& a, const std::string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            const std::string_view x = digitsAt(a, i);
            const std::string_view y = digitsAt(b, j);
            if (x.size() != y.size()) {
                return x.size() < y.size();
            }
            if (x != y) {
                return x < y;
            }
            continue;
        }
        // Both sides advance one byte together; the folded bytes compare as unsigned, so bytes
        // above 127 sort after ASCII.
        const char x = lowerAscii(a[i++]);
        const char y = lowerAscii(b[j++]);
        if (x != y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        }
    }
    // One name ran out: the one with less left comes first, so "pic" goes before "pic2".
    if (a.size() - i != b.size() - j) {
        return a.size() - i < b.size() - j;
    }
    // "a01" and "a1" tie up to here, since both runs read "1"; the bytes put "a01" first because
    // '0' < '1'.
    return a < b; // the same to a person: the bytes decide, so the order never varies
}

std::int32_t insertPictureSlides(Presentation& presentation,
                                 const std::vector<std::string>& pictures,
                                 std::int32_t afterPosition) {
    // Room is clamped at 0, so a list already at or over the limit takes none. With 3 free places
    // and 5 pictures, count is 3 and only the first 3 pictures become slides.
    const std::int32_t room = std::max(maximumSlideCount - presentation.slideCount, 0);
    const auto count = std::min(static_cast<std::int32_t>(pictures.size()), room);
    std::unique_ptr<Slide> first;
    // `last` always points at the empty link where the next new slide goes, so the new chain is
    // built in order without walking it again.
    std::unique_ptr<Slide>* last = &first;
    for (std::int32_t index = 0; index < count; ++index) {
        const std::string& picture = pictures[static_cast<std::size_t>(index)];
        auto slide = std::make_unique<Slide>();
        copySettings(*slide, presentation.defaults);
        slide->imageFile = picture;
        // Cleared after copySettings, so a picture slide never gets the defaults' sound.
        slide->soundFile.clear();
        slide->description = std::filesystem::path(picture).stem().string();
        *last = std::move(slide);
        last = &(*last)->next;
    }
    // Walks at most afterPosition links and stops at the list's end, so a position past the end
    // appends; 0 (or less) leaves `link` on firstSlide and inserts at the start.
    std::unique_ptr<Slide>* link = &presentation.firstSlide;
    for (std::int32_t position = 0; position < afterPosition && *link; ++position) {
        link = &(*link)->next;
    }
    *last = std::move(*link);
    *link = std::move(first);
    presentation.slideCount += count;
    // Every slide is renumbered from 1, not only the new ones, since those after the insertion
    // point have moved.
    std::int16_t order = 1;
    for (Slide* slide = presentation.firstSlide.get(); slide != nullptr;
         slide = slide->next.get()) {
        slide->order = order++;
    }
    return count;
}

// A show is open only while its slide list panel exists; without that panel nothing is asked or
// changed.
void AddPictures(Presentation& presentation, EditorServices& services, ShowHistory& history) {
    auto* panel = qobject_cast<SlideListPanel*>(static_cast<QWidget*>(presentation.panelWindow));
    if (panel == nullptr) {
        return;
    }
    // The dialog opens in the folder of the last pictures added, with the *.BMP pattern, and
    // offers the wider picture filter besides.
    platform::FileDialogRequest request{"Add Pictures", presentation.imageDir.str() + "*.BMP",
                                        static_cast<QWidget*>(panel->window())};
    request.moreFilters = {pictureFilter};
    request.multiple = true;
    const platform::FileDialogResult result = services.dialogs.fileDialog(request);
    std::vector<std::string> pictures;
    std::vector<std::string> tooLong;
    // A name longer than a PathString holds cannot be stored in a slide; it is set aside to be
    // reported, not added.
    for (const std::string& file : result.files) {
        (file.size() > PathString::capacity ? tooLong : pictures).push_back(file);
    }
    // A cancelled dialog returns no files: nothing happens and no message is shown.
    if (pictures.empty() && tooLong.empty()) {
        return;
    }
    // Sorted before insertion, so the slides follow the names' order.
    std::sort(pictures.begin(), pictures.end(), namedBefore);
    // The state before any change, so the one undo step can restore it.
    const ShowState before = history.state();
    // The highlighted slide is clamped to the list's length; none highlighted (0) means after the
    // last. With 5 slides and slide 7 highlighted, the pictures go after slide 5.
    const std::int32_t after = panel->selectedSlide() > 0
                                   ? std::min(panel->selectedSlide(), presentation.slideCount)
                                   : presentation.slideCount;
    const std::int32_t added = insertPictureSlides(presentation, pictures, after);
    if (added > 0) {
        const std::string& firstPicture = pictures.front();
        // Remembers the folder of the first picture in sorted order, trailing '/' included; a name
        // without '/' gives an empty folder because npos + 1 is 0.
        presentation.imageDir = firstPicture.substr(0, firstPicture.rfind('/') + 1);
        presentation.modified = 1;
        // Highlights the last slide inserted: after 2 with 3 added selects slide 5.
        panel->selectSlide(after + added);
        FillSlideList(presentation, presentation.panelWindow);
        // Recorded only when something was added, so an all-refused choice leaves no empty undo
        // step.
        history.record(QStringLiteral("Add Pictures"), before);
    }
    // Pictures that fit the name length but found no room in the list.
    const auto left = static_cast<std::int32_t>(pictures.size()) - added;
    if (left > 0 || !tooLong.empty()) {
        std::string text;
        if (left > 0) {
            text += std::to_string(left) + " pictures were not added: the Presentation holds " +
                    std::to_string(maximumSlideCount) + " Slides at most.\n";
        }
        for (const std::string& file : tooLong) {
            text += "Not added, its name is longer than " + std::to_string(PathString::capacity) +
                    " characters:\n" + file + "\n";
        }
        // The text is never empty here, since each branch above adds a line ending in '\n'; this
        // drops the final one.
        text.pop_back();
        services.dialogs.messageBox({text, "Add Pictures", platform::MessageButtons::Ok,
                                     platform::MessageIcon::Warning, 1,
                                     static_cast<QWidget*>(panel->window())});
    }
}

} // namespace marquelle::editor
