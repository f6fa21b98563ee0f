// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/Bitmap.h"
#include "marquelle/platform/Messages.h"
#include "marquelle/platform/ScreenPicture.h"
#include "marquelle/platform/ScreenPictureLoading.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace marquelle::platform {

// The presenter's full-screen window. Only the window thread touches the window system: the
// drawing calls may come from any thread and return once the window thread has done them.
// The screen keeps what was drawn on it until something is drawn over it.
class PresenterWindow {
  public:
    using Procedure = std::function<std::uint32_t(const Message&)>;

    virtual ~PresenterWindow() = default;

    // On the window thread: creates the black window covering the display (pointer visible)
    // and sends WM_CREATE to `procedure`. False when no window could be made.
    virtual bool create(Procedure procedure) = 0;
    // The display's size in pixels (valid after create()).
    [[nodiscard]] virtual Size screenSize() = 0;

    // Any thread: queues a message for the window thread's loop, which hands it to the
    // procedure in the order posted. Never blocks.
    virtual void postQueueMessage(const Message& message) = 0;
    // On the window thread: turns input into messages for the procedure and delivers queued
    // messages until WM_QUIT arrives (or the window is closed). Then returns.
    virtual void runMessageLoop() = 0;
    // Any thread, before or during the loop: the default processing of a message the
    // procedure does not handle (WM_CLOSE ends the loop).
    virtual std::uint32_t defaultProcedure(const Message& message) = 0;

    // Any thread, before the picture is needed (its load thread): a picture file read and made
    // ready for this screen, placed by `place` from its own size (loadImageFile's errors).
    // The work that depends on the picture's size is done here, not when drawing.
    [[nodiscard]] virtual ScreenPictureLoad loadPicture(const std::string& path,
                                                        const PicturePlacement& place) = 0;
    // The same for a picture already decoded: at its own size with its lower-left corner at
    // `lowerLeft`, or scaled over `target`.
    [[nodiscard]] virtual ScreenPicture preparePicture(const Bitmap& bitmap, Point lowerLeft) = 0;
    [[nodiscard]] virtual ScreenPicture preparePictureStretched(const Bitmap& bitmap,
                                                                Rect target) = 0;

    // Drawing, from any thread; each returns when it is on the screen.
    virtual void drawPicture(const ScreenPicture& picture) = 0;
    virtual void fillBlack(Rect area) = 0;
    // Paints the whole window black (the window procedure's WM_PAINT) before returning.
    virtual void repaintBlack() = 0;
    // Any thread: a black screen shown over what was drawn, which stays kept beneath it (and
    // may still be drawn on) until the cover is taken away.
    virtual void setCovered(bool covered) = 0;

    // A message box on the window thread: text, title, an OK button. Returns when dismissed
    // (or at once where nobody can see it).
    virtual void showMessage(const std::string& text, const std::string& title) = 0;

    // Tests: the screen's pixels, rows top-down, 0xAARRGGBB.
    [[nodiscard]] virtual Bitmap readPixels() = 0;
};

} // namespace marquelle::platform
