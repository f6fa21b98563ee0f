// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/HeadlessPresenterWindow.h"
#include "marquelle/platform/RecordingMediaDevices.h"
#include "marquelle/platform/RecordingToneOutput.h"
#include "marquelle/present/PresentWindowProcedure.h"
#include "marquelle/present/ShowInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace marquelle::present_test {
namespace {

using platform::Message;
using present::ShowKey;
using present::UM_SETADVANCE;

// The headless window, counting what reaches its default processing.
class CountingWindow final : public platform::PresenterWindow {
  public:
    // Wraps a 1024x768 headless window on the given clock and forwards each call to it, so the
    // procedure under test sees an ordinary window; only defaultProcedure adds anything, by
    // counting.
    explicit CountingWindow(platform::Clock& clock)
        : inner_(platform::makeHeadlessPresenterWindow(clock, {1024, 768})) {}

    bool create(Procedure procedure) override { return inner_->create(std::move(procedure)); }
    platform::Size screenSize() override { return inner_->screenSize(); }
    void postQueueMessage(const Message& message) override { inner_->postQueueMessage(message); }
    void runMessageLoop() override { inner_->runMessageLoop(); }
    // Counts before forwarding, so every message that the window procedure passes on to default
    // processing is counted once, whatever the inner window returns.
    std::uint32_t defaultProcedure(const Message& message) override {
        ++defaultCount;
        return inner_->defaultProcedure(message);
    }
    platform::ScreenPictureLoad loadPicture(const std::string& path,
                                            const platform::PicturePlacement& place) override {
        return inner_->loadPicture(path, place);
    }
    platform::ScreenPicture preparePicture(const platform::Bitmap& bitmap,
                                           platform::Point at) override {
        return inner_->preparePicture(bitmap, at);
    }
    platform::ScreenPicture preparePictureStretched(const platform::Bitmap& bitmap,
                                                    platform::Rect target) override {
        return inner_->preparePictureStretched(bitmap, target);
    }
    void drawPicture(const platform::ScreenPicture& picture) override {
        inner_->drawPicture(picture);
    }
    void fillBlack(platform::Rect area) override { inner_->fillBlack(area); }
    // Covering is swallowed here rather than forwarded; none of the inputs tested depend on it.
    void setCovered(bool /*covered*/) override {}
    void repaintBlack() override { inner_->repaintBlack(); }
    void showMessage(const std::string& text, const std::string& title) override {
        inner_->showMessage(text, title);
    }
    platform::Bitmap readPixels() override { return inner_->readPixels(); }

    // Messages that reached default processing; each case expects it to be exactly 0 or exactly 1.
    int defaultCount = 0;

  private:
    std::unique_ptr<platform::PresenterWindow> inner_;
};

// The arming message: UM_SETADVANCE with the input class and the choice in the two fields after
// the message id, in the order Message declares them.
Message arming(std::uint32_t inputClass, std::uint32_t choice) {
    return {UM_SETADVANCE, inputClass, choice};
}

// The key's own input message with KC_KEYUP set in mp1, so the procedure sees the release of a key
// rather than its press; KeyReleaseIgnored expects it neither to advance nor to reach default
// processing.
Message released(ShowKey key) {
    Message message = present::inputMessage(key);
    message.mp1 |= platform::KC_KEYUP;
    return message;
}

// A WM_CHAR whose only flag is KC_VIRTUALKEY and whose character is 0, so the procedure must
// recognise the key by the virtual key in mp2 alone.
Message virtualKeyOnly(std::uint16_t virtualKey) {
    return {platform::WM_CHAR, platform::makeCharMp1(platform::KC_VIRTUALKEY),
            platform::makeCharMp2(0, virtualKey)};
}

// One row of the table: the armings sent first, the input sent last, and what that input must
// cause; aborts defaults to false, so most rows leave it out.
struct InputCase {
    const char* name;
    std::vector<Message> armings;
    Message input;
    bool advances;
    bool defaultProcessing;
    bool aborts = false;
};

// Lets gtest print a failing row by its name instead of by its bytes.
std::ostream& operator<<(std::ostream& out, const InputCase& input) {
    return out << input.name;
}

class WindowProcedureTest : public ::testing::TestWithParam<InputCase> {};

// Each row builds its own virtual clock, trace, window, devices, tones and PresenterState, so an
// arming from one row never carries into the next.
TEST_P(WindowProcedureTest, InputHasItsEffect) {
    const InputCase& input = GetParam();
    auto clock = platform::makeVirtualClock();
    platform::Trace trace(*clock);
    CountingWindow window(*clock);
    platform::RecordingMediaDevices devices({});
    platform::RecordingToneOutput tones(*clock, trace);
    present::PresenterState state({*clock, trace, window, devices, tones});
    for (const Message& message : input.armings) {
        // An arming is consumed by the procedure itself: it must return 0 whatever the class and
        // the choice.
        EXPECT_EQ(present::PresentWndProc(state, message), 0u);
    }

    present::PresentWndProc(state, input.input);

    // The three effects are checked together, so a row proves both what happens and what does not,
    // such as an advance with no default processing.
    EXPECT_EQ(state.pres(5).posted(), input.advances);
    EXPECT_EQ(window.defaultCount, input.defaultProcessing ? 1 : 0);
    // abortRequested is an atomic, read with load() and compared as 0 or 1.
    EXPECT_EQ(state.abortRequested.load(), input.aborts ? 1 : 0);
}

// Built once at namespace scope and shared by the rows below as their input messages.
const Message space = present::inputMessage(ShowKey::Space);
const Message enter = present::inputMessage(ShowKey::Enter);
const Message left = present::inputMessage(ShowKey::LeftButton);
const Message right = present::inputMessage(ShowKey::RightButton);

// As the rows expect: class 1 with choice 0 arms Space, and any non-zero choice arms Enter
// instead; class 2 with choice 0 arms the left button, choice 1 the right, and any other choice
// arms the right and disarms the left; class 10 clears the arming, while an unknown class such as
// 7 leaves it in place. Unarmed G, the middle button and F1 go to default processing, and Escape,
// as a character or as a virtual key only, requests an abort without it.
INSTANTIATE_TEST_SUITE_P(
    Inputs, WindowProcedureTest,
    ::testing::Values(
        InputCase{"SpaceArmed", {arming(1, 0)}, space, true, false},
        InputCase{"SpaceWhileEnterArmed", {arming(1, 1)}, space, false, false},
        InputCase{"EnterArmedByAnyNonZeroKey", {arming(1, 0xFFFF)}, enter, true, false},
        InputCase{"LeftArmed", {arming(2, 0)}, left, true, false},
        InputCase{"RightWhileLeftArmed", {arming(2, 0)}, right, false, false},
        InputCase{"RightArmed", {arming(2, 1)}, right, true, false},
        InputCase{"OtherMouseChoiceArmsRight", {arming(2, 0), arming(2, 5)}, right, true, false},
        InputCase{"OtherMouseChoiceDisarmsLeft", {arming(2, 0), arming(2, 5)}, left, false, false},
        InputCase{"NoneClearsTheArming", {arming(1, 0), arming(10, 3)}, space, false, false},
        InputCase{"UnknownClassKeepsTheArming", {arming(1, 0), arming(7, 1)}, space, true, false},
        InputCase{"KeyReleaseIgnored", {arming(1, 0)}, released(ShowKey::Space), false, false},
        InputCase{"LowerCaseG", {}, present::inputMessage(ShowKey::LowerG), false, true},
        InputCase{"MiddleButton", {}, present::inputMessage(ShowKey::MiddleButton), false, true},
        InputCase{"OtherVirtualKey", {}, virtualKeyOnly(platform::VK_F1), false, true},
        InputCase{
            "EscapeAsCharacter", {}, present::inputMessage(ShowKey::Escape), false, false, true},
        InputCase{
            "EscapeAsVirtualKeyOnly", {}, virtualKeyOnly(platform::VK_ESC), false, false, true}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return info.param.name; });

} // namespace
} // namespace marquelle::present_test
