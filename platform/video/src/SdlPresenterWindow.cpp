// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/SdlPresenterWindow.h"

#include "SdlInputTranslation.h"
#include "SdlScreen.h"
#include "WindowThreadQueue.h"
#include "marquelle/platform/ScreenPictureLoading.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <iostream>
#include <limits>
#include <thread>
#include <utility>

namespace marquelle::platform {
namespace {

// Waking the loop goes through SDL's event queue; should a wake-up ever be lost (a full queue),
// the loop still looks at its own queue this often.
constexpr int queueLookIntervalMs = 100;

constexpr std::uint64_t noMessage = 0;
constexpr std::uint64_t allMessages = std::numeric_limits<std::uint64_t>::max();

class SdlPresenterWindow final : public PresenterWindow {
  public:
    SdlPresenterWindow(std::string title, std::optional<Monitor> monitor)
        : title_(std::move(title)), monitor_(std::move(monitor)) {}

    // Belongs on the window thread, like every other call that touches the window.
    ~SdlPresenterWindow() override {
        queue_.close();
        screen_.reset();
    }

    bool create(Procedure procedure) override {
        auto screen = std::make_unique<SdlScreen>();
        if (!screen->open(title_, monitor_)) {
            return false;
        }
        screen_ = std::move(screen);
        screenWidth_ = screen_->size().width;
        screenHeight_ = screen_->size().height;
        layout_ = screen_->layout();
        procedure_ = std::move(procedure);
        const Uint32 registered = SDL_RegisterEvents(1);
        wakeEventType_ = registered == static_cast<Uint32>(-1) ? Uint32{SDL_USEREVENT} : registered;
        windowThread_ = std::this_thread::get_id();
        queue_.open();
        // Messages posted before there was a window to wake take their turn after the input
        // that is already waiting, like every later message.
        wake(queue_.lastPosted());
        procedure_(Message{WM_CREATE, 0, 0});
        return true;
    }

    Size screenSize() override { return {screenWidth_, screenHeight_}; }

    void postQueueMessage(const Message& message) override { wake(queue_.post(message)); }

    void runMessageLoop() override {
        if (screen_) {
            while (!quitRequested_) {
                SDL_Event event{};
                if (SDL_WaitEventTimeout(&event, queueLookIntervalMs) != 0) {
                    handle(event);
                } else {
                    serveQueue(allMessages);
                }
            }
        }
        queue_.close();
    }

    std::uint32_t defaultProcedure(const Message& message) override {
        if (message.id == WM_CLOSE) {
            quitRequested_ = true;
            wake(noMessage);
        }
        return 0;
    }

    // The scaling happens here, on the calling thread, so that the window thread only copies.
    ScreenPictureLoad loadPicture(const std::string& path, const PicturePlacement& place) override {
        return loadScreenPicture(path, screenSize(), layout_, place);
    }
    ScreenPicture preparePicture(const Bitmap& bitmap, Point lowerLeft) override {
        const Rect placed{lowerLeft.x, lowerLeft.y, lowerLeft.x + bitmap.width,
                          lowerLeft.y + bitmap.height};
        return makeScreenPicture(bitmap, placed, screenSize(), layout_);
    }
    ScreenPicture preparePictureStretched(const Bitmap& bitmap, Rect target) override {
        return makeScreenPicture(bitmap, target, screenSize(), layout_);
    }

    void drawPicture(const ScreenPicture& picture) override {
        onWindowThread([&] { screen_->drawPicture(picture); });
    }
    void fillBlack(Rect area) override {
        onWindowThread([&] { screen_->fillBlack(area); });
    }
    void repaintBlack() override {
        onWindowThread([&] { screen_->repaintBlack(); });
    }
    void setCovered(bool covered) override {
        onWindowThread([&] { screen_->setCovered(covered); });
    }

    void showMessage(const std::string& text, const std::string& title) override {
        if (!onWindowThread([&] { screen_->showMessage(text, title); })) {
            std::cerr << title << ": " << text << std::endl;
        }
    }

    Bitmap readPixels() override {
        Bitmap pixels;
        onWindowThread([&] { pixels = screen_->readPixels(); });
        return pixels;
    }

  private:
    bool isWindowThread() const { return windowThread_ == std::this_thread::get_id(); }

    // Does `work` on the window thread, now if this is it; false when there is no window to
    // do it with (not yet created, or its loop has ended).
    bool onWindowThread(const std::function<void()>& work) {
        if (isWindowThread()) {
            if (screen_) {
                work();
            }
            return screen_ != nullptr;
        }
        return queue_.runAndWait(work, [this] { wake(noMessage); });
    }

    // The wake-up event carries the number of the message it announces, so that a message is
    // handed on in its place among the input events and not before input that came first.
    void wake(std::uint64_t messageNumber) {
        const Uint32 type = wakeEventType_;
        if (type == 0) {
            return;
        }
        SDL_Event event{};
        event.type = type;
        event.user.data1 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(messageNumber));
        SDL_PushEvent(&event);
    }

    void handle(const SDL_Event& event) {
        if (event.type == wakeEventType_) {
            serveQueue(reinterpret_cast<std::uintptr_t>(event.user.data1));
        } else if (event.type == SDL_WINDOWEVENT) {
            handleWindowEvent(event.window);
        } else if (event.type == SDL_QUIT) {
            procedure_(Message{WM_CLOSE, 0, 0});
        } else if (auto message = translateInput(event, screenHeight_)) {
            procedure_(*message);
        }
    }

    void handleWindowEvent(const SDL_WindowEvent& event) {
        switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            procedure_(Message{WM_CLOSE, 0, 0});
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            screen_->present();
            break;
        default:
            break;
        }
    }

    // Work first: a thread waiting for a draw should not wait for the messages too.
    void serveQueue(std::uint64_t lastMessageNumber) {
        queue_.runPendingWork();
        while (!quitRequested_) {
            const auto message = queue_.takeMessage(lastMessageNumber);
            if (!message) {
                return;
            }
            if (message->id == WM_QUIT) {
                quitRequested_ = true;
                return;
            }
            procedure_(*message);
        }
    }

    const std::string title_;
    const std::optional<Monitor> monitor_;
    std::unique_ptr<SdlScreen> screen_;
    Procedure procedure_;
    WindowThreadQueue queue_;
    std::atomic<std::thread::id> windowThread_{};
    std::atomic<Uint32> wakeEventType_{0};
    std::atomic<std::int32_t> screenWidth_{0};
    std::atomic<std::int32_t> screenHeight_{0};
    std::atomic<PixelLayout> layout_{PixelLayout::Argb};
    std::atomic<bool> quitRequested_{false};
};

} // namespace

std::unique_ptr<PresenterWindow> makeSdlPresenterWindow(std::string title,
                                                        std::optional<Monitor> monitor) {
    return std::make_unique<SdlPresenterWindow>(std::move(title), std::move(monitor));
}

bool sdlDisplayAvailable() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    const bool available = SdlScreen::onADisplay();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return available;
}

} // namespace marquelle::platform
