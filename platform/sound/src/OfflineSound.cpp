// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/OfflineSound.h"

#include "OfflineMixer.h"
#include "SdlMediaDevices.h"
#include "ToneSource.h"

#include <stdexcept>
#include <string>

namespace marquelle::platform {
namespace {

// The signal tones above the master volume, as the live output plays them.
class OfflineToneOutput final : public ToneOutput {
  public:
    OfflineToneOutput(Trace& trace, std::shared_ptr<OfflineMixer> mixer)
        : trace_(trace), mixer_(std::move(mixer)) {}

    void tone(int frequencyHz, int durationMs) override {
        // Traced before any check, so rests and invalid tones are recorded too.
        trace_.record("tone", {{"hz", frequencyHz}, {"ms", durationMs}});
        Clock& clock = mixer_->clock();
        // A non-positive frequency or duration sounds nothing but still spends the duration on the
        // clock.
        if (frequencyHz <= 0 || durationMs <= 0) {
            clock.sleepMs(durationMs);
            return;
        }
        // The source lives on this stack frame; it is removed before it goes out of scope, after
        // the sleep has moved the clock to the tone's end.
        ToneSource source(toneSamples(frequencyHz, durationMs, mixer_->sampleRate()));
        mixer_->atPresent(
            [&] { mixer_->addSource(&source, OfflineMixer::Layer::AboveMasterVolume); });
        clock.sleepMs(durationMs);
        // This atPresent mixes up to the end frame first, so the whole tone is heard before
        // removal.
        mixer_->atPresent([&] { mixer_->removeSource(&source); });
    }

  private:
    Trace& trace_;
    std::shared_ptr<OfflineMixer> mixer_;
};

class MixedOfflineSound final : public OfflineSound {
  public:
    // mixer_ is declared first, so it exists before devices_ and tones_ are built sharing it.
    MixedOfflineSound(Clock& clock, Trace& trace, int sampleRate)
        : mixer_(std::make_shared<OfflineMixer>(clock, sampleRate)), devices_(mixer_),
          tones_(trace, mixer_) {}

    MediaDevices& devices() override { return devices_; }
    ToneOutput& tones() override { return tones_; }
    [[nodiscard]] int sampleRate() const override { return mixer_->sampleRate(); }

    void takeFrames(std::int64_t untilFrame, std::vector<std::int16_t>& out) override {
        mixer_->takeFrames(untilFrame, out);
    }

  private:
    std::shared_ptr<OfflineMixer> mixer_;
    SdlMediaDevices devices_;
    OfflineToneOutput tones_;
};

} // namespace

std::unique_ptr<OfflineSound> makeOfflineSound(Clock& clock, Trace& trace,
                                               const OfflineSoundSettings& settings) {
    // A positive rate is needed because the mixer divides by it in msAfterFrames.
    if (settings.sampleRate <= 0) {
        throw std::invalid_argument("off-line sound: the sample rate " +
                                    std::to_string(settings.sampleRate) + " is not positive");
    }
    return std::make_unique<MixedOfflineSound>(clock, trace, settings.sampleRate);
}

} // namespace marquelle::platform
