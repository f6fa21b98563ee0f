// SPDX-License-Identifier: GPL-3.0-or-later
// `present --render` run as a user runs it, its movie decoded again and held against the show's
// own trace: the frames where the show draws, the pixels the live window would show, the sound.
#include "EnvironmentOverride.h"
#include "MovieReader.h"
#include "PictureFixtures.h"
#include "PresentProgram.h"
#include "ShowFixture.h"

#include "marquelle/platform/ScreenPictureLoading.h"
#include "marquelle/platform/SoundFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace marquelle::render_test {
namespace {

using present_test::readWhole;
using present_test::runPresent;
using present_test::ShowFolder;
using present_test::startPresent;
using present_test::statusWithin;
using test_support::TraceEvent;

// The size every --screen 320x240 run uses; it indexes movie pixels and is passed as the screen to
// loadScreenPicture.
constexpr platform::Size screen{320, 240};
constexpr int sampleRate = 44100;

// Splits on newlines; a last line without a newline is kept, and empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Events at the same millisecond may come from different threads of the show in either order;
// the times and the events at each time are what must agree.
std::vector<std::string> byTime(const std::string& trace) {
    // Sorting the pairs orders first by time and then by the whole line, so the lines at each
    // millisecond are compared as a sorted set; for example, lines "b" and "a" at 1000 ms both
    // become "a", "b".
    std::vector<std::pair<std::int64_t, std::string>> keyed;
    for (const std::string& line : linesOf(trace)) {
        keyed.emplace_back(test_support::parseTraceLine(line).tMs, line);
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> lines;
    for (auto& [time, line] : keyed) {
        lines.push_back(std::move(line));
    }
    return lines;
}

// A picture of its own for every slide: a gradient over a base colour, so that a frame shows
// whether it was scaled and placed as the live window scales and places it.
std::string picture(ShowFolder& folder, int slide, std::int32_t width, std::int32_t height) {
    // Named p<slide>.bmp, the name that TheMovieIsTheShow rebuilds from a draw event's slide
    // field.
    const std::string path = folder.file("p" + std::to_string(slide) + ".bmp");
    // The base colour cycles with slide % 4, so neighbouring slides differ.
    const std::uint32_t base =
        std::array<std::uint32_t, 4>{0x802000, 0x008040, 0x204080, 0x606000}[slide % 4];
    // x * 127 / width stays at or below 126, so the second-lowest byte grows by at most 126 and,
    // through y, the lowest byte too; with these bases the largest sums are 0x80+126 = 254, so no
    // byte carries into the next.
    demo::writeFile(path, demo::bitmapFile24(width, height, [&](auto x, auto y) {
                        return base + (static_cast<std::uint32_t>(x * 127 / width) << 8) +
                               static_cast<std::uint32_t>(y * 127 / height);
                    }));
    return path;
}

// A slide shown for `seconds`, its picture centred at its own size unless `fitted`.
Slide& slide(Presentation& presentation, ShowFolder& folder, std::int32_t seconds,
             bool fitted = false) {
    // order is set to slideCount after the append; every picture is 200x150, smaller than the
    // 320x240 screen, so placement shows whether the picture was centred or fitted.
    Slide& added = appendSlide(presentation);
    added.order = static_cast<std::int16_t>(presentation.slideCount);
    added.imageFile = picture(folder, presentation.slideCount, 200, 150);
    added.fitToScreen = fitted ? 1 : 0;
    added.advanceSec = seconds;
    return added;
}

// A stereo wave of a steady 440 Hz sine.
std::string wave(ShowFolder& folder, const std::string& name, int seconds) {
    // Interleaved stereo: seconds times 44100 frames, two samples each, with left equal to right.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds) * sampleRate * 2);
    for (std::size_t frame = 0; frame < samples.size() / 2; ++frame) {
        const auto value = static_cast<std::int16_t>(std::lround(
            12000.0 * std::sin(2 * M_PI * 440.0 * static_cast<double>(frame) / sampleRate)));
        samples[2 * frame] = value;
        samples[2 * frame + 1] = value;
    }
    const std::string path = folder.file(name);
    platform::writeWaveFile(path, samples, 2, sampleRate);
    return path;
}

// A sound file played at volume 80 and started with the picture; the disc rows then override
// soundType with 0 and leave the file empty.
void playsSound(Slide& slide, const std::string& file) {
    slide.useSound = 1;
    slide.soundType = 1;
    slide.soundFile = file;
    slide.volume = 80;
    slide.startAtImage = 1;
}

// build writes pictures and sounds into the folder and fills the presentation before it is saved
// as show.PRS.
struct RenderCase {
    const char* name;
    std::function<void(ShowFolder&, Presentation&)> build;
    std::string options; // besides --screen
    // A row with wave set skips the tone pitch checks and gets the sample-by-sample check against
    // that file instead.
    bool disc = false;   // the show's compact disc is a generated image
    // The one wave the show plays, whose samples the movie must hold under the volume.
    const char* wave = nullptr;
};

std::ostream& operator<<(std::ostream& out, const RenderCase& row) {
    return out << row.name;
}

// Each row runs through TheMovieIsTheShow via the instantiation at the end of the file.
const std::vector<RenderCase> renderCases{
    {"Timed",
     [](ShowFolder& folder, Presentation& show) {
         slide(show, folder, 2);
         slide(show, folder, 1, true);
     },
     ""},
    {"Key",
     [](ShowFolder& folder, Presentation& show) {
         // Advances by Keyboard instead of by time; the row's options carry --press-after 2500.
         slide(show, folder, 1).advanceMethod = Keyboard;
         slide(show, folder, 1);
     },
     "--press-after 2500"},
    {"DelayedPicture",
     [](ShowFolder& folder, Presentation& show) {
         slide(show, folder, 1);
         Slide& delayed = slide(show, folder, 2);
         // The picture waits 1 second plus 5 tenths after the slide starts.
         delayed.delayImage = 1;
         delayed.delaySec = 1;
         delayed.delayTenths = 5;
     },
     ""},
    {"ClearPrevious",
     [](ShowFolder& folder, Presentation& show) {
         slide(show, folder, 1, true).clearPrevious = 1;
         slide(show, folder, 1);
     },
     ""},
    {"MissingPicture",
     [](ShowFolder& folder, Presentation& show) {
         slide(show, folder, 1);
         // A missing picture between two good ones, so the movie shows how the show handles it
         // mid-run.
         slide(show, folder, 1).imageFile = folder.file("absent.bmp");
         slide(show, folder, 1);
     },
     ""},
    {"FadesInAndOut",
     [](ShowFolder& folder, Presentation& show) {
         Slide& faded = slide(show, folder, 3);
         // A 4-second wave on a 3-second slide, with one-second fades in and out and endWithImage
         // set, so the wave is cut when the slide ends.
         playsSound(faded, wave(folder, "steady.wav", 4));
         faded.fadeIn = 1;
         faded.fadeInSec = 1;
         faded.fadeOut = 1;
         faded.fadeOutSec = 1;
         faded.endWithImage = 1;
         slide(show, folder, 1);
     },
     "", false, "steady.wav"},
    {"Midi",
     [](ShowFolder& folder, Presentation& show) {
         platform::MidiSong song;
         // Two notes, each 480 long, starting at 0 and at 480.
         song.notes = {{0, 480, 69, 100, 0}, {480, 480, 72, 100, 0}};
         const std::string path = folder.file("tune.mid");
         platform::writeMidiFile(path, song);
         Slide& tune = slide(show, folder, 2);
         playsSound(tune, path);
         tune.endWithImage = 1;
     },
     ""},
    {"DiscTrack",
     [](ShowFolder& folder, Presentation& show) {
         Slide& track = slide(show, folder, 2);
         // No file: with soundType 0 and cdTrack 1 it plays track 1 of the disc image generated in
         // the test.
         playsSound(track, "");
         track.soundType = 0;
         track.cdTrack = 1;
         track.endWithImage = 1;
     },
     "", true},
    {"TwoPasses",
     [](ShowFolder& folder, Presentation& show) {
         slide(show, folder, 1);
         slide(show, folder, 1, true);
     },
     "--passes 2 show.PRS 1 1"},
    {"Escape",
     [](ShowFolder& folder, Presentation& show) {
         slide(show, folder, 2);
         slide(show, folder, 2);
         slide(show, folder, 2);
     },
     "--inputs 2500:Escape --press-after 1000"},
};

// The positional arguments, unless the row gives its own.
std::string commandLine(const RenderCase& row) {
    // Adds show.PRS at the end unless the row gives its own positional arguments: Timed gives
    // "--screen 320x240  show.PRS" (two spaces, since its options are empty), and TwoPasses gives
    // "--screen 320x240 --passes 2 show.PRS 1 1".
    const std::string options = "--screen 320x240 " + row.options;
    return row.options.find("show.PRS") == std::string::npos ? options + " show.PRS" : options;
}

// The dominant frequency of a stretch of the left channel, from its rising zero crossings.
double frequencyHz(const std::vector<std::int16_t>& sound, std::int64_t fromMs, std::int64_t toMs) {
    // Counts left samples that go from negative to zero or above and divides by the stretch's
    // length: a 440 Hz sine over 1000 ms gives about 440 crossings, so 440.0. The loop also stops
    // at the end of the sound, so a stretch that runs past it reads low.
    const auto first = static_cast<std::size_t>(fromMs * sampleRate / 1000);
    const auto last = static_cast<std::size_t>(toMs * sampleRate / 1000);
    int crossings = 0;
    for (std::size_t frame = first + 1; frame < last && 2 * frame < sound.size(); ++frame) {
        if (sound[2 * (frame - 1)] < 0 && sound[2 * frame] >= 0) {
            ++crossings;
        }
    }
    return crossings * 1000.0 / static_cast<double>(toMs - fromMs);
}

class RenderTest : public ::testing::TestWithParam<RenderCase> {};

// Renders the same show twice, once with a trace and once without, beside a dry run. The traces
// must agree, the two movies must be byte-identical, and the frames, the last picture's pixels and
// the sound must follow the dry run's events.
TEST_P(RenderTest, TheMovieIsTheShow) {
    const RenderCase& row = GetParam();
    ShowFolder folder;
    Presentation show;
    row.build(folder, show);
    folder.save(show);
    std::optional<std::string> disc;
    if (row.disc) {
        platform::DiscTrack track;
        track.samples.assign(static_cast<std::size_t>(4 * sampleRate * 2), 0);
        // frame / 50 changes parity every 50 frames, so one period is 100 frames: 44100 / 100 =
        // 441 Hz, the frequency the disc check later requires.
        for (std::size_t frame = 0; frame < track.samples.size() / 2; ++frame) {
            // A square wave of 441 Hz: a hundred frames up, a hundred down.
            track.samples[2 * frame] = track.samples[2 * frame + 1] =
                (frame / 50) % 2 == 0 ? 6000 : -6000;
        }
        // The cue path, or nothing if the image could not be written.
        disc = platform::writeCueBinImage(folder.path().string(), "disc", {track});
        ASSERT_TRUE(disc);
    }
    // Rows without a disc pass an empty optional.
    testing::EnvironmentOverride cdrom("MARQUELLE_CDROM", disc);

    // The dry run's trace is its standard output; it is the reference for both the render's trace
    // and the movie.
    const auto dry = runPresent("--dry-run " + commandLine(row));
    ASSERT_EQ(dry.exitCode, 0) << dry.err;
    const auto first = runPresent("--render a.mkv --trace a.trace " + commandLine(row));
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto second = runPresent("--render b.mkv " + commandLine(row));
    ASSERT_EQ(second.exitCode, 0) << second.err;

    EXPECT_EQ(byTime(readWhole("a.trace")), byTime(dry.out));
    // Compared with EXPECT_TRUE so that a failure reports a message rather than two whole movies.
    EXPECT_TRUE(readWhole("a.mkv") == readWhole("b.mkv")) << "two renders differ";

    // Collects the times of draw, clear and black events, the last draw, the first sound_start or
    // tone and the end time.
    const std::vector<TraceEvent> events = test_support::parseTrace(linesOf(dry.out));
    std::set<std::int64_t> drawingTimes;
    std::int64_t endMs = 0;
    std::int64_t firstSoundMs = -1;
    const TraceEvent* lastDraw = nullptr;
    for (const TraceEvent& event : events) {
        if (event.name == "draw" || event.name == "clear" || event.name == "black") {
            drawingTimes.insert(event.tMs);
        }
        if (event.name == "draw") {
            lastDraw = &event;
        }
        if ((event.name == "sound_start" || event.name == "tone") && firstSoundMs < 0) {
            firstSoundMs = event.tMs;
        }
        if (event.name == "end") {
            endMs = event.tMs;
        }
    }
    // The movie also has a frame at the end and one at 0 ms, so both belong to the expected set.
    drawingTimes.insert(endMs);
    // The movie starts with the black screen the audience sees before the show starts.
    drawingTimes.insert(0);

    const Movie movie = readMovie("a.mkv");
    std::set<std::int64_t> frameTimes;
    for (const MovieFrame& frame : movie.frames) {
        frameTimes.insert(frame.atMs);
    }
    // Frame times must equal the drawing times exactly, and with the size check there is only one
    // frame at each time.
    EXPECT_EQ(frameTimes, drawingTimes);
    EXPECT_EQ(movie.frames.size(), frameTimes.size()) << "a frame for each time, no more";
    ASSERT_FALSE(movie.frames.empty());
    EXPECT_TRUE(std::all_of(movie.frames.front().pixels.begin(), movie.frames.front().pixels.end(),
                            [](std::uint32_t pixel) { return pixel == 0xFF000000u; }))
        << "the first frame is not the black screen";

    // The last picture drawn, as the live window's load thread makes it for its place.
    ASSERT_NE(lastDraw, nullptr);
    // Left, top, right and bottom from the draw event's x, y, width and height.
    const platform::Rect place{
        static_cast<std::int32_t>(lastDraw->integer("x")),
        static_cast<std::int32_t>(lastDraw->integer("y")),
        static_cast<std::int32_t>(lastDraw->integer("x") + lastDraw->integer("width")),
        static_cast<std::int32_t>(lastDraw->integer("y") + lastDraw->integer("height"))};
    // The loader's placement callback returns the traced rectangle whatever size it is given, so
    // the expected picture is made for the place the show used.
    const platform::ScreenPictureLoad expected = platform::loadScreenPicture(
        folder.file("p" + std::to_string(lastDraw->integer("slide")) + ".bmp"), screen,
        platform::PixelLayout::Argb, [&](platform::Size) { return place; });
    ASSERT_TRUE(expected.ok);
    const auto shown =
        std::find_if(movie.frames.begin(), movie.frames.end(),
                     [&](const MovieFrame& frame) { return frame.atMs == lastDraw->tMs; });
    ASSERT_NE(shown, movie.frames.end());
    const platform::ScreenPicture& picture = expected.picture;
    int wrongPixels = 0;
    for (std::int32_t row = 0; row < picture.height(); ++row) {
        for (std::int32_t column = 0; column < picture.width(); ++column) {
            // Picture row r goes to movie row screen.height - area.top + r and to column area.left
            // + c. For example, area.top 195 and left 60 put pixel (0,0) at movie row 45 and
            // column 60, which is index 45*320+60 = 14460.
            const std::size_t onScreen =
                static_cast<std::size_t>(screen.height - picture.area.top + row) * screen.width +
                static_cast<std::size_t>(picture.area.left + column);
            const std::uint32_t want =
                picture.pixels[static_cast<std::size_t>(row * picture.width() + column)] |
                0xFF000000u;
            wrongPixels += shown->pixels[onScreen] != want ? 1 : 0;
        }
    }
    EXPECT_EQ(wrongPixels, 0);

    // The sound lasts as long as the show, silent until the show first sounds.
    EXPECT_EQ(movie.sampleRate, sampleRate);
    // One sound frame for each millisecond of the show at 44100 Hz: an end at 3000 ms means 132300
    // frames, or 264600 samples.
    EXPECT_EQ(static_cast<std::int64_t>(movie.sound.size() / 2), endMs * sampleRate / 1000);
    // A show that never sounds must be silent to its end; the min keeps the range inside the sound
    // if it is shorter.
    const auto silentFrames =
        static_cast<std::size_t>((firstSoundMs < 0 ? endMs : firstSoundMs) * sampleRate / 1000);
    EXPECT_TRUE(std::all_of(movie.sound.begin(),
                            movie.sound.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                      2 * silentFrames, movie.sound.size())),
                            [](std::int16_t sample) { return sample == 0; }))
        << "sound before the show's first";

    // Each tone at its own pitch, where nothing else sounds; the disc's square wave too.
    for (const TraceEvent& event : events) {
        // Only tones of at least 200 ms in rows without a wave are measured, from 20 ms after the
        // tone starts to its end, within 3 percent: a 1000 Hz tone passes from 970 to 1030.
        if (event.name == "tone" && event.integer("ms") >= 200 && !row.wave) {
            EXPECT_NEAR(frequencyHz(movie.sound, event.tMs + 20, event.tMs + event.integer("ms")),
                        static_cast<double>(event.integer("hz")), event.integer("hz") * 0.03)
                << "tone at " << event.tMs << " ms";
        }
        // A disc track's first second, from 20 ms in, must read as the 441 Hz square wave within
        // 10 Hz.
        if (event.name == "sound_start" && row.disc) {
            EXPECT_NEAR(frequencyHz(movie.sound, event.tMs + 20, event.tMs + 1000), 441.0, 10.0);
        }
    }

    // The wave's own samples under the master volume each `volume` event sets, from its sample.
    if (row.wave != nullptr) {
        // The first 44 bytes are skipped as the header; each frame after them is 4 bytes, two
        // 16-bit channels, and only the left sample is compared.
        std::ifstream in(folder.file(row.wave), std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        const auto* source = reinterpret_cast<const std::int16_t*>(bytes.data() + 44);
        const std::size_t sourceFrames = (bytes.size() - 44) / 4;
        std::int64_t startFrame = -1;
        std::int64_t stopFrame = static_cast<std::int64_t>(movie.sound.size() / 2);
        // The gain is 100 from frame 0 until the first volume event; each event adds its value
        // from its own frame on.
        std::vector<std::pair<std::int64_t, std::int64_t>> gains{{0, 100}};
        for (const TraceEvent& event : events) {
            const std::int64_t frame = event.tMs * sampleRate / 1000;
            // Only the first sound_start counts; a sound_end after it can only bring the stop
            // earlier.
            if (event.name == "sound_start" && startFrame < 0) {
                startFrame = frame;
            } else if (event.name == "sound_end" && startFrame >= 0) {
                stopFrame = std::min(stopFrame, frame);
            } else if (event.name == "volume") {
                gains.emplace_back(frame, event.integer("value"));
            }
        }
        ASSERT_GE(startFrame, 0);
        int wrongSamples = 0;
        std::size_t gainIndex = 0;
        for (std::int64_t frame = startFrame; frame < stopFrame; ++frame) {
            // Moves to the last volume that takes effect at or before this frame.
            while (gainIndex + 1 < gains.size() && gains[gainIndex + 1].first <= frame) {
                ++gainIndex;
            }
            const auto position = static_cast<std::size_t>(frame - startFrame);
            // The source's left sample scaled by the gain with integer division, so 12000 at
            // volume 80 becomes 9600, and silence past the end of the source. One step of rounding
            // difference is allowed, and only the first three mismatches are reported.
            const std::int64_t want =
                position < sourceFrames ? source[2 * position] * gains[gainIndex].second / 100 : 0;
            if (std::abs(movie.sound[static_cast<std::size_t>(2 * frame)] - want) > 1 &&
                ++wrongSamples <= 3) {
                ADD_FAILURE() << "frame " << frame << ": " << movie.sound[2 * frame] << ", not "
                              << want << " (volume " << gains[gainIndex].second << ")";
            }
        }
        EXPECT_EQ(wrongSamples, 0);
    }
}

// A pause on a black screen holds the show for its length: black frames and silence, then the
// picture again and the wave from the sample where it stopped.
TEST(RenderPause, HoldsBlackAndSilenceForThePause) {
    // One 2-second slide playing a 3-second wave at volume 80, ended with the picture.
    ShowFolder folder;
    Presentation show;
    Slide& playing = slide(show, folder, 2);
    playsSound(playing, wave(folder, "steady.wav", 3));
    playing.endWithImage = 1;
    folder.save(show);

    // Space at 1000 ms, B at 1500 and again at 3500, and Space at 9000; as the assertions below
    // expect, the screen is black from 1500 to 3500 and the same picture returns at 3500.
    const auto rendered =
        runPresent("--render a.mkv --trace a.trace --screen 320x240 --inputs 1000:Space,1500:B,"
                   "3500:B,9000:Space show.PRS");
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;

    const Movie movie = readMovie("a.mkv");
    // The frame on screen at a moment: the last one at or before it, or null if none is.
    const auto frameAt = [&movie](std::int64_t atMs) -> const MovieFrame* {
        const MovieFrame* last = nullptr;
        for (const MovieFrame& frame : movie.frames) {
            if (frame.atMs <= atMs) {
                last = &frame;
            }
        }
        return last;
    };
    const auto blackPixels = [](const MovieFrame& frame) {
        return std::count(frame.pixels.begin(), frame.pixels.end(), 0xFF000000u);
    };
    // 320 * 240 = 76800 pixels.
    const auto allPixels = static_cast<std::ptrdiff_t>(screen.width) * screen.height;
    ASSERT_NE(frameAt(1499), nullptr);
    EXPECT_LT(blackPixels(*frameAt(1499)), allPixels);
    EXPECT_EQ(blackPixels(*frameAt(3499)), allPixels);
    // After the pause the picture returns unchanged, so its count of black pixels matches the
    // frame before the pause.
    EXPECT_EQ(blackPixels(*frameAt(3500)), blackPixels(*frameAt(1499)));

    // The slide's two seconds run 1000 to 1500 and 3500 to 5000; the wave goes on at its
    // 500th millisecond when the show goes on.
    const auto sampleAt = [&movie](std::int64_t atMs) {
        // The left sample at a millisecond; at() throws rather than reading past the sound.
        return movie.sound.at(static_cast<std::size_t>(2 * (atMs * sampleRate / 1000)));
    };
    // Checks every seventh millisecond from 10 ms into the pause until it ends.
    for (std::int64_t atMs = 1510; atMs < 3500; atMs += 7) {
        ASSERT_EQ(sampleAt(atMs), 0) << "sound at " << atMs << " ms";
    }
    // 3500 * 44100 / 1000 = 154350 is the first frame after the pause, and 500 ms gives 22050
    // frames already heard before the pause.
    constexpr std::int64_t resumedFrame = 3500 * sampleRate / 1000;
    constexpr std::int64_t heardFrames = 500 * sampleRate / 1000;
    int wrongSamples = 0;
    // One second after the resume must continue the sine from frame 22050 of the wave, scaled by
    // the slide's volume of 80.
    for (std::int64_t frame = 0; frame < sampleRate; ++frame) {
        const auto source = static_cast<std::int16_t>(
            std::lround(12000.0 * std::sin(2 * M_PI * 440.0 *
                                           static_cast<double>(heardFrames + frame) / sampleRate)));
        const std::int64_t want = source * 80 / 100;
        const std::int16_t got =
            movie.sound.at(static_cast<std::size_t>(2 * (resumedFrame + frame)));
        wrongSamples += std::abs(got - want) > 1 ? 1 : 0;
    }
    EXPECT_EQ(wrongSamples, 0);
    std::int64_t endMs = 0;
    for (const TraceEvent& event : test_support::parseTrace(linesOf(readWhole("a.trace")))) {
        if (event.name == "advance") {
            // 500 ms before the pause and 1500 after it make up the slide's 2 seconds: 3500 + 1500
            // = 5000.
            EXPECT_EQ(event.tMs, 5000);
        }
        if (event.name == "end") {
            endMs = event.tMs;
        }
    }
    EXPECT_EQ(endMs, 6000);
    EXPECT_EQ(static_cast<std::int64_t>(movie.sound.size() / 2), endMs * sampleRate / 1000);
}

// The movies made to play elsewhere: what counts is their codecs, their colours (through the
// loss of YUV and the encoder) and their length.
struct LossyCase {
    // The file to render and the codecs and sample rate its decoded movie must report.
    const char* name;
    const char* file;
    const char* videoCodec;
    const char* audioCodec;
    int sampleRate;
};

std::ostream& operator<<(std::ostream& out, const LossyCase& row) {
    return out << row.name;
}

class RenderLossyTest : public ::testing::TestWithParam<LossyCase> {};

// The types of an MP4 file's top-level boxes, in file order.
std::vector<std::string> topLevelBoxes(const std::string& path) {
    const std::string bytes = readWhole(path);
    std::vector<std::string> types;
    std::size_t at = 0;
    while (at + 8 <= bytes.size()) {
        std::uint64_t size = 0;
        for (int index = 0; index < 4; ++index) {
            size =
                size << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(index)]);
        }
        types.push_back(bytes.substr(at + 4, 4));
        if (size < 8) {
            break;
        }
        at += size;
    }
    return types;
}

// A show of one solid colour a slide, each held `seconds`, rendered to `file` at 320x240 beside
// its dry run: the dry run's draw times and end (no draws when either run failed).
struct ColoursShown {
    std::vector<std::int64_t> drawTimes;
    std::int64_t endMs = 0;
};

// Each slide is fitted to the screen, and its gradient picture is overwritten with a 64x48 solid
// colour, so the centre of the screen shows that colour. A failed run returns no draw times, which
// makes the callers' size assertions fail.
ColoursShown renderColours(ShowFolder& folder, const std::string& file,
                           const std::vector<std::uint32_t>& colours, std::int32_t seconds) {
    Presentation show;
    for (const std::uint32_t colour : colours) {
        Slide& solid = slide(show, folder, seconds, true);
        demo::writeFile(solid.imageFile.str(),
                        demo::bitmapFile24(64, 48, [&](auto, auto) { return colour; }));
    }
    folder.save(show);
    const auto dry = runPresent("--dry-run --screen 320x240 show.PRS");
    const auto rendered = runPresent("--render " + file + " --screen 320x240 show.PRS");
    EXPECT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(rendered.exitCode, 0) << rendered.err;
    ColoursShown shown;
    if (dry.exitCode != 0 || rendered.exitCode != 0) {
        return shown;
    }
    for (const TraceEvent& event : test_support::parseTrace(linesOf(dry.out))) {
        if (event.name == "draw") {
            shown.drawTimes.push_back(event.tMs);
        }
        // Keeps the time of the last end event.
        shown.endMs = event.name == "end" ? event.tMs : shown.endMs;
    }
    return shown;
}

// Row 120, column 160: index 120*320+160 = 38560, well inside a fitted solid colour.
std::uint32_t centreOf(const MovieFrame& frame) {
    return frame.pixels[static_cast<std::size_t>(screen.height / 2) * screen.width +
                        static_cast<std::size_t>(screen.width / 2)];
}

TEST_P(RenderLossyTest, SolidColoursLastTheShow) {
    const LossyCase& row = GetParam();
    ShowFolder folder;
    const std::vector<std::uint32_t> colours{0xC03020, 0x2080E0, 0x10C060};
    const ColoursShown dry = renderColours(folder, row.file, colours, 1);
    ASSERT_EQ(dry.drawTimes.size(), colours.size());

    const Movie movie = readMovie(row.file);
    EXPECT_EQ(movie.videoCodec, row.videoCodec);
    EXPECT_EQ(movie.audioCodec, row.audioCodec);
    EXPECT_EQ(movie.sampleRate, row.sampleRate);
    EXPECT_EQ(movie.primaries, AVCOL_PRI_BT709);
    EXPECT_EQ(movie.transfer, AVCOL_TRC_BT709);
    EXPECT_EQ(movie.colourSpace, AVCOL_SPC_BT709);
    const std::vector<std::int64_t>& drawTimes = dry.drawTimes;
    const std::int64_t endMs = dry.endMs;
    // Each slide's frame must sit exactly at its draw time and, after YUV conversion and lossy
    // encoding, keep each of the three colour bytes within 3.
    for (std::size_t index = 0; index < colours.size(); ++index) {
        const auto frame =
            std::find_if(movie.frames.begin(), movie.frames.end(),
                         [&](const MovieFrame& shown) { return shown.atMs == drawTimes[index]; });
        ASSERT_NE(frame, movie.frames.end())
            << "no frame at " << drawTimes[index] << " ms; first at " << movie.frames[0].atMs
            << ", " << movie.frames.size() << " in all";
        const std::uint32_t centre = centreOf(*frame);
        for (int shift : {0, 8, 16}) {
            const int want = static_cast<int>((colours[index] >> shift) & 0xFF);
            const int got = static_cast<int>((centre >> shift) & 0xFF);
            EXPECT_NEAR(got, want, 3) << "slide " << index + 1 << ", bits " << shift;
        }
    }
    ASSERT_FALSE(movie.frames.empty());
    EXPECT_EQ(movie.frames.back().atMs, endMs);
    // Iterators are compared, so moov must come before mdat, and it must also be present at all.
    if (std::string(row.file).ends_with(".mp4")) {
        // Fast start: a player streaming the file reads its index before the pictures.
        const std::vector<std::string> boxes = topLevelBoxes(row.file);
        const auto index = std::find(boxes.begin(), boxes.end(), "moov");
        EXPECT_LT(index, std::find(boxes.begin(), boxes.end(), "mdat"));
        EXPECT_NE(index, boxes.end());
    }
    // Within one encoder frame of sound.
    const auto soundMs = static_cast<std::int64_t>(movie.sound.size() / 2) * 1000 / row.sampleRate;
    EXPECT_NEAR(static_cast<double>(soundMs), static_cast<double>(endMs), 25.0);
    EXPECT_NEAR(static_cast<double>(movie.durationMs), static_cast<double>(endMs), 25.0);
}

// A player seeking to a moment shows the first frame at or after it (as `ffmpeg -ss T` and mpv
// do): inside a long slide that must still be the slide's picture, not the next one.
TEST_P(RenderLossyTest, SeekingIntoASlideFindsItsPicture) {
    const LossyCase& row = GetParam();
    ShowFolder folder;
    const std::vector<std::uint32_t> colours{0xC03020, 0x2080E0};
    const ColoursShown dry = renderColours(folder, row.file, colours, 4);
    const std::vector<std::int64_t>& drawTimes = dry.drawTimes;
    ASSERT_EQ(drawTimes.size(), colours.size());

    const Movie movie = readMovie(row.file);
    for (std::size_t index = 0; index < colours.size(); ++index) {
        // 300, 1500 and 2700 ms into a 4-second slide, all before the next slide; only the first
        // byte is compared, since 0xC0 and 0x20 tell the two colours apart.
        for (const std::int64_t intoMs : {300, 1500, 2700}) {
            const std::int64_t soughtMs = drawTimes[index] + intoMs;
            const auto shown =
                std::find_if(movie.frames.begin(), movie.frames.end(),
                             [&](const MovieFrame& frame) { return frame.atMs >= soughtMs; });
            ASSERT_NE(shown, movie.frames.end()) << "nothing at " << soughtMs << " ms";
            const std::uint32_t centre = centreOf(*shown);
            EXPECT_NEAR(static_cast<int>((centre >> 16) & 0xFF),
                        static_cast<int>((colours[index] >> 16) & 0xFF), 3)
                << "sought " << soughtMs << " ms, found the frame of " << shown->atMs << " ms";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, RenderLossyTest,
                         ::testing::Values(LossyCase{"Mp4", "show.mp4", "h264", "aac", 44100},
                                           LossyCase{"WebM", "show.webm", "vp9", "opus", 48000}),
                         [](const auto& info) { return std::string(info.param.name); });

// H.264's level follows the picture's size at a player's rate, so that the decoders of phones
// and televisions take the file.
struct LevelCase {
    // level is the integer FFmpeg reports, as in Movie::level.
    const char* name;
    const char* screen;
    int level;
};

std::ostream& operator<<(std::ostream& out, const LevelCase& row) {
    return out << row.name;
}

class RenderLevelTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(RenderLevelTest, FitsThePictureSize) {
    ShowFolder folder;
    Presentation show;
    slide(show, folder, 1, true);
    folder.save(show);

    const auto run =
        runPresent(std::string("--render show.mp4 --screen ") + GetParam().screen + " show.PRS");

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readMovie("show.mp4").level, GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RenderLevelTest,
                         ::testing::Values(LevelCase{"Hd", "1280x720", 31},
                                           LevelCase{"FullHd", "1920x1080", 40},
                                           LevelCase{"Uhd", "3840x2160", 51}),
                         [](const auto& info) { return std::string(info.param.name); });

// What cannot be rendered is said, and leaves no file.
struct RefusalCase {
    const char* name;
    const char* arguments;
    int exitCode;
    const char* message;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& row) {
    return out << row.name;
}

class RenderRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// The folder holds a valid show, an empty show and three files that are not shows. Each refusal's
// exit code and message are checked, a code-1 refusal writes exactly one line, and afterwards no
// file starting with out or ending in .part may remain.
TEST_P(RenderRefusalTest, SaysWhyAndLeavesNoFile) {
    const RefusalCase& row = GetParam();
    ShowFolder folder;
    Presentation show;
    slide(show, folder, 1);
    folder.save(show);
    Presentation empty;
    folder.save(empty, "empty.PRS");
    // Files that are not shows: text, the start of a video, noise.
    demo::writeFile(folder.file("notes.txt"), "Slides for Monday\nfirst: the plan\n");
    // Two literals because a hex escape takes every hex digit after it, so "\x18f" would become
    // one character; the explicit length 24 keeps the embedded NULs, which would otherwise end the
    // string.
    demo::writeFile(folder.file("clip.mp4"), std::string("\0\0\0\x18"
                                                         "ftypmp42\0\0\0\0mp42isom",
                                                         24) +
                                                 std::string(200, '\0'));
    // A fixed seed gives the same 4096 bytes on every run.
    std::mt19937 noise(18);
    std::string bytes(4096, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(noise() & 0xFF);
    }
    demo::writeFile(folder.file("noise.bin"), bytes);
    const auto run = runPresent(row.arguments);
    EXPECT_EQ(run.exitCode, row.exitCode);
    EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
    if (row.exitCode == 1) {
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_FALSE(name.starts_with("out") || name.ends_with(".part")) << name << " left behind";
    }
}

// The screen size refusals exit with 2 and the others with 1; messages are matched as substrings,
// some including their trailing newline.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RenderRefusalTest,
    ::testing::Values(
        RefusalCase{"UnknownExtension", "--render out.avi show.PRS", 1, "must end in .mp4"},
        RefusalCase{"FolderNotWritable", "--render nowhere/out.mkv show.PRS", 1,
                    "cannot write nowhere/out.mkv: No such file or directory\n"},
        RefusalCase{"OnlyAnExtension", "--render .mp4 show.PRS", 1,
                    "the movie .mp4 has no name before its extension\n"},
        RefusalCase{"OddScreen", "--render out.mkv --screen 321x240 show.PRS", 2,
                    "even width and height"},
        RefusalCase{"HugeScreen", "--render out.mp4 --screen 16000x16000 show.PRS", 2,
                    "at most 7680x4320, not 16000x16000"},
        RefusalCase{"TooWide", "--render out.mkv --screen 7682x1080 show.PRS", 2,
                    "at most 7680x4320"},
        RefusalCase{"UnreadableShow", "--render out.mkv absent.PRS", 1,
                    "presentation \"absent.PRS\": Could not Open the Presentation file\n"},
        RefusalCase{"NoSlide", "--render out.mkv empty.PRS", 1,
                    "presentation \"empty.PRS\": no slide to show\n"},
        RefusalCase{"Picture", "--render out.mkv p1.bmp", 1,
                    "presentation \"p1.bmp\": The Presentation file is damaged\n"},
        RefusalCase{"Text", "--render out.mkv notes.txt", 1,
                    "presentation \"notes.txt\": The Presentation file is damaged\n"},
        RefusalCase{"Video", "--render out.mkv clip.mp4", 1,
                    "presentation \"clip.mp4\": The Presentation file is damaged\n"},
        RefusalCase{"Noise", "--render out.mkv noise.bin", 1,
                    "presentation \"noise.bin\": The Presentation file is damaged\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A show with problems renders as the live show plays it, tones and all, and says what they are
// as --check does; a disc slide without a disc is one of them.
TEST(RenderProblems, AreSaidAsTheCheckSaysThemAndPlayedAsLive) {
    // Three problems: a missing picture, a PNG cut in half, and a disc track with no disc image.
    // The render must succeed and write, on standard error, each problem line that --check prints,
    // prefixed with "present: ". Its trace must also match the dry run's.
    ShowFolder folder;
    Presentation show;
    slide(show, folder, 1);
    slide(show, folder, 1).imageFile = "absent.bmp";
    // Whole headers, damaged data: only decoding it tells, and the render decodes it only once.
    const std::string png =
        test_pictures::pngFile(40, 30, std::vector<std::uint32_t>(1200, 0xFF123456u), false);
    // Half the bytes, so the headers are whole and the picture data is cut.
    ASSERT_TRUE(demo::writeFile(folder.file("cut.png"), png.substr(0, png.size() / 2)));
    slide(show, folder, 1).imageFile = "cut.png";
    Slide& track = slide(show, folder, 2);
    playsSound(track, "");
    track.soundType = 0;
    track.cdTrack = 2;
    folder.save(show);
    // A cue path that is never written, so the show finds no disc.
    testing::EnvironmentOverride cdrom("MARQUELLE_CDROM", folder.file("no-disc.cue"));

    const auto check = runPresent("--check show.PRS");
    const auto dry = runPresent("--dry-run --screen 320x240 show.PRS");
    const auto rendered =
        runPresent("--render out.mp4 --screen 320x240 --trace out.trace show.PRS");

    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    EXPECT_TRUE(std::filesystem::exists(folder.file("out.mp4")));
    std::string said;
    for (const std::string& line : linesOf(check.out)) {
        // Lines of --check that start with "slide " are the problem lines; the render is expected
        // to write the same lines on standard error.
        if (line.starts_with("slide ")) {
            said += "present: " + line + "\n";
        }
    }
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 3) << check.out;
    // The damaged picture is said once the render has met it.
    std::vector<std::string> saidLines = linesOf(said);
    std::vector<std::string> renderedLines = linesOf(rendered.err);
    std::sort(saidLines.begin(), saidLines.end());
    std::sort(renderedLines.begin(), renderedLines.end());
    EXPECT_EQ(renderedLines, saidLines) << rendered.err;
    EXPECT_EQ(byTime(readWhole("out.trace")), byTime(dry.out));
}

// A show given through a pipe can be read once: the dry run and the render still play it.
TEST(RenderPipedShow, PlaysAsTheShowFileDoes) {
    ShowFolder folder;
    Presentation show;
    slide(show, folder, 1);
    slide(show, folder, 2, true);
    folder.save(show);
    // The show's own line names the file as given; the rest is the show.
    const auto played = [](const std::string& trace) {
        std::vector<std::string> lines = linesOf(trace);
        std::erase_if(lines, [](const std::string& line) {
            return line.find("\"show_start\"") != std::string::npos;
        });
        return lines;
    };

    const auto fromFile = runPresent("--dry-run --screen 320x240 show.PRS");
    // The third argument goes before the command, so here the show arrives on standard input
    // through a pipe and can be read only once.
    const auto dry = runPresent("--dry-run --screen 320x240 /dev/stdin", "", "cat show.PRS |");
    const auto rendered = runPresent(
        "--render out.mkv --screen 320x240 --trace out.trace /dev/stdin", "", "cat show.PRS |");

    ASSERT_EQ(dry.exitCode, 0) << dry.err;
    EXPECT_EQ(played(dry.out), played(fromFile.out));
    ASSERT_EQ(rendered.exitCode, 0) << rendered.err;
    EXPECT_EQ(played(readWhole("out.trace")), played(fromFile.out));
    std::int64_t endMs = -1;
    for (const TraceEvent& event : test_support::parseTrace(linesOf(fromFile.out))) {
        endMs = event.name == "end" ? event.tMs : endMs;
    }
    // The movie's last frame lies at the end time of the run from the file.
    EXPECT_EQ(readMovie("out.mkv").frames.back().atMs, endMs);
}

// Two renders to one OUT at once each write a file of their own: the one that ends last leaves
// its whole movie, never a mix of both.
TEST(RenderTogether, TwoToOneFileLeaveOneWholeMovie) {
    // A 2-second show and a six-slide show rendered at once to the same out.mkv; afterwards the
    // movie's last frame must lie at the end time of one of the two shows, and no .part file may
    // remain.
    ShowFolder folder;
    Presentation shorter;
    slide(shorter, folder, 2);
    folder.save(shorter, "short.PRS");
    Presentation longer;
    for (int index = 0; index < 6; ++index) {
        slide(longer, folder, 2, true);
    }
    folder.save(longer, "long.PRS");

    const pid_t first = startPresent({"--render", "out.mkv", "--screen", "640x480", "long.PRS"});
    const pid_t second = startPresent({"--render", "out.mkv", "--screen", "640x480", "short.PRS"});
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    for (const pid_t pid : {first, second}) {
        // Each render gets 120 seconds and must exit normally with status 0.
        const std::optional<int> status = statusWithin(pid, std::chrono::seconds(120));
        ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    }

    const Movie movie = readMovie("out.mkv");
    std::set<std::int64_t> lengths;
    for (const char* show : {"short.PRS", "long.PRS"}) {
        const auto dry = runPresent(std::string("--dry-run --screen 640x480 ") + show);
        for (const TraceEvent& event : test_support::parseTrace(linesOf(dry.out))) {
            if (event.name == "end") {
                lengths.insert(event.tMs);
            }
        }
    }
    ASSERT_FALSE(movie.frames.empty());
    EXPECT_EQ(lengths.count(movie.frames.back().atMs), 1u) << movie.frames.back().atMs;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_NE(entry.path().extension(), ".part") << entry.path() << " left behind";
    }
}

// The output never takes the place of what the show plays; any other file of its name is
// replaced.
struct OutputCase {
    const char* name;
    const char* out;
    const char* message; // empty: rendered over the file
};

std::ostream& operator<<(std::ostream& out, const OutputCase& row) {
    return out << row.name;
}

class RenderOutputTest : public ::testing::TestWithParam<OutputCase> {};

// The show is saved as talk.mkv, its picture as picture.webm and its sound as sound.mp4, beside a
// disc image and an unrelated earlier.mkv. Each row renders over one of these files: an empty
// message means it must be replaced; otherwise the run must exit with 1, write one line of error,
// and leave the file byte for byte as it was.
TEST_P(RenderOutputTest, NeverReplacesAFileTheShowUses) {
    const OutputCase& row = GetParam();
    ShowFolder folder;
    Presentation show;
    Slide& first = slide(show, folder, 1);
    std::filesystem::copy_file(first.imageFile.str(), folder.file("picture.webm"));
    first.imageFile = "picture.webm";
    playsSound(first, wave(folder, "sound.mp4", 1));
    Slide& second = slide(show, folder, 1);
    second.useSound = 1;
    second.soundType = 0;
    second.cdTrack = 1;
    platform::DiscTrack track;
    track.samples.assign(static_cast<std::size_t>(sampleRate * 2), 0);
    const auto disc = platform::writeCueBinImage(folder.path().string(), "disc", {track});
    ASSERT_TRUE(disc);
    testing::EnvironmentOverride cdrom("MARQUELLE_CDROM", disc);
    folder.save(show, "talk.mkv");
    demo::writeFile(folder.file("earlier.mkv"), "an earlier render");
    const std::string before = readWhole(folder.file(row.out));

    const auto run = runPresent(std::string("--render ") + row.out + " talk.mkv");

    const std::string after = readWhole(folder.file(row.out));
    // Rows whose message is empty are the ones expected to render.
    if (*row.message == '\0') {
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(after, before);
        return;
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, RenderOutputTest,
    ::testing::Values(OutputCase{"TheShow", "talk.mkv", "talk.mkv is the show itself"},
                      OutputCase{"APicture", "picture.webm", "is slide 1's picture"},
                      OutputCase{"ASound", "sound.mp4", "is slide 1's sound"},
                      OutputCase{"TheDiscImage", "disc.bin", "is the disc image's track file"},
                      OutputCase{"AnEarlierRender", "earlier.mkv", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A render stopped by a signal leaves no file; one started with the signal ignored (nohup)
// goes on to the end.
struct SignalCase {
    const char* name;
    int signalNumber;
    bool ignored;
};

std::ostream& operator<<(std::ostream& out, const SignalCase& row) {
    return out << row.name;
}

class RenderSignalTest : public ::testing::TestWithParam<SignalCase> {};

bool partFileIn(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".part") {
            return true;
        }
    }
    return false;
}

TEST_P(RenderSignalTest, EndsWithoutAFileUnlessIgnored) {
    const SignalCase& row = GetParam();
    ShowFolder folder;
    Presentation show;
    for (int index = 0; index < 30; ++index) {
        slide(show, folder, 1, true);
    }
    folder.save(show);
    // The disposition is set only around startPresent and restored right after, so the test
    // process keeps its own handling of the signal.
    struct sigaction previous {};
    struct sigaction ignore {};
    ignore.sa_handler = row.ignored ? SIG_IGN : SIG_DFL;
    ::sigaction(row.signalNumber, &ignore, &previous);
    const pid_t pid = startPresent({"--render", "out.mkv", "show.PRS"});
    ::sigaction(row.signalNumber, &previous, nullptr);
    ASSERT_GT(pid, 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits up to 30 seconds, polling every 5 ms, for a .part file, which shows the render is
    // under way before the signal is sent.
    while (!partFileIn(folder.path()) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(partFileIn(folder.path())) << readWhole("present.err");

    ::kill(pid, row.signalNumber);
    const std::optional<int> status = statusWithin(pid, std::chrono::seconds(120));

    ASSERT_TRUE(status);
    EXPECT_FALSE(partFileIn(folder.path()));
    // Either way no .part stays; ignored, the render finishes with status 0 and leaves out.mkv,
    // otherwise the process dies of that very signal and leaves no out.mkv.
    if (row.ignored) {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << readWhole("present.err");
        EXPECT_TRUE(std::filesystem::exists(folder.file("out.mkv")));
    } else {
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == row.signalNumber);
        EXPECT_FALSE(std::filesystem::exists(folder.file("out.mkv")));
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, RenderSignalTest,
                         ::testing::Values(SignalCase{"HangUpIgnored", SIGHUP, true},
                                           SignalCase{"HangUp", SIGHUP, false},
                                           SignalCase{"Interrupt", SIGINT, false},
                                           SignalCase{"Terminate", SIGTERM, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A full disk, stood in for by a file size limit whose signal is ignored so that the write fails
// as it would on a full disk, ends the render at the first failed write: the message names the
// movie, no file stays, and the show is not played to its end first.
TEST(RenderFullDisk, StopsAtTheFirstFailedWrite) {
    // 600 one-second slides at 1920x1080, so the movie would outgrow the file size limit long
    // before the end.
    ShowFolder folder;
    Presentation show;
    for (int index = 0; index < 600; ++index) {
        slide(show, folder, 1, true);
    }
    folder.save(show);

    // ulimit -f caps the size of files the shell's children write, and trap '' XFSZ ignores
    // SIGXFSZ, so a write past the cap fails with EFBIG, "File too large", instead of killing the
    // process.
    const auto run =
        runPresent("--render out.mkv --progress --trace out.trace --screen 1920x1080 show.PRS", "",
                   "ulimit -f 2000; trap '' XFSZ; ");

    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("present: cannot write out.mkv: File too large"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find(".part"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder.file("out.mkv")));
    EXPECT_FALSE(partFileIn(folder.path()));
    // No end event in the trace: the show stopped before its end.
    EXPECT_EQ(readWhole("out.trace").find("\"event\":\"end\""), std::string::npos);
    for (const std::string& line : linesOf(run.out)) {
        long long doneMs = 0;
        long long totalMs = 0;
        // Every line of standard output must be a progress line with done and total milliseconds,
        // and done stays below a tenth of the total, so the render stopped early in the show.
        ASSERT_EQ(std::sscanf(line.c_str(), "progress %lld %lld", &doneMs, &totalMs), 2);
        EXPECT_LT(doneMs, totalMs / 10) << line;
    }
}

// Runs TheMovieIsTheShow once for each row of renderCases, named by the row.
INSTANTIATE_TEST_SUITE_P(Shows, RenderTest, ::testing::ValuesIn(renderCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace marquelle::render_test
