// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/OfflineSound.h"
#include "EnvironmentOverride.h"
#include "MidiBytes.h"
#include "TemporaryFolder.h"
#include "marquelle/platform/RecordingMediaDevices.h"
#include "marquelle/platform/SdlSound.h"
#include "marquelle/platform/SoundFiles.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <numbers>

namespace marquelle::platform {
namespace {

// One request of the show at its clock time. Before it the render takes the mix made so far,
// as it does whenever the clock moves on.
struct Step {
    // Clock time in ms at which the request runs; steps must come in rising order, because render
    // sleeps by the difference from the current time.
    std::int64_t atMs = 0;
    // Runs against the offline sound and the clock; a waited play inside it moves the clock on
    // before the next step.
    std::function<void(OfflineSound&, Clock&)> request;
};

// What one render returns: the mix and the trace lines of that run.
struct Rendered {
    std::vector<std::int16_t> samples; // interleaved stereo
    std::vector<std::string> trace;
};

// Builds a fresh virtual clock, trace and offline sound for each call, so every render starts from
// the same state and two renders can be compared.
Rendered render(int sampleRate, const std::vector<Step>& steps, std::int64_t endMs) {
    auto clock = makeVirtualClock();
    Trace trace(*clock);
    auto sound = makeOfflineSound(*clock, trace, {sampleRate});
    Rendered rendered;
    // Frame index of a clock time, rounded down: 333 ms at 44100 Hz is 14685300 / 1000 = 14685.
    const auto frameAt = [&](std::int64_t ms) { return ms * sampleRate / 1000; };
    {
        ClockParticipant show(*clock);
        for (const Step& step : steps) {
            // Moves the clock to the step's time; after the first test's waited play at 1100 ms
            // the clock reads 2600, so the final sleep to 2700 is only 100 ms.
            clock->sleepMs(step.atMs - clock->nowMs());
            // Appends the mix up to the current frame before the request runs, so whatever the
            // request changes starts exactly at this frame.
            sound->takeFrames(frameAt(clock->nowMs()), rendered.samples);
            step.request(*sound, *clock);
        }
        clock->sleepMs(endMs - clock->nowMs());
    }
    // Once the participant is released, the rest of the mix up to endMs is taken, so the result
    // holds frameAt(endMs) frames.
    sound->takeFrames(frameAt(endMs), rendered.samples);
    rendered.trace = trace.lines();
    return rendered;
}

// Left a sine, right a different, quieter one: a swap or a lost channel shows.
std::vector<std::int16_t> stereoSines(int sampleRate, int frameCount) {
    // Interleaved, left first: the left channel peaks at 20000, the right at 9000 with the
    // opposite sign at the start.
    std::vector<std::int16_t> samples;
    for (int frame = 0; frame < frameCount; ++frame) {
        const double seconds = static_cast<double>(frame) / sampleRate;
        samples.push_back(static_cast<std::int16_t>(
            std::lround(20000 * std::sin(2 * std::numbers::pi * 440 * seconds))));
        samples.push_back(static_cast<std::int16_t>(
            std::lround(-9000 * std::sin(2 * std::numbers::pi * 250 * seconds))));
    }
    return samples;
}

// Sign changes of the left channel over [firstFrame, endFrame).
int zeroCrossings(const std::vector<std::int16_t>& samples, std::int64_t firstFrame,
                  std::int64_t endFrame) {
    // Zero counts as not negative; a sine cycle gives two sign changes, so 1000 Hz for 0.2 s gives
    // 400.
    int crossings = 0;
    for (std::int64_t frame = firstFrame + 1; frame < endFrame; ++frame) {
        const auto before = samples[static_cast<std::size_t>(frame - 1) * 2];
        const auto now = samples[static_cast<std::size_t>(frame) * 2];
        crossings += (before < 0) != (now < 0) ? 1 : 0;
    }
    return crossings;
}

int peak(const std::vector<std::int16_t>& samples, std::int64_t firstFrame, std::int64_t endFrame) {
    // Largest absolute value over both channels of frames [firstFrame, endFrame); 0 means silence.
    // Samples are widened to int before abs, so -32768 gives 32768.
    int highest = 0;
    for (auto index = static_cast<std::size_t>(firstFrame) * 2;
         index < static_cast<std::size_t>(endFrame) * 2; ++index) {
        highest = std::max(highest, std::abs(int{samples[index]}));
    }
    return highest;
}

class OfflineSoundTest : public ::testing::TestWithParam<int> {
  protected:
    // The parameter is the mix's sample rate.
    [[nodiscard]] int rate() const { return GetParam(); }
    // Rounds the same way as render's frameAt, so the test and the render agree on the frame of
    // every step.
    [[nodiscard]] std::int64_t frameAt(std::int64_t ms) const { return ms * rate() / 1000; }

    testing::TemporaryFolder folder;
};

// The first part of the sound is heard at full volume, then at each later master volume,
// counted from the frame of the volume request; the tone that follows is heard above the
// master volume; a play that waits takes the sound's own length on the show's clock.
TEST_P(OfflineSoundTest, WaveIsHeardFromItsPlayTimesEachVolumeThenTheToneAboveIt) {
    // rate × 3 / 2 frames, 1.5 s at either rate.
    const auto source = stereoSines(rate(), rate() * 3 / 2); // 1.5 s
    const std::string wave = folder.file("sines.wav");
    ASSERT_TRUE(writeWaveFile(wave, source, 2, rate()));
    DeviceId id = 0;
    std::int64_t waitedMs = 0;
    // Play at 100 ms without waiting, volume 50 at 333 and 37 at 500, stop at 700, a 200 ms tone
    // at 800, then at 1100 a seek to the start and a waited play.
    const std::vector<Step> steps = {
        {0,
         [&](OfflineSound& sound, Clock&) {
             ASSERT_EQ(sound.devices().openElement(wave, true, true, id), MediaOk);
             std::uint32_t lengthMmtime = 0;
             ASSERT_EQ(sound.devices().statusLength(id, lengthMmtime), MediaOk);
             // 1.5 s at 3000 MMTIME a second.
             EXPECT_EQ(lengthMmtime, 4500u);
             // The length found without opening a device must match the open device's answer.
             EXPECT_EQ(loadableSoundLengthMmtime(wave), lengthMmtime);
             std::uint32_t volume = 0;
             ASSERT_EQ(sound.devices().queryMasterVolume(id, volume), MediaOk);
             // The master volume starts at 100.
             EXPECT_EQ(volume, 100u);
             EXPECT_EQ(sound.devices().cue(id), MediaOk);
         }},
        {100, [&](OfflineSound& sound, Clock&) { sound.devices().play(id, false); }},
        {333, [&](OfflineSound& sound, Clock&) { sound.devices().setMasterVolume(id, 50); }},
        {500, [&](OfflineSound& sound, Clock&) { sound.devices().setMasterVolume(id, 37); }},
        {700, [&](OfflineSound& sound, Clock&) { sound.devices().stop(id, false); }},
        {800, [&](OfflineSound& sound, Clock&) { sound.tones().tone(1000, 200); }},
        {1100,
         [&](OfflineSound& sound, Clock& clock) {
             sound.devices().seek(id, 0);
             sound.devices().play(id, true);
             // A waited play returns once its 1.5 s have passed on the virtual clock, so this
             // reads 1500 and the clock stands at 2600.
             waitedMs = clock.nowMs() - 1100;
         }},
    };
    const Rendered first = render(rate(), steps, 2700);
    const auto& mix = first.samples;
    // Exactly frameAt(2700) frames of interleaved stereo, no more.
    ASSERT_EQ(mix.size(), static_cast<std::size_t>(frameAt(2700)) * 2);
    EXPECT_EQ(waitedMs, 1500);

    EXPECT_EQ(peak(mix, 0, frameAt(100)), 0) << "sound before the play";
    struct Span {
        std::int64_t fromMs, toMs, playedAtMs;
        int volume;
    };
    // Each span compares the mix with the source counted from the frame of its play and scaled by
    // the volume then in force; the tolerance of 1 allows for rounding. Volume 37 still holds for
    // the second play, after the stop.
    for (const Span span : {Span{100, 333, 100, 100}, Span{333, 500, 100, 50},
                            Span{500, 700, 100, 37}, Span{1100, 2600, 1100, 37}}) {
        for (std::int64_t frame = frameAt(span.fromMs); frame < frameAt(span.toMs); ++frame) {
            for (std::size_t channel = 0; channel < 2; ++channel) {
                const auto heard = static_cast<std::size_t>(frame) * 2 + channel;
                const auto played =
                    static_cast<std::size_t>(frame - frameAt(span.playedAtMs)) * 2 + channel;
                ASSERT_NEAR(mix[heard], source[played] * span.volume / 100, 1)
                    << "frame " << frame << " at volume " << span.volume;
            }
        }
    }
    EXPECT_EQ(peak(mix, frameAt(700), frameAt(800)), 0) << "sound after the stop";

    // 1000 Hz for 0.2 s: 400 sign changes; at 0.4 of full scale although the volume is 37.
    EXPECT_NEAR(zeroCrossings(mix, frameAt(800), frameAt(1000)), 400, 2);
    // Above 12500 shows that the tone was not scaled by the master volume of 37, which would keep
    // it under 0.37 of full scale, about 12124.
    EXPECT_GT(peak(mix, frameAt(800), frameAt(1000)), 12500);
    EXPECT_EQ(peak(mix, frameAt(1000), frameAt(1100)), 0) << "the tone outlasts its time";
    EXPECT_EQ(peak(mix, frameAt(2600) + 1, frameAt(2700)), 0);
    // The tone's trace line carries the clock time of its request.
    EXPECT_NE(std::find(first.trace.begin(), first.trace.end(),
                        R"({"t_ms":800,"event":"tone","hz":1000,"ms":200})"),
              first.trace.end());

    // Rendering the same steps again gives the same samples.
    EXPECT_EQ(render(rate(), steps, 2700).samples, mix) << "a second render differs";
}

// Three audio tracks of sines at 300, 440 and 600 Hz; the second track is sought to 0.2 s
// in, played for half a second and stopped.
TEST_P(OfflineSoundTest, DiscTrackPlaysFromTheImageNamedByTheEnvironment) {
    std::vector<DiscTrack> tracks;
    std::vector<std::int16_t> discSamples;
    for (const double hz : {300.0, 440.0, 600.0}) {
        // Each track holds discSampleRate frames, one second or 75 sectors, with the same value in
        // both channels.
        DiscTrack track;
        for (std::uint32_t frame = 0; frame < discSampleRate; ++frame) { // 75 sectors
            const auto value = static_cast<std::int16_t>(
                std::lround(15000 * std::sin(2 * std::numbers::pi * hz * frame / discSampleRate)));
            track.samples.insert(track.samples.end(), {value, value});
        }
        // The whole disc's samples, in the order the image is written, for the exact comparison
        // below.
        discSamples.insert(discSamples.end(), track.samples.begin(), track.samples.end());
        tracks.push_back(std::move(track));
    }
    const auto cue = writeCueBinImage(folder.path(), "disc", tracks);
    ASSERT_TRUE(cue);
    // Points the offline devices at the image for the whole test, both renders included.
    const testing::EnvironmentOverride cdrom("MARQUELLE_CDROM", *cue);

    DeviceId id = 0;
    const std::vector<Step> steps = {
        {0,
         [&](OfflineSound& sound, Clock&) {
             std::uint32_t count = 0;
             ASSERT_EQ(sound.devices().systemQuantity(DeviceType::CompactDiscAudio, count),
                       MediaOk);
             ASSERT_EQ(sound.devices().openType(DeviceType::CompactDiscAudio, id), MediaOk);
             std::uint32_t startMmtime = 0;
             ASSERT_EQ(sound.devices().statusTrackPosition(id, 2, startMmtime), MediaOk);
             // Track 2 starts after the 150-sector lead-in and track 1's 75 sectors.
             EXPECT_EQ(startMmtime, (150u + 75u) * mmtimePerCdFrame);
             EXPECT_EQ(sound.devices().statusTrackPosition(id, 4, startMmtime), MediaBadTrack);
             // 600 MMTIME is 0.2 s at 3000 a second, which is 15 sectors into track 2.
             ASSERT_EQ(sound.devices().seek(id, startMmtime + 600), MediaOk);
         }},
        {100, [&](OfflineSound& sound, Clock&) { sound.devices().play(id, false); }},
        {600, [&](OfflineSound& sound, Clock&) { sound.devices().stop(id, false); }},
    };
    const Rendered rendered = render(rate(), steps, 700);
    const auto& mix = rendered.samples;
    EXPECT_EQ(peak(mix, 0, frameAt(100)), 0);
    EXPECT_EQ(peak(mix, frameAt(600), frameAt(700)), 0);
    // Only at the disc's own rate can samples be compared one for one; at another rate they are
    // converted, and only the count of crossings below must hold.
    if (rate() == discSampleRate) {
        // Skips the first track's discSampleRate frames and the 8820 frames sought into the
        // second, two samples a frame.
        const std::size_t firstHeard = (std::size_t{discSampleRate} + 8820) * 2;
        EXPECT_TRUE(std::equal(mix.begin() + frameAt(100) * 2, mix.begin() + frameAt(600) * 2,
                               discSamples.begin() + static_cast<std::ptrdiff_t>(firstHeard)));
    }
    // The second track's 440 Hz over the half second: 440 sign changes, at any rate.
    EXPECT_NEAR(zeroCrossings(mix, frameAt(100), frameAt(600)), 440, 2);
    EXPECT_EQ(render(rate(), steps, 700).samples, mix);
}

TEST_P(OfflineSoundTest, MidiPlaysForItsOwnLengthUnderTheMasterVolume) {
    const MidiSong song = testing::oneSecondTune();
    const std::string midi = folder.file("tune.mid");
    ASSERT_TRUE(writeMidiFile(midi, song));
    DeviceId id = 0;
    std::int64_t waitedMs = 0;
    // Waited play at 100 ms, then at 1100 an unwaited play of the tune again, which the volume 0
    // at 1400 must silence from that frame on.
    const std::vector<Step> steps = {
        {0,
         [&](OfflineSound& sound, Clock&) {
             ASSERT_EQ(sound.devices().openElement(midi, true, false, id), MediaOk);
             std::uint32_t lengthMmtime = 0;
             ASSERT_EQ(sound.devices().statusLength(id, lengthMmtime), MediaOk);
             // 3000 MMTIME is the tune's one second.
             EXPECT_EQ(lengthMmtime, 3000u);
         }},
        {100,
         [&](OfflineSound& sound, Clock& clock) {
             // Waited, so the step ends only when the tune does, 1000 ms later.
             sound.devices().play(id, true);
             waitedMs = clock.nowMs() - 100;
         }},
        {1100, [&](OfflineSound& sound, Clock&) { sound.devices().play(id, false); }},
        {1400, [&](OfflineSound& sound, Clock&) { sound.devices().setMasterVolume(id, 0); }},
    };
    const Rendered rendered = render(rate(), steps, 1700);
    const auto& mix = rendered.samples;
    EXPECT_EQ(waitedMs, 1000);
    EXPECT_EQ(peak(mix, 0, frameAt(100)), 0);
    EXPECT_EQ(peak(mix, frameAt(1400), frameAt(1700)), 0) << "heard above the master volume";
    // A peak above 100 shows that real notes were heard, not only the synthesiser's dither noise.
    EXPECT_GT(peak(mix, frameAt(100), frameAt(1100)), 100) << "FluidSynth's dithering alone";
    EXPECT_EQ(render(rate(), steps, 1700).samples, mix);
}

// A pause holds the play's end as it holds its sound: a waited play of a one-second wave or
// MIDI file paused for 0.4 s ends 1.4 s after it began, silent while paused, heard on after.
TEST(OfflineSoundPause, PausedPlayEndsLaterByThePause) {
    constexpr int rate = 44100;
    const auto frameAt = [](std::int64_t ms) { return ms * rate / 1000; };
    testing::TemporaryFolder folder;
    const std::string wave = folder.file("sines.wav");
    ASSERT_TRUE(writeWaveFile(wave, stereoSines(rate, rate), 2, rate));
    const std::string midi = folder.file("tune.mid");
    ASSERT_TRUE(writeMidiFile(midi, testing::oneSecondTune()));
    for (const std::string& file : {wave, midi}) {
        SCOPED_TRACE(file);
        DeviceId id = 0;
        std::int64_t waitedMs = 0;
        const std::vector<Step> steps = {
            {0,
             [&](OfflineSound& sound, Clock&) {
                 ASSERT_EQ(sound.devices().openElement(file, true, false, id), MediaOk);
             }},
            {100,
             [&](OfflineSound& sound, Clock& clock) {
                 // Scheduled before the waited play, which holds this step until the play ends;
                 // the calls run at clock times 400 and 800 ms, as the silent span checked below
                 // requires.
                 clock.schedule(400, [&] { sound.devices().pause(id); });
                 clock.schedule(800, [&] { sound.devices().resume(id); });
                 sound.devices().play(id, true);
                 waitedMs = clock.nowMs() - 100;
             }},
        };
        const Rendered rendered = render(rate, steps, 1600);
        // One second of sound plus the 0.4 s pause: the play ends at 1500 ms.
        EXPECT_EQ(waitedMs, 1400);
        EXPECT_EQ(peak(rendered.samples, frameAt(400), frameAt(800)), 0) << "heard while paused";
        // The sound goes on after the resume.
        EXPECT_GT(peak(rendered.samples, frameAt(800), frameAt(1400)), 100);
    }
}

// Each parameterised test runs at both mix rates.
INSTANTIATE_TEST_SUITE_P(Rates, OfflineSoundTest, ::testing::Values(44100, 48000));

// The answers a show acts on are the live devices' answers.
TEST(OfflineSoundFailures, RequestsThatCannotBeMetAnswerAsLive) {
    testing::TemporaryFolder folder;
    const std::string damaged = folder.file("damaged.wav");
    // A RIFF header cut short inside its format chunk.
    std::ofstream(damaged) << "RIFF....WAVEfmt nothing more";
    const std::string text = folder.file("notes.wav");
    std::ofstream(text) << "not a sound at all";
    // Names a cue file that is never written, so there is no disc.
    const testing::EnvironmentOverride cdrom("MARQUELLE_CDROM", folder.file("none.cue"));

    auto clock = makeVirtualClock();
    Trace trace(*clock);
    // Default options.
    auto sound = makeOfflineSound(*clock, trace, {});
    MediaDevices& devices = sound->devices();
    for (const std::string& element : {folder.file("missing.wav"), damaged, text}) {
        DeviceId id = 1;
        EXPECT_EQ(devices.openElement(element, true, true, id), MediaCannotLoad) << element;
        // A failed open leaves the id at 0.
        EXPECT_EQ(id, 0);
        // No length is found for any of them either.
        EXPECT_FALSE(loadableSoundLengthMmtime(element)) << element;
    }
    DeviceId id = 0;
    // Opening by type gives a device with nothing loaded: play answers not loaded, loading the
    // damaged file fails, and id + 1 was never opened.
    ASSERT_EQ(devices.openType(DeviceType::WaveAudio, id), MediaOk);
    EXPECT_EQ(devices.play(id, false), MediaNotLoaded);
    EXPECT_EQ(devices.load(id, damaged, true), MediaCannotLoad);
    EXPECT_EQ(devices.play(id + 1, false), MediaNoDevice);
    DeviceId disc = 0;
    std::uint32_t count = 0;
    EXPECT_EQ(devices.systemQuantity(DeviceType::CompactDiscAudio, count), MediaNoDevice);
    EXPECT_EQ(devices.openType(DeviceType::CompactDiscAudio, disc), MediaNoDevice);
}

// Every answer the show acts on, one request per line: what a dry run's scripted devices
// answer must be what the devices of a render answer.
std::vector<std::string> showQuestions(MediaDevices& devices,
                                       const std::vector<std::string>& elements) {
    std::vector<std::string> answers;
    // Each line is the request, its result code and one value; for an open the value is only
    // whether an id came back.
    const auto note = [&](const std::string& request, int result, std::uint32_t value) {
        answers.push_back(request + " -> " + std::to_string(result) + " " + std::to_string(value));
    };
    for (const std::string& element : elements) {
        DeviceId id = 0;
        note("open " + element, devices.openElement(element, true, true, id), id != 0);
        std::uint32_t lengthMmtime = 0;
        if (id != 0) {
            note("length", devices.statusLength(id, lengthMmtime), lengthMmtime);
            // Closed before the next element is opened.
            devices.close(id);
        }
    }
    std::uint32_t count = 0;
    const int known = devices.systemQuantity(DeviceType::CompactDiscAudio, count);
    // Only whether the count succeeded is kept, not its code or the count itself.
    note("discs", known == MediaOk ? 0 : 1, 0);
    DeviceId disc = 0;
    if (known == MediaOk && devices.openType(DeviceType::CompactDiscAudio, disc) == MediaOk) {
        std::uint32_t isAudio = 0;
        note("audio", devices.statusAudioTrack(disc, isAudio), isAudio);
        DiscIdentifier identifier{};
        // Its result code is not noted; byte 3 and bytes 4 to 7, read little-endian, are.
        devices.discIdentifier(disc, identifier);
        note("last track", 0, identifier[3]);
        note("end", 0,
             identifier[4] | identifier[5] << 8 | identifier[6] << 16 |
                 static_cast<std::uint32_t>(identifier[7]) << 24);
        // Tracks 0 to 4 cover one below the first and one past the last track of the three-track
        // disc; a start is noted only on success.
        for (std::int32_t track = 0; track <= 4; ++track) {
            std::uint32_t startMmtime = 0;
            const int result = devices.statusTrackPosition(disc, track, startMmtime);
            note("track " + std::to_string(track), result, result == MediaOk ? startMmtime : 0);
        }
    }
    return answers;
}

TEST(OfflineSoundDryRun, ScriptedDevicesAnswerAsTheDevicesOfARender) {
    testing::TemporaryFolder folder;
    std::vector<std::string> elements;
    // Returns the full path it has just stored.
    const auto add = [&](const std::string& name) {
        elements.push_back(folder.file(name));
        return elements.back();
    };
    ASSERT_TRUE(writeWaveFile(add("stereo.wav"), stereoSines(44100, 30000), 2, 44100));
    // An odd count of mono samples at 8000 Hz.
    ASSERT_TRUE(writeWaveFile(add("mono.wav"), std::vector<std::int16_t>(12345, 7), 1, 8000));
    std::ofstream(add("damaged.wav")) << "RIFF....WAVEfmt nothing more";
    std::ofstream(add("text.wav")) << "not a sound at all";
    // Named but never written.
    add("missing.wav");
    MidiSong song;
    song.notes = {{0, 960, 60, 100}};
    ASSERT_TRUE(writeMidiFile(add("tune.mid"), song));
    {
        // A division of 0 ticks: the piece cannot be timed.
        const testing::Bytes untimed = testing::midiFile(
            0, 0, {testing::join({testing::delta(0), {0x90, 60, 100}, testing::endOfTrack()})});
        std::ofstream(add("untimed.mid"), std::ios::binary)
            .write(reinterpret_cast<const char*>(untimed.data()),
                   static_cast<std::streamsize>(untimed.size()));
    }
    // One second of constant audio (44100 stereo frames), used for both audio tracks ahead of a
    // data track.
    const DiscTrack second{DiscTrack::Kind::Audio, std::vector<std::int16_t>(2 * 44100, 100)};
    const DiscTrack data{DiscTrack::Kind::Data, std::vector<std::int16_t>(2 * 44100)};
    // The image is written on each pass, but the environment names it only on the pass with a
    // disc.
    for (const bool withDisc : {true, false}) {
        const auto cue = writeCueBinImage(folder.path(), "disc", {second, second, data});
        ASSERT_TRUE(cue);
        const testing::EnvironmentOverride cdrom("MARQUELLE_CDROM",
                                                 withDisc ? *cue : folder.file("none.cue"));
        auto clock = makeVirtualClock();
        Trace trace(*clock);
        auto sound = makeOfflineSound(*clock, trace, {});
        MediaScript script;
        // The script measures lengths with the same probe that is checked against open devices
        // above.
        script.probeLengthMmtime = loadableSoundLengthMmtime;
        // Called inside the pass, after the override, so it runs under the same environment as the
        // render's devices.
        describeDisc(script);
        RecordingMediaDevices dryRun(std::move(script));
        // The two lists must match line for line, both with and without a disc.
        EXPECT_EQ(showQuestions(dryRun, elements), showQuestions(sound->devices(), elements))
            << (withDisc ? "with" : "without") << " a disc";
    }
}

// A wave file, whether read as it plays (at the mix's rate) or converted whole (at another
// rate), is heard exactly as the live mixer converts the chunk it loads.
TEST(OfflineSoundDecoding, WaveIsConvertedAsTheLiveMixerLoadsIt) {
    // The live mixer is opened at 44100 Hz, 16-bit, stereo, so Mix_LoadWAV converts each file to
    // that format for the comparison.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 1024, nullptr, 0), 0) << Mix_GetError();
    testing::TemporaryFolder folder;
    struct Format {
        int channels, sampleRate;
    };
    // Mono and stereo at rates below, above and equal to the mixer's 44100 Hz.
    for (const Format format : {Format{1, 22050}, Format{1, 8000}, Format{2, 48000},
                                Format{1, 44100}, Format{2, 44100}}) {
        // Half a second of the test sines at the file's rate.
        const auto sines = stereoSines(format.sampleRate, format.sampleRate / 2);
        std::vector<std::int16_t> samples;
        // A stride of 2 for mono keeps only the left channel; a stride of 1 for stereo keeps both.
        for (std::size_t index = 0; index < sines.size(); index += 2 / format.channels) {
            samples.push_back(sines[index]);
        }
        const std::string wave = folder.file("converted.wav");
        ASSERT_TRUE(writeWaveFile(wave, samples, format.channels, format.sampleRate));
        Mix_Chunk* chunk = Mix_LoadWAV(wave.c_str());
        ASSERT_NE(chunk, nullptr);
        // alen counts bytes, two for each 16-bit sample.
        const std::vector<std::int16_t> live(reinterpret_cast<const std::int16_t*>(chunk->abuf),
                                             reinterpret_cast<const std::int16_t*>(chunk->abuf) +
                                                 chunk->alen / 2);
        Mix_FreeChunk(chunk);

        DeviceId id = 0;
        // The same file played at time 0 in a 44100 Hz render; its first samples must equal the
        // live chunk exactly.
        const Rendered rendered =
            render(44100,
                   {{0,
                     [&](OfflineSound& sound, Clock&) {
                         ASSERT_EQ(sound.devices().openElement(wave, true, true, id), MediaOk);
                         sound.devices().play(id, false);
                     }}},
                   600);
        // 600 ms of render holds the whole half-second chunk.
        ASSERT_GE(rendered.samples.size(), live.size());
        EXPECT_TRUE(std::equal(live.begin(), live.end(), rendered.samples.begin()))
            << format.channels << " channels at " << format.sampleRate << " Hz";
    }
    // Closes the mixer before the audio subsystem it runs on.
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace
} // namespace marquelle::platform
