// SPDX-License-Identifier: GPL-3.0-or-later
// Whole shows on the real SDL window (dummy video driver, 1024 x 768) and the real clock: the
// screen's pixels are read back after each picture is drawn.

#include "BitmapFileWriter.h"
#include "ShowFixture.h"
#include "marquelle/platform/SdlPresenterWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace marquelle::present_test {
namespace {

using namespace std::chrono_literals;

// The colour read back wherever no picture covers the screen.
constexpr std::uint32_t black = 0xFF000000u;
// Used to turn the show's bottom-up y into a top-down row of the read-back bitmap.
constexpr std::int32_t screenHeight = 768;

struct PictureKind {
    std::int32_t width;
    std::int32_t height;
    std::uint16_t bitCount; // 8 (one palette colour) or 24
    std::uint32_t colour;   // 0xRRGGBB
    // Copied unchanged into the slide's fields of the same names; 1 turns each on.
    std::int32_t fitToScreen = 0;
    std::int32_t clearPrevious = 0;
};

// A pixel in the show's coordinates (origin lower left) once slide `afterSlide` is drawn.
struct PixelCheck {
    // Counts from 1 and indexes Presser::screens at afterSlide − 1.
    std::int32_t afterSlide;
    std::int32_t x;
    std::int32_t y;
    std::uint32_t expected; // 0xAARRGGBB
};

struct PixelCase {
    const char* name;
    std::vector<PictureKind> slides;
    std::vector<PixelCheck> checks;
};

std::ostream& operator<<(std::ostream& out, const PixelCase& pixels) {
    return out << pixels.name;
}

// The 8-bit path has a 256-entry palette, all black except entry 7, and every pixel uses index 7.
// The picture is therefore a single colour, but it is drawn through the palette. The 24-bit path
// writes the colour straight into every pixel.
std::string pictureFile(const PictureKind& kind) {
    if (kind.bitCount == 8) {
        std::vector<std::uint32_t> palette(256, 0x000000);
        palette[7] = kind.colour;
        return demo::bitmapFileIndexed(kind.width, kind.height, 8, palette,
                                       [](std::int32_t, std::int32_t) { return std::uint8_t{7}; });
    }
    return demo::bitmapFile24(kind.width, kind.height,
                              [&kind](std::int32_t, std::int32_t) { return kind.colour; });
}

// Plays the user's part from another thread, each step only once the show has reached it:
// Space to start, Enter after each picture (once its pixels are read), Space at the end.
class Presser {
  public:
    Presser(ShowRun& run, std::size_t slideCount) : run_(run), slideCount_(slideCount) {}

    void operator()() {
        bool onTime = waitFor("slide_loaded", 1);
        press(present::ShowKey::Space);
        // The loop stops after the first missed draw, but Enter is still pressed once more so a
        // stalled show can move on.
        for (std::size_t slide = 1; onTime && slide <= slideCount_; ++slide) {
            onTime = waitFor("draw", static_cast<std::int64_t>(slide));
            if (onTime) {
                // Pixels are read before Enter is pressed, so each captured screen holds the show
                // exactly as that slide left it.
                screens.push_back(run_.window->readPixels());
            }
            press(present::ShowKey::Enter);
        }
        // If any earlier wait timed out, the short-circuit skips waiting for the end event.
        onTime = onTime && waitFor("end", 0);
        press(present::ShowKey::Space);
        // Should the show have stalled, keep pressing until it has ended.
        while (!showOver) {
            press(present::ShowKey::Enter);
            press(present::ShowKey::Space);
            std::this_thread::sleep_for(50ms);
        }
        // Set only after the fallback loop ends, which needs showOver; the test reads it after
        // join.
        finishedOnTime = onTime;
    }

    std::vector<platform::Bitmap> screens;
    // Written by the test thread once play returns and read by this thread's fallback loop, hence
    // atomic.
    std::atomic<bool> showOver{false};
    bool finishedOnTime = false;

  private:
    // Polls the whole event list every 5 ms for up to 10 s and returns true on the first match,
    // including events logged before the call. Slide 0 matches an event of that name for any
    // slide.
    bool waitFor(const std::string& name, std::int64_t slide) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < deadline) {
            for (const TraceEvent& event : run_.events()) {
                if (event.name == name && (slide == 0 || event.integer("slide") == slide)) {
                    return true;
                }
            }
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }

    // Keys go through the window's message queue, as real input would, rather than calling the
    // show directly.
    void press(present::ShowKey key) { run_.window->postQueueMessage(present::inputMessage(key)); }

    ShowRun& run_;
    std::size_t slideCount_;
};

class PicturePixelTest : public ::testing::TestWithParam<PixelCase> {};

TEST_P(PicturePixelTest, ScreenShowsThePicture) {
    const PixelCase& pixels = GetParam();
    ShowFolder folder;
    Presentation presentation;
    for (const PictureKind& kind : pixels.slides) {
        Slide& slide = appendSlide(presentation);
        slide.order = static_cast<std::int16_t>(presentation.slideCount);
        const std::string name = "p" + std::to_string(presentation.slideCount) + ".bmp";
        demo::writeFile(folder.file(name), pictureFile(kind));
        slide.imageFile = folder.file(name);
        slide.fitToScreen = kind.fitToScreen;
        slide.clearPrevious = kind.clearPrevious;
        slide.advanceMethod = Keyboard;
        slide.advanceKey = 1;
    }
    present::ShowOptions options;
    options.file = folder.save(presentation);
    ShowRun run(platform::makeRealClock(), platform::makeSdlPresenterWindow(), threeSecondSounds());
    Presser presser(run, pixels.slides.size());
    // play blocks this thread, so the user's part must run on a thread of its own.
    std::thread user([&presser] { presser(); });

    const present::ShowEnd end = run.play(options);
    // Ends the presser's fallback loop; join must come before screens and finishedOnTime are read.
    presser.showOver = true;
    user.join();

    EXPECT_EQ(end, present::ShowEnd::Finished);
    // Asserted, so a stalled show stops the test before the checks index screens that were never
    // captured.
    ASSERT_TRUE(presser.finishedOnTime);
    ASSERT_EQ(presser.screens.size(), pixels.slides.size());
    for (const PixelCheck& check : pixels.checks) {
        const platform::Bitmap& screen =
            presser.screens.at(static_cast<std::size_t>(check.afterSlide - 1));
        ASSERT_EQ(screen.width, 1024);
        ASSERT_EQ(screen.height, screenHeight);
        // For example, y = 0 is row 767 and y = 144 is row 623; x indexes within the 1024-pixel
        // row.
        const auto row = static_cast<std::size_t>(screenHeight - 1 - check.y);
        EXPECT_EQ(screen.pixels.at(row * 1024 + static_cast<std::size_t>(check.x)), check.expected)
            << std::hex << "0x" << check.expected << " expected after slide " << std::dec
            << check.afterSlide << " at (" << check.x << ", " << check.y << ")";
    }
}

// Picture colours carry no alpha; checks OR in opaque to match the 0xAARRGGBB pixels read back.
constexpr std::uint32_t red = 0xFF0000;
constexpr std::uint32_t green = 0x00FF00;
constexpr std::uint32_t blue = 0x0000FF;
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t slate = 0x3366CC;
constexpr std::uint32_t opaque = 0xFF000000u;

// Centring follows ((1024 − w) / 2, (768 − h) / 2). A 640 × 480 picture spans 192…831 by 144…623,
// a 100 × 100 one starts at (462, 334), and the 801 × 10 one spans 112…912 by 379…388. In the last
// case, slide 3's 200 × 50 blue covers 412…611 by 359…408. That includes (512, 384) but not (462,
// 334), where slide 2's red was cleared to black.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PicturePixelTest,
    ::testing::Values(
        // 640 x 480 centred on 1024 x 768: lower-left corner at (192, 144).
        PixelCase{"CentredAtItsOwnSize",
                  {{640, 480, 24, red}},
                  {{1, 192, 144, opaque | red},
                   {1, 191, 144, black},
                   {1, 192, 143, black},
                   {1, 831, 623, opaque | red},
                   {1, 832, 623, black},
                   {1, 831, 624, black}}},
        // 801 pixels wide: x = 512 - 400 = 112.
        PixelCase{"OddWidthCentred",
                  {{801, 10, 24, green}},
                  {{1, 112, 379, opaque | green},
                   {1, 111, 379, black},
                   {1, 912, 388, opaque | green},
                   {1, 913, 379, black}}},
        // Wider and taller than the screen: its lower-left corner at (0, 0), the rest cut off.
        PixelCase{"LargerThanTheScreenIsCut",
                  {{1500, 1000, 24, green}},
                  {{1, 0, 0, opaque | green}, {1, 1023, 767, opaque | green}}},
        PixelCase{"FittedCoversTheScreen",
                  {{8, 6, 24, blue, 1}},
                  {{1, 0, 0, opaque | blue},
                   {1, 1023, 767, opaque | blue},
                   {1, 512, 384, opaque | blue}}},
        PixelCase{"EightBitPaletteColours",
                  {{100, 100, 8, slate}},
                  {{1, 462, 334, opaque | slate}, {1, 461, 334, black}}},
        // Slide 2's "clear previous" acts when slide 3 is shown; slide 2 is drawn over slide 1.
        PixelCase{"ClearPreviousActsOnTheNextSlide",
                  {{16, 16, 24, white, 1}, {100, 100, 24, red, 0, 1}, {200, 50, 8, blue}},
                  {{2, 0, 0, opaque | white},
                   {2, 512, 384, opaque | red},
                   {3, 0, 0, black},
                   {3, 462, 334, black},
                   {3, 512, 384, opaque | blue}}}),
    [](const ::testing::TestParamInfo<PixelCase>& info) { return info.param.name; });

} // namespace
} // namespace marquelle::present_test
