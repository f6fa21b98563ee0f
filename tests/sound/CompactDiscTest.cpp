// SPDX-License-Identifier: GPL-3.0-or-later
#include "DiskAudioOutput.h"
#include "EnvironmentOverride.h"
#include "TemporaryFolder.h"
#include "marquelle/platform/SdlSound.h"
#include "marquelle/platform/SoundFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace marquelle::platform {
namespace {

// A stereo frame of two 16-bit samples takes 4 bytes, so this is the frame count of one sector; 75
// sectors make one second.
constexpr std::uint32_t framesPerSector = discSectorBytes / 4;

// Audio that is never zero, so that where it starts in the output is plain to see.
DiscTrack audioTrack(std::uint32_t sectors, unsigned seed) {
    // Seeded, so the same seed always gives the same samples; levels from 1 to 20000 are never
    // zero.
    std::minstd_rand random(seed);
    std::uniform_int_distribution<int> level(1, 20000);
    DiscTrack track;
    // Two interleaved samples for each frame of each sector.
    track.samples.resize(std::size_t{sectors} * framesPerSector * 2);
    for (auto& sample : track.samples) {
        sample = static_cast<std::int16_t>(level(random));
    }
    return track;
}

// A data track of audio-track size, every sample zero, marked Data.
DiscTrack dataTrack(std::uint32_t sectors) {
    return {DiscTrack::Kind::Data,
            std::vector<std::int16_t>(std::size_t{sectors} * framesPerSector * 2)};
}

// Reads four bytes from first as a little-endian word, walking from the highest index down so each
// shift moves earlier bytes up: 0x98, 0x3A, 0, 0 gives 15000.
std::uint32_t littleEndianWord(const DiscIdentifier& identifier, std::size_t first) {
    std::uint32_t value = 0;
    for (std::size_t index = first + 4; index-- > first;) {
        value = (value << 8) | identifier[index];
    }
    return value;
}

class CompactDiscTest : public ::testing::Test {
  protected:
    // Three audio tracks of 1 s, 1.2 s and 0.8 s: sectors 0, 75 and 165; the disc ends at 225.
    void writeThreeTrackDisc() {
        // 75 + 90 + 60 = 225 sectors.
        tracks_ = {audioTrack(75, 1), audioTrack(90, 2), audioTrack(60, 3)};
        useImage(tracks_);
    }

    void useImage(const std::vector<DiscTrack>& tracks) {
        // Writes the cue sheet and bin into the fixture's folder; the override held in cdrom_
        // points the backend at that cue until the fixture ends, and emplace replaces any earlier
        // override.
        auto cue = writeCueBinImage(folder_.path(), "disc", tracks);
        ASSERT_TRUE(cue);
        cdrom_.emplace("MARQUELLE_CDROM", *cue);
    }

    std::vector<std::int16_t> discSamplesFromSector(std::uint32_t sector) const {
        std::vector<std::int16_t> all;
        for (const DiscTrack& track : tracks_) {
            all.insert(all.end(), track.samples.begin(), track.samples.end());
        }
        // Joins every track in disc order and drops the first sector × framesPerSector × 2
        // samples, leaving what a play from that sector should give up to the disc's end.
        return {all.begin() + static_cast<std::ptrdiff_t>(sector * framesPerSector * 2), all.end()};
    }

    std::unique_ptr<Clock> clock_ = makeRealClock();
    testing::TemporaryFolder folder_;
    std::vector<DiscTrack> tracks_;
    // Empty until an image is written, so only tests that use an image change the environment.
    std::optional<testing::EnvironmentOverride> cdrom_;
};

// Positions are the disc's own time, the 2-second lead-in included: 40 MMTIME a sector.
TEST_F(CompactDiscTest, TrackStartsAndDiscEndInMmtime) {
    writeThreeTrackDisc();
    SoundBackend sound = makeSdlSoundBackend(*clock_, nullptr);
    std::uint32_t count = 0;
    ASSERT_EQ(sound.devices->systemQuantity(DeviceType::CompactDiscAudio, count), MediaOk);
    EXPECT_EQ(count, 1u);
    DeviceId id = 0;
    ASSERT_EQ(sound.devices->openType(DeviceType::CompactDiscAudio, id), MediaOk);

    // Sectors 0, 75 and 165 plus the 150-sector lead-in, times 40: 150 × 40 = 6000, 225 × 40 =
    // 9000, 315 × 40 = 12600.
    const std::uint32_t expectedStarts[] = {6000, 9000, 12600};
    for (std::int32_t track = 1; track <= 3; ++track) {
        std::uint32_t startMmtime = 0;
        ASSERT_EQ(sound.devices->statusTrackPosition(id, track, startMmtime), MediaOk);
        EXPECT_EQ(startMmtime, expectedStarts[track - 1]) << "track " << track;
    }
    std::uint32_t startMmtime = 0;
    // The disc has only three tracks, so track 4 is refused.
    EXPECT_EQ(sound.devices->statusTrackPosition(id, 4, startMmtime), MediaBadTrack);

    DiscIdentifier identifier{};
    ASSERT_EQ(sound.devices->discIdentifier(id, identifier), MediaOk);
    // Byte 3 of the identifier is read as the last track number.
    EXPECT_EQ(static_cast<std::int8_t>(identifier[3]), 3);
    // Bytes 4 to 7 hold the disc's end: (150 + 225) × 40 = 15000.
    EXPECT_EQ(littleEndianWord(identifier, 4), 15000u);

    std::uint32_t isAudio = 0;
    ASSERT_EQ(sound.devices->statusAudioTrack(id, isAudio), MediaOk);
    EXPECT_EQ(isAudio, 1u);
}

// Played at the real rate: the reader thread then keeps ahead of the output as on a real drive.
TEST_F(CompactDiscTest, PlaysTheDiscsOwnBytesFromTheSoughtPositionToTheEnd) {
    writeThreeTrackDisc();
    // With this variable removed for the test, the disk audio output keeps the real rate that the
    // comment above relies on.
    testing::EnvironmentOverride realRate("SDL_DISKAUDIODELAY", std::nullopt);
    {
        // The backend lives only in this block, so it is gone before its output is read.
        SoundBackend sound = makeSdlSoundBackend(*clock_, nullptr);
        DeviceId id = 0;
        ASSERT_EQ(sound.devices->openType(DeviceType::CompactDiscAudio, id), MediaOk);
        std::uint32_t trackStart = 0;
        ASSERT_EQ(sound.devices->statusTrackPosition(id, 2, trackStart), MediaOk);
        // One second past track 2's start is sector 75 + 75 = 150, the sector the expected samples
        // start from.
        ASSERT_EQ(sound.devices->seek(id, trackStart + mmtimePerSecond), MediaOk);
        // The true argument makes play wait, so the disc has played to its end before the block
        // closes.
        ASSERT_EQ(sound.devices->play(id, true), MediaOk);
        std::uint32_t isAudio = 0;
        EXPECT_EQ(sound.devices->statusAudioTrack(id, isAudio), MediaOk);
    }
    const auto output = testing::readDiskAudioOutput();
    const auto expected = discSamplesFromSector(75 + 75); // track 2 starts at sector 75
    // The test audio has no zero samples, so the first nonzero sample marks where the play began.
    const auto heard =
        std::find_if(output.begin(), output.end(), [](std::int16_t sample) { return sample != 0; });
    ASSERT_GE(output.end() - heard, static_cast<std::ptrdiff_t>(expected.size()));
    // A frame is two samples, so a start on an odd index means left and right are shifted.
    EXPECT_EQ((heard - output.begin()) % 2, 0) << "the stereo channels were swapped";
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard));
    EXPECT_TRUE(std::all_of(heard + static_cast<std::ptrdiff_t>(expected.size()), output.end(),
                            [](std::int16_t sample) { return sample == 0; }))
        << "something played past the end of the disc";
}

TEST_F(CompactDiscTest, DataTrackIsNotAudioAndDoesNotPlay) {
    // A 30-sector data track comes first, so the disc's opening position is not audio.
    useImage({dataTrack(30), audioTrack(75, 4)});
    SoundBackend sound = makeSdlSoundBackend(*clock_, nullptr);
    DeviceId id = 0;
    ASSERT_EQ(sound.devices->openType(DeviceType::CompactDiscAudio, id), MediaOk);
    // Preset to 1 so that an answer of 0 shows the call wrote it.
    std::uint32_t isAudio = 1;
    ASSERT_EQ(sound.devices->statusAudioTrack(id, isAudio), MediaOk);
    EXPECT_EQ(isAudio, 0u);
    EXPECT_EQ(sound.devices->play(id, false), MediaBadTrack);

    std::uint32_t secondTrackStart = 0;
    ASSERT_EQ(sound.devices->statusTrackPosition(id, 2, secondTrackStart), MediaOk);
    // The lead-in's 150 sectors plus the 30 data sectors.
    EXPECT_EQ(secondTrackStart, (150u + 30u) * mmtimePerCdFrame);
    ASSERT_EQ(sound.devices->seek(id, secondTrackStart), MediaOk);
    ASSERT_EQ(sound.devices->statusAudioTrack(id, isAudio), MediaOk);
    // The audio-track status follows the current position: after the seek into track 2 it answers
    // 1.
    EXPECT_EQ(isAudio, 1u);
}

TEST_F(CompactDiscTest, WithoutDriveOrImageTheSystemHasNoneAndSaysNothing) {
    const std::string garbage = folder_.file("garbage.cue");
    // A cue sheet whose track line names a kind that is not known, and whose bin does not exist.
    std::ofstream(garbage) << "FILE \"nowhere.bin\" BINARY\n  TRACK 01 NONSENSE\n";
    // A cue file that does not exist and the garbage one must both fail in the same quiet way.
    for (const std::string& named : {folder_.file("no-such-disc.cue"), garbage}) {
        testing::EnvironmentOverride cdrom("MARQUELLE_CDROM", named);
        SoundBackend sound = makeSdlSoundBackend(*clock_, nullptr);
        ::testing::internal::CaptureStderr();
        // Count and id start nonzero, so the 0 written on failure shows.
        std::uint32_t count = 7;
        EXPECT_NE(sound.devices->systemQuantity(DeviceType::CompactDiscAudio, count), MediaOk)
            << named;
        EXPECT_EQ(count, 0u);
        DeviceId id = 5;
        EXPECT_NE(sound.devices->openType(DeviceType::CompactDiscAudio, id), MediaOk);
        EXPECT_EQ(id, 0);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << named;
    }
}

} // namespace
} // namespace marquelle::platform
