// SPDX-License-Identifier: GPL-3.0-or-later
#include "SlideList.h"

#include "SavePresentation.h"
#include "SlideListPanel.h"
#include "marquelle/document/FileNames.h"
#include "marquelle/platform/Dialogs.h"

#include <QWidget>

#include <string>
#include <vector>

namespace marquelle::editor {
namespace {

SlideListPanel* panelOf(WindowHandle panel) {
    // The handle is cast to QWidget first; qobject_cast then yields null for anything that is not
    // a SlideListPanel.
    return qobject_cast<SlideListPanel*>(static_cast<QWidget*>(panel));
}

void renumber(Presentation& presentation) {
    // Orders restart at 1 and follow the chain, so after a removal they read 1 to n with no gap.
    std::int16_t order = 1;
    for (Slide* slide = presentation.firstSlide.get(); slide != nullptr;
         slide = slide->next.get()) {
        slide->order = order++;
    }
}

} // namespace

void FillSlideList(Presentation& presentation, WindowHandle panel) {
    SlideListPanel* slideListPanel = panelOf(panel);
    // Without a slide list panel behind the handle, there is nothing to fill.
    if (slideListPanel == nullptr) {
        return;
    }
    std::vector<std::string> entries;
    std::vector<std::string> pictures;
    const std::string folder = showFolder(presentation);
    std::int32_t number = 1;
    for (const Slide* slide = presentation.firstSlide.get();
         slide != nullptr && number <= presentation.slideCount; slide = slide->next.get()) {
        // Example: the third slide, described as "Intro", reads "3  Intro".
        entries.push_back(std::to_string(number++) + "  " + slide->description.str());
        // Found as the presenter finds it.
        pictures.push_back(findInFolder(slide->imageFile.view(), folder));
    }
    slideListPanel->showEntries(entries, pictures);
}

void AddSlide(Presentation& presentation) {
    presentation.newSlidePending = 1;
    auto slide = std::make_unique<Slide>();
    copySettings(*slide, presentation.defaults);
    // The caller has already raised slideCount, so with 4 slides the new one gets order 5.
    slide->order = static_cast<std::int16_t>(presentation.slideCount);
    slide->imageFile.clear();
    slide->soundFile.clear();
    // currentSlide was set by the caller to the new count, which gives "New Slide #5" in the same
    // example.
    slide->description = "New Slide #" + std::to_string(presentation.currentSlide);
    // Walking the links themselves means an empty show appends at firstSlide directly.
    std::unique_ptr<Slide>* link = &presentation.firstSlide;
    while (*link) {
        link = &(*link)->next;
    }
    *link = std::move(slide);
}

int RemoveSlide(Presentation& presentation, std::int32_t slideNumber, platform::Dialogs& dialogs) {
    const Slide* slide = slideAt(presentation, slideNumber);
    // If no slide has that number, the function returns 1 and nothing changes.
    if (slide == nullptr) {
        return 1;
    }
    // A pending new slide from Add is taken back without the question.
    const bool askedFor = presentation.newSlidePending != 1;
    if (askedFor) {
        const platform::MessageBoxRequest question{"Are sure you want to Remove the Slide:\n" +
                                                       slide->description.str(),
                                                   "Be Careful",
                                                   platform::MessageButtons::YesNo,
                                                   platform::MessageIcon::Warning,
                                                   1,
                                                   nullptr};
        // Any answer other than Yes keeps the slide.
        if (dialogs.messageBox(question) != platform::MBID_YES) {
            return 1;
        }
    }
    std::unique_ptr<Slide>* link = &presentation.firstSlide;
    // Positions start at 1, so slideNumber 3 takes two steps and ends at slide 2's next link.
    for (std::int32_t position = 1; position < slideNumber; ++position) {
        link = &(*link)->next;
    }
    // The successor takes the removed slide's place in the chain before the slide is freed.
    std::unique_ptr<Slide> removed = std::move(*link);
    *link = std::move(removed->next);
    removed.reset();
    --presentation.slideCount;
    // Taking back a slide that Add made and the settings window never kept changes nothing.
    if (askedFor) {
        presentation.modified = 1;
    }
    presentation.currentSlide = 0;
    // Renumbering keeps the remaining orders at 1 to n after the gap.
    renumber(presentation);
    // The removed slide was the one selected; a slide that Add made and that was taken back
    // leaves the selection that was there before it.
    if (SlideListPanel* panel = panelOf(presentation.panelWindow); panel != nullptr && askedFor) {
        panel->forgetSelectedSlide();
    }
    // The refill shows the shorter list, with the entries renumbered.
    FillSlideList(presentation, presentation.panelWindow);
    return 0;
}

} // namespace marquelle::editor
