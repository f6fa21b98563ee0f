// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/HeadlessPresenterWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

namespace marquelle::platform {
namespace {

// One call of the procedure: the virtual clock's time, the message id and mp1.
struct Delivery {
    std::int64_t atMs = 0;
    std::uint32_t id = 0;
    std::uint32_t mp1 = 0;
    bool operator==(const Delivery&) const = default;
};

// Lets gtest print Deliveries in failure messages.
void PrintTo(const Delivery& delivery, std::ostream* out) {
    *out << "{" << delivery.atMs << " ms, id " << delivery.id << ", mp1 " << delivery.mp1 << "}";
}

class HeadlessWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The procedure records every message it receives with the clock's time. It passes only
        // WM_CLOSE to default processing and returns 0 for everything else.
        window->create([this](const Message& message) {
            received.push_back({clock->nowMs(), message.id, message.mp1});
            return message.id == WM_CLOSE ? window->defaultProcedure(message) : 0;
        });
    }

    // Scheduled inputs may still be posting when the loop has ended: stop them before the
    // window goes.
    void TearDown() override { clock.reset(); }

    void runLoop() {
        // The participant object lives exactly as long as the message loop runs.
        ClockParticipant participant(*clock);
        window->runMessageLoop();
    }

    // Members are initialised in declaration order, so the clock exists before the window that is
    // built with it.
    std::unique_ptr<Clock> clock = makeVirtualClock();
    std::unique_ptr<PresenterWindow> window = makeHeadlessPresenterWindow(*clock, {800, 600});
    std::vector<Delivery> received;
};

// WM_CREATE arrives at 0 ms from create. WM_QUIT ends the loop without reaching the procedure, so
// message 4, posted after it, is never delivered.
TEST_F(HeadlessWindowTest, DeliversPostedMessagesInOrderAtTheirTimesUntilQuit) {
    clock->schedule(100, [this] {
        window->postQueueMessage({WM_USER + 1, 1, 0});
        window->postQueueMessage({WM_USER + 1, 2, 0});
    });
    clock->schedule(250, [this] {
        window->postQueueMessage({WM_CHAR, 3, 0});
        window->postQueueMessage({WM_QUIT, 0, 0});
        window->postQueueMessage({WM_USER + 1, 4, 0});
    });
    runLoop();
    const std::vector<Delivery> expected{
        {0, WM_CREATE, 0}, {100, WM_USER + 1, 1}, {100, WM_USER + 1, 2}, {250, WM_CHAR, 3}};
    EXPECT_EQ(received, expected);
    // The loop ended through WM_QUIT, so the clock reports no deadlock.
    EXPECT_FALSE(clock->deadlocked());
}

// Default processing of WM_CLOSE ends the loop, so the user message posted right after it is never
// delivered.
TEST_F(HeadlessWindowTest, CloseThroughDefaultProcessingEndsTheLoop) {
    clock->schedule(50, [this] {
        window->postQueueMessage({WM_CLOSE, 0, 0});
        window->postQueueMessage({WM_USER + 1, 1, 0});
    });
    runLoop();
    const std::vector<Delivery> expected{{0, WM_CREATE, 0}, {50, WM_CLOSE, 0}};
    EXPECT_EQ(received, expected);
}

// With nothing scheduled, no message can ever arrive; the test expects the clock to report this
// instead of hanging.
TEST_F(HeadlessWindowTest, ALoopWithNothingToWaitForReportsTheDeadlock) {
    runLoop();
    EXPECT_TRUE(clock->deadlocked());
}

// A picture only gets its place on this screen: no pixels are made for it or kept.
TEST_F(HeadlessWindowTest, HasTheScreenSizeAndStaysBlack) {
    // For the rectangle {-10, 0, 800, 700} on an 800 x 600 screen, the test expects area left 0
    // and top 600, with no pixels.
    const ScreenPicture picture =
        window->preparePictureStretched(Bitmap{1, 1, 24, {0xFFFFFFFFu}}, {-10, 0, 800, 700});
    EXPECT_EQ(picture.area.left, 0);
    EXPECT_EQ(picture.area.top, 600);
    EXPECT_TRUE(picture.pixels.empty());
    window->drawPicture(picture);
    const Bitmap pixels = window->readPixels();
    EXPECT_EQ(window->screenSize().width, 800);
    EXPECT_EQ(window->screenSize().height, 600);
    // After a white picture has been drawn, the window still reads back a full 800 x 600 bitmap
    // that begins with opaque black.
    ASSERT_EQ(pixels.pixels.size(), 800u * 600u);
    EXPECT_EQ(pixels.pixels.front(), 0xFF000000u);
}

} // namespace
} // namespace marquelle::platform
