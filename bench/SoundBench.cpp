// SPDX-License-Identifier: GPL-3.0-or-later
// What the sound costs at a slide change: loading and cueing a 10-second wave file, a MIDI
// file (also with the start of playing, where the synthesiser takes the piece), and seeking the
// compact disc (a BIN/CUE image), each timed 20 times; read the median.
// Sound goes to SDL's dummy driver unless SDL_AUDIODRIVER names another.

#include "marquelle/platform/SdlSound.h"
#include "marquelle/platform/SoundFiles.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>

namespace marquelle::platform {
namespace {

class BenchmarkSounds {
  public:
    static const BenchmarkSounds& instance() {
        static const BenchmarkSounds sounds;
        return sounds;
    }
    ~BenchmarkSounds() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::filesystem::path folder;
    std::string wave;
    std::string midi;
    std::string disc;

  private:
    BenchmarkSounds() {
        folder = std::filesystem::temp_directory_path() / "marquelle-sound-bench";
        std::filesystem::create_directories(folder);
        wave = (folder / "ten-seconds.wav").string();
        writeWaveFile(wave, noise(10 * 44100), 2, 44100);
        midi = (folder / "tune.mid").string();
        writeMidiFile(midi, tune());
        const std::vector<DiscTrack> tracks = {{DiscTrack::Kind::Audio, noise(10 * 44100)},
                                               {DiscTrack::Kind::Audio, noise(10 * 44100)},
                                               {DiscTrack::Kind::Audio, noise(10 * 44100)}};
        disc = writeCueBinImage(folder.string(), "disc", tracks).value_or("");
    }

    static std::vector<std::int16_t> noise(std::size_t frames) {
        std::minstd_rand random(1);
        std::uniform_int_distribution<int> level(-8000, 8000);
        std::vector<std::int16_t> samples(frames * 2);
        for (auto& sample : samples) {
            sample = static_cast<std::int16_t>(level(random));
        }
        return samples;
    }

    // Half a minute of eighth notes on three channels.
    static MidiSong tune() {
        MidiSong song;
        for (std::uint32_t step = 0; step < 120; ++step) {
            for (std::uint8_t channel = 0; channel < 3; ++channel) {
                const auto key = static_cast<std::uint8_t>(48 + 12 * channel + (step * 5) % 12);
                song.notes.push_back({step * 240, 240, key, 90, channel});
            }
        }
        return song;
    }
};

// One sound back end for every repetition, open as a show keeps it: what a slide change costs
// must not include opening the output (and loading the soundfont) each time.
struct OpenSound {
    static OpenSound& shared() {
        static OpenSound sound;
        return sound;
    }

    [[nodiscard]] bool usable(benchmark::State& state) const {
        if (fileDevice == 0) {
            state.SkipWithError("no audio output");
        }
        return fileDevice != 0;
    }

    std::unique_ptr<Clock> clock = makeRealClock();
    SoundBackend backend;
    DeviceId fileDevice = 0;

  private:
    OpenSound() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        ::setenv("MARQUELLE_CDROM", BenchmarkSounds::instance().disc.c_str(), 1);
        backend = makeSdlSoundBackend(*clock, nullptr);
        if (backend.devices->openType(DeviceType::WaveAudio, fileDevice) != MediaOk) {
            fileDevice = 0;
        }
    }
};

void loadAndCue(benchmark::State& state, const std::string& file, bool alsoPlay) {
    OpenSound& sound = OpenSound::shared();
    if (!sound.usable(state)) {
        return;
    }
    for (auto _ : state) {
        if (sound.backend.devices->load(sound.fileDevice, file, true) != MediaOk ||
            sound.backend.devices->cue(sound.fileDevice) != MediaOk) {
            state.SkipWithError("cannot load");
            break;
        }
        if (alsoPlay) {
            sound.backend.devices->play(sound.fileDevice, false);
            state.PauseTiming();
            sound.backend.devices->stop(sound.fileDevice, true);
            state.ResumeTiming();
        }
    }
}

void BM_WaveLoadAndCue(benchmark::State& state) {
    loadAndCue(state, BenchmarkSounds::instance().wave, false);
}

void BM_MidiLoadAndCue(benchmark::State& state) {
    loadAndCue(state, BenchmarkSounds::instance().midi, false);
}

void BM_MidiLoadCueAndPlay(benchmark::State& state) {
    loadAndCue(state, BenchmarkSounds::instance().midi, true);
}

// The compact disc's part of a slide change: the track's start, then the seek into it, and
// with `alsoPlay` the start of playing (reading the first sectors and starting the reader).
void compactDiscChange(benchmark::State& state, bool alsoPlay) {
    OpenSound& sound = OpenSound::shared();
    if (!sound.usable(state)) {
        return;
    }
    DeviceId cd = 0;
    if (sound.backend.devices->openType(DeviceType::CompactDiscAudio, cd) != MediaOk) {
        state.SkipWithError("no disc image");
        return;
    }
    std::uint32_t offsetMmtime = 0;
    for (auto _ : state) {
        std::uint32_t trackStart = 0;
        sound.backend.devices->statusTrackPosition(cd, 2, trackStart);
        sound.backend.devices->seek(cd, trackStart + offsetMmtime);
        if (alsoPlay) {
            sound.backend.devices->play(cd, false);
            state.PauseTiming();
            sound.backend.devices->stop(cd, true);
            state.ResumeTiming();
        }
        offsetMmtime = (offsetMmtime + 3000) % 27000;
    }
    sound.backend.devices->close(cd);
}

void BM_CompactDiscSeek(benchmark::State& state) {
    compactDiscChange(state, false);
}

void BM_CompactDiscSeekAndPlay(benchmark::State& state) {
    compactDiscChange(state, true);
}

void asSlideChanges(benchmark::internal::Benchmark* benchmark) {
    benchmark->Iterations(1)->Repetitions(20)->ReportAggregatesOnly(true)->UseRealTime()->Unit(
        benchmark::kMicrosecond);
}

BENCHMARK(BM_WaveLoadAndCue)->Apply(asSlideChanges);
BENCHMARK(BM_MidiLoadAndCue)->Apply(asSlideChanges);
BENCHMARK(BM_MidiLoadCueAndPlay)->Apply(asSlideChanges);
BENCHMARK(BM_CompactDiscSeek)->Apply(asSlideChanges);
BENCHMARK(BM_CompactDiscSeekAndPlay)->Apply(asSlideChanges);

} // namespace
} // namespace marquelle::platform

BENCHMARK_MAIN();
