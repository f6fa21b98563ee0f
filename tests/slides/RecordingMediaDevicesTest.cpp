// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/RecordingMediaDevices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace marquelle::platform {
namespace {

using ::testing::ElementsAre;

// Builds a script with three scripted element lengths, one of which always fails to load. A probe
// answers only for "probed.mid". The disc has two track starts and an end value whose four bytes
// can be told apart, and the master volume starts at 80.
MediaScript showScript() {
    MediaScript script;
    script.elementLengthsMmtime = {{"beeoong.wav", 4500}, {"a.wav", 9000}, {"bad.wav", 100}};
    script.failingElements = {"bad.wav"};
    // An element that is not in the lengths table is asked of this probe. The test expects
    // "probed.mid" to load with the probed length, and "nowhere.wav", which gets nullopt here, to
    // fail.
    script.probeLengthMmtime = [](const std::string& element) -> std::optional<std::uint32_t> {
        if (element == "probed.mid") {
            return 12345;
        }
        return std::nullopt;
    };
    script.hasDiscDevice = true;
    script.trackStartsMmtime = {600, 30000};
    script.discEndMmtime = 0x01020304;
    script.masterVolume = 80;
    return script;
}

// Runs one device of each kind through its requests, then checks that the call log holds each
// request in order with its result.
TEST(RecordingMediaDevices, OpensAndAnswersAsScripted) {
    RecordingMediaDevices devices(showScript());
    DeviceId file = 0;
    DeviceId disc = 0;
    std::uint32_t value = 0;
    ASSERT_EQ(devices.openElement("beeoong.wav", true, true, file), MediaOk);
    // Ids are given in the order devices open: the wave element gets 1, and the disc opened next
    // gets 2.
    EXPECT_EQ(file, 1);
    ASSERT_EQ(devices.systemQuantity(DeviceType::CompactDiscAudio, value), MediaOk);
    ASSERT_EQ(devices.openType(DeviceType::CompactDiscAudio, disc), MediaOk);
    EXPECT_EQ(disc, 2);

    EXPECT_EQ(devices.queryMasterVolume(file, value), MediaOk);
    EXPECT_EQ(value, 80u);
    EXPECT_EQ(devices.load(file, "a.wav", true), MediaOk);
    EXPECT_EQ(devices.statusLength(file, value), MediaOk);
    EXPECT_EQ(value, 9000u);
    EXPECT_EQ(devices.load(file, "probed.mid", false), MediaOk);
    EXPECT_EQ(devices.statusLength(file, value), MediaOk);
    EXPECT_EQ(value, 12345u);
    // A name in failingElements fails to load even though it has a scripted length. A name with
    // neither a length nor a probe answer fails the same way.
    EXPECT_EQ(devices.load(file, "bad.wav", true), MediaCannotLoad);
    EXPECT_EQ(devices.load(file, "nowhere.wav", true), MediaCannotLoad);
    // After the two failed loads nothing counts as loaded, so cue reports MediaNotLoaded.
    EXPECT_EQ(devices.cue(file), MediaNotLoaded);

    EXPECT_EQ(devices.statusTrackPosition(disc, 2, value), MediaOk);
    EXPECT_EQ(value, 30000u);
    // Only two track starts are scripted, so track 3 is out of range.
    EXPECT_EQ(devices.statusTrackPosition(disc, 3, value), MediaBadTrack);
    DiscIdentifier identifier{};
    EXPECT_EQ(devices.discIdentifier(disc, identifier), MediaOk);
    // After 0, 0, 0, 2, the identifier holds the bytes of discEndMmtime least significant first:
    // 0x01020304 gives 04 03 02 01.
    EXPECT_THAT(identifier, ElementsAre(0, 0, 0, 2, 0x04, 0x03, 0x02, 0x01));
    EXPECT_EQ(devices.statusAudioTrack(disc, value), MediaOk);
    EXPECT_EQ(value, 1u);

    EXPECT_EQ(devices.setMasterVolume(file, 35), MediaOk);
    EXPECT_EQ(devices.masterVolume(), 35u);
    EXPECT_EQ(devices.close(file), MediaOk);
    // Once the device is closed, a volume request reports MediaNoDevice and leaves the recorded
    // master volume at 35.
    EXPECT_EQ(devices.setMasterVolume(file, 90), MediaNoDevice);
    EXPECT_EQ(devices.masterVolume(), 35u);

    const std::vector<MediaCall> calls = devices.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().text(), "openElement(1, beeoong.wav, shareable, readOnly)");
    // Index 3 follows openElement, systemQuantity and openType, so the log also holds the disc
    // queries.
    EXPECT_EQ(calls[3].text(), "queryMasterVolume(1)");
    EXPECT_EQ(calls.back().text(), "setMasterVolume(1, 90)");
    EXPECT_EQ(calls.back().result, MediaNoDevice);
}

// With an empty script, openElement fails and resets the id from 7 to 0. Every disc request fails,
// and play on id 1 finds no device.
TEST(RecordingMediaDevices, WithoutDiscOrWaveFileNothingOpens) {
    MediaScript script;
    script.hasDiscDevice = false;
    RecordingMediaDevices devices(script);
    DeviceId id = 7;
    std::uint32_t count = 9;
    EXPECT_EQ(devices.openElement("beeoong.wav", true, true, id), MediaCannotLoad);
    EXPECT_EQ(id, 0);
    EXPECT_NE(devices.systemQuantity(DeviceType::CompactDiscAudio, count), MediaOk);
    EXPECT_NE(devices.openType(DeviceType::CompactDiscAudio, id), MediaOk);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(devices.play(1, false), MediaNoDevice);
}

} // namespace
} // namespace marquelle::platform
