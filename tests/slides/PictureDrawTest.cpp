// SPDX-License-Identifier: GPL-3.0-or-later
#include "SlideShowFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace marquelle::slides_test {
namespace {

using ::testing::ElementsAre;

// Where a picture goes on the 1024 x 768 screen: centred at its own size, halves taken
// separately and truncated, at 0 on an axis where it is larger than the screen; or stretched
// over the whole screen.
struct PlacementCase {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    std::int32_t fitToScreen;
    std::int64_t x;
    std::int64_t y;
    std::int64_t drawnWidth;
    std::int64_t drawnHeight;
    const char* mode;
};
void PrintTo(const PlacementCase& value, std::ostream* out) {
    *out << value.name;
}

class PicturePlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PicturePlacementTest, DrawsAtTheComputedPlace) {
    const PlacementCase& placement = GetParam();
    SlideShow show;
    PictureDirectory pictures;
    Slide& slide = show.addSlide();
    slide.imageFile = pictures.bitmap("p.bmp", placement.width, placement.height);
    slide.fitToScreen = placement.fitToScreen;
    slide.advanceSec = 1;

    show.playSlide(slide, 3);

    const std::vector<TraceEvent> loaded = show.events("slide_loaded");
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded[0].integer("slide"), 3);
    EXPECT_EQ(loaded[0].integer("width"), placement.width);
    EXPECT_EQ(loaded[0].integer("height"), placement.height);
    EXPECT_EQ(loaded[0].integer("bits"), 24);
    const std::vector<TraceEvent> draws = show.events("draw");
    ASSERT_EQ(draws.size(), 1u);
    const TraceEvent& draw = draws[0];
    EXPECT_EQ(draw.integer("slide"), 3);
    EXPECT_EQ(draw.integer("x"), placement.x);
    EXPECT_EQ(draw.integer("y"), placement.y);
    EXPECT_EQ(draw.integer("width"), placement.drawnWidth);
    EXPECT_EQ(draw.integer("height"), placement.drawnHeight);
    EXPECT_EQ(draw.text("mode"), placement.mode);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PicturePlacementTest,
    ::testing::Values(PlacementCase{"Centred640x480", 640, 480, 0, 192, 144, 640, 480, "centred"},
                      PlacementCase{"OddWidth801", 801, 11, 0, 112, 379, 801, 11, "centred"},
                      PlacementCase{"WiderThanScreen", 1500, 100, 0, 0, 334, 1500, 100, "centred"},
                      PlacementCase{"TallerThanScreen", 10, 800, 0, 507, 0, 10, 800, "centred"},
                      PlacementCase{"ScreenSized", 1024, 768, 0, 0, 0, 1024, 768, "centred"},
                      PlacementCase{"FittedSmall", 64, 48, 1, 0, 0, 1024, 768, "fitted"},
                      PlacementCase{"FittedWide", 1500, 100, 1, 0, 0, 1024, 768, "fitted"}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// "Clear Previous Image" of a slide clears the screen before the next slide's picture, and a
// slide whose picture is missing still passes its own setting on.
TEST(ClearPrevious, ActsOnTheSlideAfter) {
    SlideShow show;
    PictureDirectory pictures;
    const std::string picture = pictures.bitmap("p.bmp", 8, 8);
    std::vector<Slide*> slides;
    for (const std::int32_t clearPrevious : {0, 1, 0, 1, 0}) {
        Slide& slide = show.addSlide();
        slide.imageFile = picture;
        slide.clearPrevious = clearPrevious;
        slide.advanceSec = 1;
        slides.push_back(&slide);
    }
    slides[3]->imageFile = pictures.missing("gone.bmp");

    std::int32_t number = 1;
    for (Slide* slide : slides) {
        show.playSlide(*slide, number++);
    }

    std::vector<std::string> screen;
    for (const TraceEvent& event : show.events()) {
        if (event.name == "clear" || event.name == "draw") {
            screen.push_back(event.name + " " + std::to_string(event.integer("slide")));
        }
    }
    // Slide 2's setting clears before slide 3; slide 4 (missing) passes its own on to slide 5.
    EXPECT_THAT(screen, ElementsAre("draw 1", "draw 2", "clear 3", "draw 3", "clear 5", "draw 5"));
    EXPECT_EQ(show.state.presentation.currentSlide, 5);
}

} // namespace
} // namespace marquelle::slides_test
