// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/HeadlessPresenterWindow.h"

#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <utility>

namespace marquelle::platform {
namespace {

class HeadlessPresenterWindow final : public PresenterWindow {
  public:
    HeadlessPresenterWindow(Clock& clock, Size screen) : clock_(clock), screen_(screen) {}

    bool create(Procedure procedure) override {
        procedure_ = std::move(procedure);
        procedure_(Message{WM_CREATE, 0, 0});
        return true;
    }

    Size screenSize() override { return screen_; }

    // The queue has a lock of its own, always taken inside the clock's, so that the loop's
    // predicate can look at it and taking a message needs no call into the clock.
    void postQueueMessage(const Message& message) override {
        clock_.change([&] {
            std::lock_guard lock(queueMutex_);
            queue_.push_back(message);
        });
    }

    void runMessageLoop() override {
        while (auto message = nextMessage()) {
            if (message->id == WM_QUIT) {
                return;
            }
            procedure_(*message);
        }
    }

    std::uint32_t defaultProcedure(const Message& message) override {
        if (message.id == WM_CLOSE) {
            clock_.change([&] {
                std::lock_guard lock(queueMutex_);
                closeRequested_ = true;
            });
        }
        return 0;
    }

    // Nobody sees this screen: a picture is read and decoded, as the show needs to know it can
    // be, but only gets its place on it.
    ScreenPictureLoad loadPicture(const std::string& path, const PicturePlacement& place) override {
        const DecodeResult decoded = loadImageFile(path);
        if (!decoded.ok) {
            return {false, decoded.error, {}, 0, {}};
        }
        const Bitmap& bitmap = decoded.bitmap;
        const Size size{bitmap.width, bitmap.height};
        return {true, {}, size, bitmap.bitCount, placed(bitmap, place(size))};
    }
    ScreenPicture preparePicture(const Bitmap& bitmap, Point lowerLeft) override {
        return placed(bitmap, {lowerLeft.x, lowerLeft.y, lowerLeft.x + bitmap.width,
                               lowerLeft.y + bitmap.height});
    }
    ScreenPicture preparePictureStretched(const Bitmap& bitmap, Rect target) override {
        return placed(bitmap, target);
    }

    void drawPicture(const ScreenPicture&) override {}
    void fillBlack(Rect) override {}
    void repaintBlack() override {}

    void showMessage(const std::string& text, const std::string& title) override {
        std::cerr << title << ": " << text << std::endl;
    }

    Bitmap readPixels() override {
        const auto count =
            static_cast<std::size_t>(screen_.width) * static_cast<std::size_t>(screen_.height);
        return Bitmap{screen_.width, screen_.height, 32,
                      std::vector<std::uint32_t>(count, 0xFF000000u)};
    }

  private:
    ScreenPicture placed(const Bitmap& bitmap, Rect area) const {
        ScreenPicture picture;
        if (bitmap.width > 0 && bitmap.height > 0) {
            picture.area = visiblePart(area, screen_);
        }
        return picture;
    }

    // Nothing when the loop must end: closed, or the clock found nobody left to post.
    std::optional<Message> nextMessage() {
        const bool ready = clock_.waitUntil([this] {
            std::lock_guard lock(queueMutex_);
            return closeRequested_ || !queue_.empty();
        });
        std::lock_guard lock(queueMutex_);
        if (!ready || closeRequested_) {
            return std::nullopt;
        }
        Message message = queue_.front();
        queue_.pop_front();
        return message;
    }

    Clock& clock_;
    const Size screen_;
    Procedure procedure_ = [](const Message&) { return std::uint32_t{0}; };
    std::mutex queueMutex_;
    std::deque<Message> queue_;
    bool closeRequested_ = false;
};

} // namespace

std::unique_ptr<PresenterWindow> makeHeadlessPresenterWindow(Clock& clock, Size screen) {
    return std::make_unique<HeadlessPresenterWindow>(clock, screen);
}

} // namespace marquelle::platform
