// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/HeadlessPresenterWindow.h"

#include "marquelle/platform/ScreenPictureLoading.h"

#include <algorithm>
#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <utility>

namespace marquelle::platform {
namespace {

class HeadlessPresenterWindow final : public PresenterWindow {
  public:
    HeadlessPresenterWindow(Clock& clock, Size screen, FrameSink* frames,
                            bool declaredSizesOnly = false)
        : clock_(clock), screen_(screen), frames_(frames), declaredSizesOnly_(declaredSizesOnly) {
        if (frames_ != nullptr) {
            screenPixels_.assign(pixelCount(), opaqueBlack);
        }
    }

    bool create(Procedure procedure) override {
        procedure_ = std::move(procedure);
        procedure_(Message{WM_CREATE, 0, 0});
        // The audience sees the black window from its first moment, while the show waits for
        // the Space that starts it: a movie begins with that screen, not with a gap.
        if (frames_ != nullptr) {
            std::lock_guard lock(pixelsMutex_);
            handOn();
        }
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

    // Without a frame sink nobody sees this screen: a picture is read and decoded, as the show
    // needs to know it can be, but only gets its place on it. With one, it is made ready exactly
    // as the live window's load thread makes it.
    ScreenPictureLoad loadPicture(const std::string& path, const PicturePlacement& place) override {
        if (frames_ != nullptr) {
            return loadScreenPicture(path, screen_, PixelLayout::Argb, place);
        }
        ScreenPictureLoad load = declaredSizesOnly_ ? readPictureSize(path) : checkPictureFile(path);
        if (load.ok) {
            load.picture.area = visiblePart(place(load.size), screen_);
        }
        return load;
    }
    ScreenPicture preparePicture(const Bitmap& bitmap, Point lowerLeft) override {
        return preparePictureStretched(
            bitmap,
            {lowerLeft.x, lowerLeft.y, lowerLeft.x + bitmap.width, lowerLeft.y + bitmap.height});
    }
    ScreenPicture preparePictureStretched(const Bitmap& bitmap, Rect target) override {
        if (frames_ != nullptr) {
            return makeScreenPicture(bitmap, target, screen_, PixelLayout::Argb);
        }
        return placed(bitmap, target);
    }

    void drawPicture(const ScreenPicture& picture) override {
        if (frames_ == nullptr) {
            return;
        }
        const auto width = static_cast<std::size_t>(std::max(picture.width(), 0));
        const auto height = static_cast<std::size_t>(std::max(picture.height(), 0));
        const Rect visible = visiblePart(picture.area, screen_);
        // As on the live screen: a picture made for another screen, or short of pixels, is not
        // drawn.
        if (picture.empty() || visible.left != picture.area.left ||
            visible.bottom != picture.area.bottom || visible.right != picture.area.right ||
            visible.top != picture.area.top || picture.pixels.size() < width * height) {
            return;
        }
        std::lock_guard lock(pixelsMutex_);
        for (std::size_t row = 0; row < height; ++row) {
            const std::uint32_t* from = picture.pixels.data() + row * width;
            std::uint32_t* to = screenRow(picture.area.top - 1 - static_cast<std::int32_t>(row)) +
                                picture.area.left;
            for (std::size_t column = 0; column < width; ++column) {
                to[column] = onScreen(picture, from[column], to[column]);
            }
        }
        handOn();
    }
    void fillBlack(Rect area) override {
        if (frames_ == nullptr) {
            return;
        }
        const Rect visible = visiblePart(area, screen_);
        if (visible.right <= visible.left) {
            return;
        }
        std::lock_guard lock(pixelsMutex_);
        for (std::int32_t y = visible.bottom; y < visible.top; ++y) {
            std::fill(screenRow(y) + visible.left, screenRow(y) + visible.right, opaqueBlack);
        }
        handOn();
    }
    void repaintBlack() override { fillBlack({0, 0, screen_.width, screen_.height}); }

    void setCovered(bool covered) override {
        if (frames_ == nullptr) {
            return;
        }
        std::lock_guard lock(pixelsMutex_);
        if (covered_ != covered) {
            covered_ = covered;
            handOn();
        }
    }

    void showMessage(const std::string& text, const std::string& title) override {
        std::cerr << title << ": " << text << std::endl;
    }

    Bitmap readPixels() override {
        if (frames_ != nullptr) {
            std::lock_guard lock(pixelsMutex_);
            return Bitmap{screen_.width, screen_.height, 32, screenPixels_};
        }
        return Bitmap{screen_.width, screen_.height, 32,
                      std::vector<std::uint32_t>(pixelCount(), opaqueBlack)};
    }

  private:
    static constexpr std::uint32_t opaqueBlack = 0xFF000000u;

    [[nodiscard]] std::size_t pixelCount() const {
        return static_cast<std::size_t>(screen_.width) * static_cast<std::size_t>(screen_.height);
    }
    // Show coordinates count rows from the bottom; the pixels are stored top-down.
    std::uint32_t* screenRow(std::int32_t y) {
        return screenPixels_.data() + static_cast<std::size_t>(screen_.height - 1 - y) *
                                          static_cast<std::size_t>(screen_.width);
    }

    // A pixel of a prepared picture in 0xFFRRGGBB over what the screen shows: copied when the
    // picture is opaque, blended by its alpha as the live renderer blends it otherwise.
    static std::uint32_t onScreen(const ScreenPicture& picture, std::uint32_t pixel,
                                  std::uint32_t below) {
        std::uint32_t argb = pixel;
        if (picture.layout == PixelLayout::Abgr || picture.layout == PixelLayout::Xbgr) {
            argb = (pixel & 0xFF00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
        }
        if (!picture.transparent) {
            return argb | opaqueBlack;
        }
        const std::uint32_t alpha = argb >> 24;
        std::uint32_t blended = opaqueBlack;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::uint32_t source = (argb >> shift) & 0xFFu;
            const std::uint32_t target = (below >> shift) & 0xFFu;
            blended |= ((source * alpha + target * (255 - alpha) + 127) / 255) << shift;
        }
        return blended;
    }

    // Under pixelsMutex_, so that frames leave in the order they were drawn. A covered screen
    // goes on taking drawings, and shows black.
    void handOn() {
        if (covered_) {
            blackPixels_.assign(pixelCount(), opaqueBlack);
            frames_->frame(clock_.nowMs(), blackPixels_);
            return;
        }
        frames_->frame(clock_.nowMs(), screenPixels_);
    }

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
    FrameSink* const frames_;
    const bool declaredSizesOnly_;
    std::mutex pixelsMutex_;
    std::vector<std::uint32_t> screenPixels_;
    bool covered_ = false;
    std::vector<std::uint32_t> blackPixels_;
    Procedure procedure_ = [](const Message&) { return std::uint32_t{0}; };
    std::mutex queueMutex_;
    std::deque<Message> queue_;
    bool closeRequested_ = false;
};

} // namespace

std::unique_ptr<PresenterWindow> makeHeadlessPresenterWindow(Clock& clock, Size screen,
                                                             bool declaredSizesOnly) {
    return std::make_unique<HeadlessPresenterWindow>(clock, screen, nullptr, declaredSizesOnly);
}

std::unique_ptr<PresenterWindow> makeComposingPresenterWindow(Clock& clock, Size screen,
                                                              FrameSink& frames) {
    return std::make_unique<HeadlessPresenterWindow>(clock, screen, &frames);
}

} // namespace marquelle::platform
