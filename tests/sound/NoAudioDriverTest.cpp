// SPDX-License-Identifier: GPL-3.0-or-later
#include "TemporaryFolder.h"
#include "TraceReader.h"
#include "marquelle/platform/SdlSound.h"
#include "marquelle/platform/SoundFiles.h"

#include <gtest/gtest.h>

namespace marquelle::platform {
namespace {

// Run with an audio driver that does not exist: every device is missing, nothing crashes, and
// tones still take their time and are traced.
TEST(NoAudioDriver, RequestsFailAsWithoutDevicesAndTonesStillTakeTheirTime) {
    testing::TemporaryFolder folder;
    const std::string wave = folder.file("a.wav");
    // A valid 0.2 s mono file (4410 samples at 22050 Hz), so the failure comes from the missing
    // device and not from the file.
    ASSERT_TRUE(writeWaveFile(wave, std::vector<std::int16_t>(4410, 100), 1, 22050));
    // On the virtual clock, tones move the clock on instead of taking real time.
    auto clock = makeVirtualClock();
    Trace trace(*clock);
    SoundBackend sound = makeSdlSoundBackend(*clock, &trace);

    // Preset to 3 to show that a failed open writes 0.
    DeviceId id = 3;
    EXPECT_EQ(sound.devices->openElement(wave, true, true, id), MediaNoDevice);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(sound.devices->openType(DeviceType::CompactDiscAudio, id), MediaNoDevice);
    std::uint32_t value = 0;
    EXPECT_EQ(sound.devices->systemQuantity(DeviceType::WaveAudio, value), MediaNoDevice);
    EXPECT_EQ(sound.devices->systemQuantity(DeviceType::CompactDiscAudio, value), MediaNoDevice);
    EXPECT_EQ(sound.devices->setMasterVolume(1, 50), MediaNoDevice);
    EXPECT_EQ(sound.devices->queryMasterVolume(1, value), MediaNoDevice);
    // Device 1 was never opened, yet the answer is still no device rather than a bad id.
    EXPECT_EQ(sound.devices->play(1, true), MediaNoDevice);

    {
        // The tones run while this participant is held; they take 500 + 100 = 600 ms of clock
        // time.
        ClockParticipant participant(*clock);
        sound.tones->tone(1000, 500);
        sound.tones->tone(500, 100);
    }
    EXPECT_EQ(clock->nowMs(), 600);
    const auto events = test_support::parseTrace(trace.lines());
    // One trace event for each tone; the second starts at 500 ms, where the first ended.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].name, "tone");
    EXPECT_EQ(events[1].tMs, 500);
    EXPECT_EQ(events[1].integer("hz"), 500);
    EXPECT_EQ(events[1].integer("ms"), 100);
}

} // namespace
} // namespace marquelle::platform
