// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/document/Presentation.h"
#include "SlideFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <pthread.h>

namespace marquelle {
namespace {

using testing::appendDistinctSlides;
using testing::listLength;

// Runs `work` on a thread whose stack is far too small for a recursion 10 000 slides deep.
void runOnSmallStack(const std::function<void()>& work) {
    // The 64 KiB size is set through the attributes; the thread is joined before returning, so
    // `work` and whatever it captures by reference outlive the call.
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 64 * 1024);
    pthread_t thread;
    // A lambda without captures converts to the plain function pointer pthread_create needs; the
    // void* argument is cast back to the std::function.
    auto trampoline = [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    // const_cast only fits pthread's void* parameter; the trampoline casts the pointer back to
    // const.
    ASSERT_EQ(
        pthread_create(&thread, &attributes, trampoline, const_cast<std::function<void()>*>(&work)),
        0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

constexpr int longListLength = 10000;

// Each of the three ways a slide list is freed, clearPresentation, destroying the Presentation and
// releasing a detached chain, must finish for 10000 slides on the small stack.
TEST(PresentationLifetime, LongListsAreFreedWithoutRecursion) {
    auto cleared = std::make_unique<Presentation>();
    auto destroyed = std::make_unique<Presentation>();
    auto chain = std::make_unique<Presentation>();
    appendDistinctSlides(*cleared, longListLength);
    appendDistinctSlides(*destroyed, longListLength);
    appendDistinctSlides(*chain, longListLength);
    // Moving the head out leaves a chain owned by no Presentation, so the slides' own destruction
    // is exercised without clearPresentation.
    std::unique_ptr<Slide> detached = std::move(chain->firstSlide);

    runOnSmallStack([&] {
        clearPresentation(*cleared);
        destroyed.reset();
        detached.reset();
    });

    EXPECT_EQ(cleared->slideCount, 0);
    EXPECT_EQ(cleared->firstSlide, nullptr);
    EXPECT_EQ(destroyed, nullptr);
    EXPECT_EQ(detached, nullptr);
}

// clearPresentation empties the document part: the slides, current position, file name, the panel,
// settings, notebook and page windows, and pageBeingCreated. The defaults, both folders,
// frameWindow and the untitled, modified and newSlidePending flags survive.
TEST(PresentationLifetime, ClearResetsTheDocumentAndKeepsTheProgramState) {
    Presentation presentation;
    appendDistinctSlides(presentation, 3);
    int frame = 0;
    int other = 0;
    presentation.currentSlide = 2;
    presentation.defaults.volume = 55;
    presentation.fileName = "/shows/a.prs";
    presentation.imageDir = "/pictures/";
    presentation.soundDir = "/sounds/";
    // frame has its own address, so a kept frameWindow can be told apart from the other windows,
    // which are all cleared.
    presentation.frameWindow = &frame;
    presentation.panelWindow = &other;
    presentation.settingsFrame = &other;
    presentation.notebookWindow = &other;
    presentation.pageWindows.fill(&other);
    presentation.untitled = 1;
    presentation.modified = 1;
    presentation.newSlidePending = 1;
    presentation.pageBeingCreated = 1003;

    EXPECT_EQ(clearPresentation(presentation), 0);
    EXPECT_EQ(clearPresentation(presentation), 0); // again, on an empty list

    EXPECT_EQ(presentation.slideCount, 0);
    EXPECT_EQ(presentation.firstSlide, nullptr);
    EXPECT_EQ(presentation.currentSlide, 0);
    EXPECT_TRUE(presentation.fileName.empty());
    EXPECT_EQ(presentation.panelWindow, nullptr);
    EXPECT_EQ(presentation.settingsFrame, nullptr);
    EXPECT_EQ(presentation.notebookWindow, nullptr);
    for (const WindowHandle page : presentation.pageWindows) {
        EXPECT_EQ(page, nullptr);
    }
    EXPECT_EQ(presentation.pageBeingCreated, 0);

    EXPECT_EQ(presentation.defaults.volume, 55);
    EXPECT_EQ(presentation.imageDir, "/pictures/");
    EXPECT_EQ(presentation.soundDir, "/sounds/");
    EXPECT_EQ(presentation.frameWindow, &frame);
    EXPECT_EQ(presentation.untitled, 1);
    EXPECT_EQ(presentation.modified, 1);
    EXPECT_EQ(presentation.newSlidePending, 1);
}

struct FindCase {
    int slideCount;
    std::int32_t currentSlide;
    int expectedOrder; // 0: defaults, -1: none
};

class FindSlide : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindSlide, NamesDefaultsASlideOrNothing) {
    const FindCase& row = GetParam();
    Presentation presentation;
    appendDistinctSlides(presentation, row.slideCount);
    presentation.currentSlide = row.currentSlide;

    // findSlide maps currentSlide to a slide by its 1-based position, with 0 meaning the defaults
    // slide.
    const Slide* found = findSlide(presentation);

    if (row.expectedOrder < 0) {
        EXPECT_EQ(found, nullptr);
    } else if (row.expectedOrder == 0) {
        EXPECT_EQ(found, &presentation.defaults);
    } else {
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->order, row.expectedOrder);
        EXPECT_EQ(found, slideAt(presentation, row.currentSlide));
    }
}

// Rows: position 0 gives the defaults even with no slides; 1 of 0 slides, 4 of 3 and -1 give
// nothing; 1 and 3 of 3 give the slide whose order equals that position.
INSTANTIATE_TEST_SUITE_P(Positions, FindSlide,
                         ::testing::Values(FindCase{0, 0, 0}, FindCase{0, 1, -1}, FindCase{3, 0, 0},
                                           FindCase{3, 1, 1}, FindCase{3, 3, 3}, FindCase{3, 4, -1},
                                           FindCase{3, -1, -1}));

TEST(AppendSlide, AddsAZeroSlideAtTheEndAndCountsIt) {
    Presentation presentation;
    appendDistinctSlides(presentation, 3);

    // The new slide has all-zero settings, is last in the list and is counted, and slideAt(4)
    // finds the very same object.
    Slide& added = appendSlide(presentation);

    EXPECT_EQ(presentation.slideCount, 4);
    EXPECT_EQ(listLength(presentation), 4);
    EXPECT_EQ(slideAt(presentation, 4), &added);
    EXPECT_TRUE(sameSettings(added, Slide{}));
    EXPECT_EQ(added.next, nullptr);
}

TEST(SlideSettingsCopy, CopiesEverySettingButNotTheLink) {
    Presentation presentation;
    appendDistinctSlides(presentation, 2);
    Slide& first = *presentation.firstSlide;
    Slide& second = *first.next;
    ASSERT_FALSE(sameSettings(first, second));

    // The destination comes first: second's settings are copied into first, while first.next still
    // points at second.
    copySettings(first, second);

    EXPECT_TRUE(sameSettings(first, second));
    EXPECT_EQ(first.next.get(), &second);
    EXPECT_EQ(second.next, nullptr);
}

TEST(SlideSettingsCopy, ComparisonSeesTheLastNumberAndEachText) {
    Slide reference;
    testing::fillDistinct(reference, 7);
    // Each change touches one field only: the last number of the record, the first, and each of
    // the three texts, so sameSettings must compare all of them.
    const std::function<void(Slide&)> changes[] = {
        [](Slide& slide) { ++slide.fadeOutTenths; },
        [](Slide& slide) { ++slide.order; },
        [](Slide& slide) { slide.imageFile = "other"; },
        [](Slide& slide) { slide.description = "other"; },
        [](Slide& slide) { slide.soundFile = "other"; },
    };
    for (const auto& change : changes) {
        Slide changed;
        copySettings(changed, reference);
        change(changed);
        EXPECT_FALSE(sameSettings(changed, reference));
    }
}

} // namespace
} // namespace marquelle
