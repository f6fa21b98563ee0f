// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One slide's threads on the virtual clock, with the recording back ends: the test plays the
// sequencer's part for the slot (flags, semaphores, starting the threads) and reads the trace.

#include "TraceReader.h"
#include "marquelle/platform/HeadlessPresenterWindow.h"
#include "marquelle/platform/RecordingMediaDevices.h"
#include "marquelle/platform/RecordingToneOutput.h"
#include "marquelle/present/SlideThreads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace marquelle::slides_test {

using platform::MediaScript;
using platform::RecordingMediaDevices;
using present::SlideSlot;
using test_support::TraceEvent;

inline constexpr platform::Size screen{1024, 768};

// A fresh directory for the pictures of one test, removed afterwards.
class PictureDirectory {
  public:
    PictureDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "marquelle-slides-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary directory");
        }
        path_ = pattern;
    }
    PictureDirectory(const PictureDirectory&) = delete;
    PictureDirectory& operator=(const PictureDirectory&) = delete;
    ~PictureDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    // A 24-bit bottom-up bitmap file of the given size, grey throughout.
    [[nodiscard]] std::string bitmap(const std::string& name, std::int32_t width,
                                     std::int32_t height) const {
        const std::uint32_t rowBytes = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
        const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(height);
        std::string file = header(54 + pixelBytes, width, height);
        file.append(pixelBytes, '\x80');
        return write(name, file);
    }

    // A bitmap file whose header promises more pixels than the file holds.
    [[nodiscard]] std::string damagedBitmap(const std::string& name) const {
        std::string file = header(54 + 640 * 480 * 3, 640, 480);
        file.append(100, '\x80');
        return write(name, file);
    }

    [[nodiscard]] std::string missing(const std::string& name) const {
        return (path_ / name).string();
    }

  private:
    static void put(std::string& out, std::uint32_t value, int bytes) {
        for (int byte = 0; byte < bytes; ++byte) {
            out += static_cast<char>((value >> (8 * byte)) & 0xFF);
        }
    }

    static std::string header(std::uint32_t fileBytes, std::int32_t width, std::int32_t height) {
        std::string out = "BM";
        put(out, fileBytes, 4);
        put(out, 0, 4);
        put(out, 54, 4); // pixel data offset
        put(out, 40, 4); // information header size
        put(out, static_cast<std::uint32_t>(width), 4);
        put(out, static_cast<std::uint32_t>(height), 4);
        put(out, 1, 2);  // planes
        put(out, 24, 2); // bits per pixel
        put(out, 0, 4);  // no compression
        put(out, fileBytes - 54, 4);
        put(out, 2835, 4);
        put(out, 2835, 4);
        put(out, 0, 4);
        put(out, 0, 4);
        return out;
    }

    [[nodiscard]] std::string write(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path path = path_ / name;
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        return path.string();
    }

    std::filesystem::path path_;
};

// The show's services on the virtual clock and the presenter state over them.
class SlideShow {
  public:
    explicit SlideShow(MediaScript script = {})
        : clock(platform::makeVirtualClock()), trace(*clock),
          window(platform::makeHeadlessPresenterWindow(*clock, screen)),
          devices(withWaveDevice(std::move(script))), tones(*clock, trace),
          state({*clock, trace, *window, devices, tones}) {
        openDevices();
    }

    // Appends a slide to the presentation; `number` is its 1-based position.
    Slide& addSlide() { return appendSlide(state.presentation); }

    // Runs `body` on a thread of the show and returns once every thread of the show has ended
    // (or the clock found them deadlocked, which then fails the test).
    void run(std::function<void()> body) {
        state.threads.start("test", std::move(body));
        state.threads.joinAll();
        EXPECT_FALSE(clock->deadlocked()) << "the show's threads were left waiting";
    }

    // What the sequencer does for a slot: the flags of the slide's advance method, the
    // generation of a sound, and the display and sound threads.
    void arm(SlideSlot& slot) {
        const Slide& slide = *slot.sound.slide;
        const std::int32_t byTime =
            slide.advanceMethod == TimeSet || slide.advanceMethod == EndOfSound ? 1 : 0;
        slot.image.advanceByTime = byTime;
        slot.image.timeFromSound = byTime;
        slot.sound.signalEnd = byTime;
        if (slide.useSound != 0) {
            slot.sound.generation = ++state.soundGeneration;
        }
    }

    void startShowAndSound(SlideSlot& slot) {
        state.threads.start("show", [this, &slot] { present::ImageShowThread(state, slot.image); });
        startSound(slot);
    }

    void startSound(SlideSlot& slot) {
        const Slide& slide = *slot.sound.slide;
        if (slide.useSound == 0) {
            state.pres(3).post();
            return;
        }
        present::SoundJob job = slot.sound;
        if (slide.soundType == 0) {
            state.threads.start("cd", [this, job] { present::CdSoundThread(state, job); });
        } else {
            state.threads.start("file", [this, job] { present::FileSoundThread(state, job); });
        }
    }

    // On a thread of the show (call it from inside run()): runs `action` at clock time `atMs`.
    // Inputs come this way rather than through clock->schedule(), so that run() also waits for
    // them to finish.
    void at(std::int64_t atMs, std::function<void()> action) {
        state.threads.start("input", [this, atMs, action = std::move(action)] {
            clock->sleepMs(atMs - clock->nowMs());
            action();
        });
    }

    // A whole slide from its loading to its advance, in slot 0; the armed key or button is
    // pressed at `pressMs` when that is not negative.
    SlideSlot& playSlide(Slide& slide, std::int32_t number = 1, std::int64_t pressMs = -1) {
        SlideSlot& slot = state.slots[0];
        slot.image.slide = &slide;
        slot.sound.slide = &slide;
        slot.image.slideNumber = number;
        slot.sound.slideNumber = number;
        run([this, &slot, pressMs] {
            if (pressMs >= 0) {
                at(pressMs, [this] { state.pres(5).post(); });
            }
            present::ImageLoadThread(state, slot.image);
            present::SoundPrepareThread(state, slot.sound);
            arm(slot);
            startShowAndSound(slot);
        });
        return slot;
    }

    std::vector<TraceEvent> events() { return test_support::parseTrace(trace.lines()); }
    std::vector<TraceEvent> events(std::string_view name) {
        return test_support::eventsNamed(events(), name);
    }
    // The time of the only event of that name; -1 when there is none, -2 when there are more.
    std::int64_t timeOf(std::string_view name) {
        const std::vector<TraceEvent> picked = events(name);
        if (picked.size() > 1) {
            return -2;
        }
        return picked.empty() ? -1 : picked.front().tMs;
    }

    // The devices as the sequencer opens them at the start of a show.
    void openDevices() {
        platform::DeviceId id = 0;
        devices.openElement("beeoong.wav", true, true, id);
        state.fileDevice = id;
        std::uint32_t count = 0;
        if (devices.systemQuantity(platform::DeviceType::CompactDiscAudio, count) ==
            platform::MediaOk) {
            devices.openType(platform::DeviceType::CompactDiscAudio, id);
            state.cdDevice = id;
        }
        devices.clearCalls();
    }

    static MediaScript withWaveDevice(MediaScript script) {
        script.elementLengthsMmtime["beeoong.wav"] = 3000;
        return script;
    }

    std::unique_ptr<platform::Clock> clock;
    platform::Trace trace;
    std::unique_ptr<platform::PresenterWindow> window;
    RecordingMediaDevices devices;
    platform::RecordingToneOutput tones;
    present::PresenterState state;
};

// A script with one wave file of the given length.
inline MediaScript oneSound(const std::string& element, std::uint32_t lengthMs) {
    MediaScript script;
    script.elementLengthsMmtime[element] = lengthMs * platform::mmtimePerMillisecond;
    return script;
}

} // namespace marquelle::slides_test
