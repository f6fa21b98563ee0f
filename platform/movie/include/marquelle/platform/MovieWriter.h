// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/platform/FrameSink.h"
#include "marquelle/platform/ScreenPicture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marquelle::platform {

// What a movie file holds, chosen by the output's extension (any case):
//  .mp4  H.264 (libx264) and AAC, for phones, browsers and televisions;
//  .webm VP9 and Opus;
//  .mkv  FFV1 and FLAC, lossless.
struct MovieFormat {
    std::string extension; // ".mp4", ".webm", ".mkv"
    std::string muxer;
    std::string videoEncoder;
    std::string audioEncoder;
    int sampleRate = 44100; // what the sound is mixed at for it
    bool lossless = false;  // pictures kept as RGB, not YUV
};

std::optional<MovieFormat> movieFormatFor(const std::string& path);

// Sound for the movie: appends every stereo frame (left and right, signed 16-bit) from the
// last one taken up to, not including, `untilFrame` at the format's sample rate.
using SoundSource = std::function<void(std::int64_t untilFrame, std::vector<std::int16_t>& out)>;

// Writes a show's frames and sound into a movie file as the show's clock moves on: frames are
// variable-rate on a millisecond time base, each lasting until the next; the sound up to a frame's
// time is taken from `sound` before the frame, so both stay interleaved in time. The file is
// written under a name of its own and renamed to PATH by finish(); a writer given up, or one
// that fails, leaves no file. Two movies of the same frames and sound are byte for byte the same.
class MovieWriter : public FrameSink {
  public:
    ~MovieWriter() override = default;

    // Frames come on the drawing threads, one at a time, with times that never go back.
    void frame(std::int64_t atMs, std::span<const std::uint32_t> pixels) override = 0;

    // Ends the movie at `endMs`: the screen as it is then is its last frame, the sound runs to
    // that time. False with a message naming the problem when anything failed; the file is then
    // gone.
    virtual bool finish(std::int64_t endMs, std::string& error) = 0;

    // How far (in show milliseconds) frames and sound are written; any thread.
    [[nodiscard]] virtual std::int64_t doneMs() const = 0;

    // Called once with the message when a write or an encoder first fails (a full disk), on
    // whichever thread met it, so that the caller need not play the rest of the show to learn
    // it. Set before the first frame.
    using FailureHandler = std::function<void(const std::string& error)>;
    virtual void onFailure(FailureHandler handler) = 0;
};

// Writes the movie `path` as `partPath` (a file of its own beside it), renamed to `path` when
// finished. Null with a message naming `path` and the problem (a name that is only an
// extension, an unknown extension, an odd or empty size, an encoder the libraries lack, a
// folder that cannot be written), leaving no file behind.
std::unique_ptr<MovieWriter> openMovieWriter(const std::string& path, const std::string& partPath,
                                             Size size, SoundSource sound, std::string& error);

} // namespace marquelle::platform
