// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/SdlPresenterWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace marquelle::platform {
namespace {

// Colours are ARGB words with an opaque top byte, as readPixels gives them.
constexpr std::uint32_t black = 0xFF000000u;
constexpr std::uint32_t white = 0xFFFFFFFFu;
constexpr std::uint32_t red = 0xFFFF0000u;
constexpr std::uint32_t blue = 0xFF0000FFu;

// Every pixel different, so that a shifted, flipped or cut picture shows.
std::uint32_t patternAt(std::int32_t x, std::int32_t y) {
    // x sits above bit 10 and y in the low bits; every picture here is under 1024 rows, so the two
    // never overlap, and x 3, y 2 gives 0xFF000C02.
    return 0xFF000000u | (static_cast<std::uint32_t>(x) << 10) | static_cast<std::uint32_t>(y);
}

Bitmap patternBitmap(std::int32_t width, std::int32_t height) {
    // Pixels are pushed from row 0 upwards, and the tests treat row 0 as the top of the picture.
    Bitmap bitmap{width, height, 24, {}};
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            bitmap.pixels.push_back(patternAt(x, y));
        }
    }
    return bitmap;
}

Bitmap uniformBitmap(std::uint32_t colour, std::int32_t width = 2, std::int32_t height = 2) {
    // The count is multiplied in size_t, not in 32-bit int.
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    return Bitmap{width, height, 24, std::vector<std::uint32_t>(count, colour)};
}

// As the show does it: made ready on the calling thread, then drawn.
void drawAt(PresenterWindow& window, const Bitmap& bitmap, Point lowerLeft) {
    window.drawPicture(window.preparePicture(bitmap, lowerLeft));
}
void drawStretched(PresenterWindow& window, const Bitmap& bitmap, Rect target) {
    window.drawPicture(window.preparePictureStretched(bitmap, target));
}

// Row 0 is the window's top row; .at throws rather than reading past the pixels.
std::uint32_t pixelAt(const Bitmap& screen, std::int32_t x, std::int32_t sdlRow) {
    return screen.pixels.at(static_cast<std::size_t>(sdlRow) * screen.width + x);
}

// The first pixel (in the window's top-down rows) that differs from `expected`, or nothing.
template <typename Expected>
std::optional<std::string> firstDifference(const Bitmap& screen, Expected expected) {
    // The scan goes row by row from the top, so the first difference found is the highest one on
    // the screen.
    for (std::int32_t row = 0; row < screen.height; ++row) {
        for (std::int32_t x = 0; x < screen.width; ++x) {
            const std::uint32_t want = expected(x, row);
            if (pixelAt(screen, x, row) != want) {
                std::ostringstream text;
                text << "at x " << x << ", row " << row << ": " << std::hex
                     << pixelAt(screen, x, row) << " instead of " << want;
                return text.str();
            }
        }
    }
    return std::nullopt;
}

SDL_Event keyEvent(Uint32 type, SDL_Keycode key, Uint16 modifiers = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    // The scancode is taken from the key, so the event carries a matching key and scancode.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = modifiers;
    return event;
}

SDL_Event buttonEvent(Uint32 type, Uint8 button, Sint32 x, Sint32 y) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    return event;
}

Message charMessage(std::uint16_t flags, std::uint16_t character, std::uint16_t virtualKey = 0) {
    // Packs the flags into mp1, and the character and virtual key into mp2, with the same helpers
    // the window uses.
    return {WM_CHAR, makeCharMp1(flags), makeCharMp2(character, virtualKey)};
}

class SdlWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Every message is recorded; only WM_CLOSE goes on to the default procedure, and all
        // others return 0.
        ASSERT_TRUE(window->create([this](const Message& message) {
            received.push_back(message);
            return message.id == WM_CLOSE ? window->defaultProcedure(message) : 0;
        }));
    }

    std::unique_ptr<PresenterWindow> window = makeSdlPresenterWindow();
    std::vector<Message> received;
};

TEST_F(SdlWindowTest, CoversTheDesktopInBlackAndSaysItIsCreated) {
    EXPECT_EQ(window->screenSize().width, 1024);
    EXPECT_EQ(window->screenSize().height, 768);
    // WM_CREATE is the only message sent before any loop runs, so received[0] is WM_CREATE in
    // every test of this fixture.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.front().id, WM_CREATE);
    EXPECT_EQ(firstDifference(window->readPixels(), [](auto, auto) { return black; }),
              std::nullopt);
}

struct Placement {
    Size picture;
    Point lowerLeft;
    const char* name;
};

void PrintTo(const Placement& placement, std::ostream* out) {
    *out << placement.name;
}

class SdlDrawAtSizeTest : public SdlWindowTest, public ::testing::WithParamInterface<Placement> {};

// The picture's top row lands `height` rows above its lower-left point, counted from the bottom
// of the screen; whatever lies off the screen is cut and nothing around it is touched.
TEST_P(SdlDrawAtSizeTest, PutsThePictureAboveItsLowerLeftPoint) {
    const auto [size, at, name] = GetParam();
    drawAt(*window, patternBitmap(size.width, size.height), at);
    // Rows are counted from the bottom for placement but from the top on screen; for Centred this
    // gives 768 - 144 - 480 = 144, and for CutAtTopRight -212, so the top 212 picture rows fall
    // off the screen.
    const std::int32_t topRow = 768 - at.y - size.height;
    const auto expected = [&](std::int32_t x, std::int32_t row) {
        const std::int32_t column = x - at.x;
        const std::int32_t pictureRow = row - topRow;
        const bool inside =
            column >= 0 && column < size.width && pictureRow >= 0 && pictureRow < size.height;
        return inside ? patternAt(column, pictureRow) : black;
    };
    EXPECT_EQ(firstDifference(window->readPixels(), expected), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Placements, SdlDrawAtSizeTest,
                         ::testing::Values(Placement{{640, 480}, {192, 144}, "Centred"},
                                           Placement{{640, 480}, {0, 0}, "LowerLeftCorner"},
                                           Placement{{640, 480}, {600, 500}, "CutAtTopRight"},
                                           Placement{{640, 480}, {-100, -50}, "CutAtBottomLeft"},
                                           Placement{{1500, 1000}, {0, 0}, "LargerThanTheScreen"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Preparation {
    const char* name;
    Size picture;
    std::optional<Point> lowerLeft; // at its own size; otherwise stretched over `target`
    Rect target;
    Rect expectedArea;
};

void PrintTo(const Preparation& preparation, std::ostream* out) {
    *out << preparation.name;
}

class SdlPrepareTest : public SdlWindowTest, public ::testing::WithParamInterface<Preparation> {};

// However large the picture, what waits to be drawn is no more than the part of the screen it
// covers.
TEST_P(SdlPrepareTest, KeepsOnlyWhatTheScreenShows) {
    const Preparation& preparation = GetParam();
    const Bitmap bitmap = uniformBitmap(red, preparation.picture.width, preparation.picture.height);
    // A lowerLeft in the case means a draw at the picture's own size; otherwise the picture is
    // stretched over target.
    const ScreenPicture picture = preparation.lowerLeft
                                      ? window->preparePicture(bitmap, *preparation.lowerLeft)
                                      : window->preparePictureStretched(bitmap, preparation.target);
    const Rect& area = preparation.expectedArea;
    EXPECT_EQ(picture.area.left, area.left);
    EXPECT_EQ(picture.area.bottom, area.bottom);
    EXPECT_EQ(picture.area.right, area.right);
    EXPECT_EQ(picture.area.top, area.top);
    // The pixel count must match the clipped area, so StretchedPastTheEdges keeps 200 by 68
    // pixels, and OffTheScreen keeps none.
    EXPECT_EQ(picture.pixels.size(), static_cast<std::size_t>(area.right - area.left) *
                                         static_cast<std::size_t>(area.top - area.bottom));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, SdlPrepareTest,
    ::testing::Values(
        Preparation{
            "LargeStretchedOverTheScreen", {4000, 3000}, {}, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
        Preparation{
            "SmallStretchedOverTheScreen", {8, 6}, {}, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
        Preparation{
            "StretchedPastTheEdges", {100, 100}, {}, {-50, 700, 200, 900}, {0, 700, 200, 768}},
        Preparation{"LargeAtItsOwnSize", {3000, 2000}, Point{0, 0}, {}, {0, 0, 1024, 768}},
        Preparation{"SmallAtItsOwnSize", {640, 480}, Point{192, 144}, {}, {192, 144, 832, 624}},
        Preparation{"OffTheScreen", {640, 480}, Point{1024, 0}, {}, {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only a picture with transparency of its own lets the screen show through; one that only has
// the depth for it replaces what was there.
TEST_F(SdlWindowTest, TransparentPicturesShowTheScreenThrough) {
    // A white background first, so that blending and replacement can be told apart.
    drawStretched(*window, uniformBitmap(white), {0, 0, 1024, 768});
    // The first pixel is red at alpha 0x80, and the second is opaque blue; both land on the bottom
    // row, which is screen row 767.
    drawAt(*window, Bitmap{2, 1, 32, {0x80FF0000u, 0xFF0000FFu}}, {0, 0});
    drawAt(*window, Bitmap{1, 1, 32, {0xFF00FF00u}}, {10, 0});
    const Bitmap screen = window->readPixels();
    // Half red over white; the renderer's blending may round a little.
    const std::uint32_t blended = pixelAt(screen, 0, 767);
    EXPECT_NEAR(static_cast<int>(blended >> 16 & 0xFF), 0xFF, 3);
    EXPECT_NEAR(static_cast<int>(blended >> 8 & 0xFF), 0x7F, 3);
    // Alpha 0x80 is about half, so the green and blue of the white below fall to about 255 / 2 =
    // 0x7F, while red stays 0xFF.
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), 0x7F, 3);
    EXPECT_EQ(pixelAt(screen, 1, 767), blue);
    EXPECT_EQ(pixelAt(screen, 10, 767), 0xFF00FF00u);
    // Column 2 lies just past the two-pixel picture, so it must still be white.
    EXPECT_EQ(pixelAt(screen, 2, 767), white);
}

TEST_F(SdlWindowTest, StretchedDrawingFillsItsTargetTheRightWayUp) {
    drawStretched(*window, uniformBitmap(white), {0, 0, 1024, 768});
    EXPECT_EQ(firstDifference(window->readPixels(), [](auto, auto) { return white; }),
              std::nullopt);

    window->repaintBlack();
    // Top row red, bottom row blue, into x 100..299 and y 50..249 from the bottom.
    drawStretched(*window, Bitmap{2, 2, 24, {red, red, blue, blue}}, {100, 50, 300, 250});
    const Bitmap screen = window->readPixels();
    // The picture's top row is red and must reach screen row 768 - 250 = 518, the highest row
    // inside the target.
    EXPECT_EQ(pixelAt(screen, 200, 768 - 250), red);
    // The bottom edge, y 50, is the lowest row inside the target and lies at screen row 768 - 50 -
    // 1 = 717.
    EXPECT_EQ(pixelAt(screen, 200, 768 - 51), blue);
    for (const auto& [x, row] :
         {std::pair{99, 600}, {300, 600}, {200, 768 - 251}, {200, 768 - 50}}) {
        EXPECT_EQ(pixelAt(screen, x, row), black) << "x " << x << ", row " << row;
    }
}

TEST_F(SdlWindowTest, FillBlackClearsItsRectangleAndRepaintBlackEverything) {
    drawStretched(*window, uniformBitmap(white), {0, 0, 1024, 768});
    window->fillBlack({10, 20, 110, 70});
    const auto insideFill = [](std::int32_t x, std::int32_t row) {
        // Rectangle y 20 to 70, counted from the bottom, covers screen rows 698 to 747.
        return x >= 10 && x < 110 && row >= 768 - 70 && row < 768 - 20;
    };
    EXPECT_EQ(firstDifference(window->readPixels(),
                              [&](auto x, auto row) { return insideFill(x, row) ? black : white; }),
              std::nullopt);

    window->repaintBlack();
    EXPECT_EQ(firstDifference(window->readPixels(), [](auto, auto) { return black; }),
              std::nullopt);
}

TEST_F(SdlWindowTest, OtherThreadsDrawThroughTheLoopAndAreRefusedAfterIt) {
    Bitmap seenByDrawer;
    std::thread drawer([&] {
        // Drawing and reading happen on another thread while the main thread runs the message
        // loop.
        drawStretched(*window, uniformBitmap(white), {0, 0, 1024, 768});
        seenByDrawer = window->readPixels();
        // Posting WM_QUIT is what lets runMessageLoop return on the main thread.
        window->postQueueMessage({WM_QUIT, 0, 0});
    });
    window->runMessageLoop();
    drawer.join();
    EXPECT_EQ(firstDifference(seenByDrawer, [](auto, auto) { return white; }), std::nullopt);

    // The loop has ended, so this repaint must leave the screen as it was; the test checks that it
    // stays white.
    std::thread late([&] { window->repaintBlack(); });
    late.join();
    EXPECT_EQ(pixelAt(window->readPixels(), 0, 0), white);
}

TEST_F(SdlWindowTest, PostedMessagesArriveInOrderUntilQuit) {
    window->postQueueMessage({WM_USER + 1, 1, 10});
    window->postQueueMessage({WM_USER + 2, 2, 20});
    // Messages posted after WM_QUIT must never reach the procedure.
    window->postQueueMessage({WM_QUIT, 0, 0});
    window->postQueueMessage({WM_USER + 3, 3, 30});
    window->runMessageLoop();
    // WM_CREATE and the two user messages; WM_QUIT itself is not passed to the procedure.
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[1].id, WM_USER + 1);
    EXPECT_EQ(received[1].mp2, 10u);
    EXPECT_EQ(received[2].id, WM_USER + 2);
    EXPECT_EQ(received[2].mp1, 2u);
}

TEST_F(SdlWindowTest, QuitRequestBecomesCloseWhichEndsTheLoop) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window->runMessageLoop();
    // WM_CREATE, then the WM_CLOSE made from SDL_QUIT; the default procedure given WM_CLOSE ends
    // the loop.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].id, WM_CLOSE);
}

struct InputCase {
    const char* name;
    SDL_Event event;
    std::optional<Message> expected;
};

TEST_F(SdlWindowTest, InputBecomesCharacterAndButtonMessages) {
    // Keys that have both a character and a virtual key carry both flags.
    constexpr std::uint16_t charKey = KC_CHAR | KC_VIRTUALKEY;
    const std::vector<InputCase> cases{
        {"Space", keyEvent(SDL_KEYDOWN, SDLK_SPACE), charMessage(charKey, 32, VK_SPACE)},
        {"Enter", keyEvent(SDL_KEYDOWN, SDLK_RETURN), charMessage(charKey, 13, VK_ENTER)},
        {"keypad Enter", keyEvent(SDL_KEYDOWN, SDLK_KP_ENTER), charMessage(charKey, 13, VK_ENTER)},
        {"Backspace", keyEvent(SDL_KEYDOWN, SDLK_BACKSPACE), charMessage(charKey, 8, VK_BACKSPACE)},
        {"Escape", keyEvent(SDL_KEYDOWN, SDLK_ESCAPE), charMessage(charKey, 27, VK_ESC)},
        {"g", keyEvent(SDL_KEYDOWN, SDLK_g), charMessage(KC_CHAR, 'g')},
        {"Shift+G", keyEvent(SDL_KEYDOWN, SDLK_g, KMOD_LSHIFT), charMessage(KC_CHAR, 'G')},
        {"CapsLock+G", keyEvent(SDL_KEYDOWN, SDLK_g, KMOD_CAPS), charMessage(KC_CHAR, 'G')},
        {"CapsLock+Shift+g", keyEvent(SDL_KEYDOWN, SDLK_g, KMOD_CAPS | KMOD_RSHIFT),
         charMessage(KC_CHAR, 'g')},
        {"Shift+Q", keyEvent(SDL_KEYDOWN, SDLK_q, KMOD_RSHIFT), charMessage(KC_CHAR, 'Q')},
        {"q repeated", keyEvent(SDL_KEYDOWN, SDLK_q, KMOD_NONE, 1), charMessage(KC_CHAR, 'q')},
        {"F1", keyEvent(SDL_KEYDOWN, SDLK_F1), charMessage(KC_VIRTUALKEY, 0, VK_F1)},
        {"Left", keyEvent(SDL_KEYDOWN, SDLK_LEFT), charMessage(KC_VIRTUALKEY, 0, VK_LEFT)},
        {"digit", keyEvent(SDL_KEYDOWN, SDLK_5), charMessage(KC_VIRTUALKEY, 0, VK_OTHER)},
        {"Space released", keyEvent(SDL_KEYUP, SDLK_SPACE),
         charMessage(charKey | KC_KEYUP, 32, VK_SPACE)},
        {"G released", keyEvent(SDL_KEYUP, SDLK_g, KMOD_LSHIFT),
         charMessage(KC_CHAR | KC_KEYUP, 'G')},
        {"left button", buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20),
         Message{WM_BUTTON1DOWN, 10u | (747u << 16), 0}},
        {"right button", buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 0, 767),
         Message{WM_BUTTON2DOWN, 0, 0}},
        {"middle button", buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1023, 0),
         Message{WM_BUTTON3DOWN, 1023u | (767u << 16), 0}},
        {"button released", buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20), std::nullopt},
    };
    // Holds pointers into cases, which is not changed after this point, so they stay valid; button
    // releases expect no message and are skipped.
    std::vector<const InputCase*> delivering;
    for (const InputCase& input : cases) {
        SDL_Event event = input.event;
        // The SDL events are all queued before the quit is posted, so the test requires them to be
        // delivered ahead of it.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << input.name;
        if (input.expected) {
            delivering.push_back(&input);
        }
    }
    window->postQueueMessage({WM_QUIT, 0, 0});
    window->runMessageLoop();

    // Plus one for WM_CREATE, which is why each expected message is compared with received[index +
    // 1].
    ASSERT_EQ(received.size(), delivering.size() + 1);
    for (std::size_t index = 0; index < delivering.size(); ++index) {
        const Message& got = received[index + 1];
        const Message& want = *delivering[index]->expected;
        SCOPED_TRACE(delivering[index]->name);
        EXPECT_EQ(got.id, want.id);
        EXPECT_EQ(got.mp1, want.mp1);
        EXPECT_EQ(got.mp2, want.mp2);
    }
}

// Without create(), drawing, repainting and posting must do nothing, and readPixels gives no
// pixels.
TEST(SdlWindowWithoutCreate, DrawingAndPostingDoNothing) {
    const auto window = makeSdlPresenterWindow();
    drawAt(*window, Bitmap{1, 1, 24, {white}}, {0, 0});
    window->repaintBlack();
    window->postQueueMessage({WM_USER, 0, 0});
    EXPECT_TRUE(window->readPixels().pixels.empty());
}

} // namespace
} // namespace marquelle::platform
