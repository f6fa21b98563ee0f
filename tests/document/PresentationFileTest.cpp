// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/document/PresentationFile.h"
#include "RecordingMessageSink.h"
#include "SlideFixtures.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace marquelle {
namespace {

namespace fs = std::filesystem;
using testing::appendDistinctSlides;
using testing::fileText;
using testing::RecordedMessage;
using testing::writeFileText;

// The title under which every presentation file error here is shown.
const std::string fileErrorTitle = "Presentation File Error";

// Wraps one message so it can be compared with the sink's whole list, which proves no second
// message was recorded.
std::vector<RecordedMessage> only(const RecordedMessage& message) {
    return {message};
}

class PresentationFile : public ::testing::Test {
  protected:
    // Lists the temporary folder so a test can show that a write left no extra file beside its
    // target.
    std::vector<std::string> directoryEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory.path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    testing::TemporaryDirectory directory;
    testing::RecordingMessageSink messages;
};

TEST_F(PresentationFile, WritesAndReadsAFile) {
    Presentation original;
    appendDistinctSlides(original, 5);
    const fs::path file = directory / "show.prs";
    original.fileName = file.string();

    ASSERT_EQ(writePresentation(original, messages), 0);
    Presentation read;
    read.fileName = file.string();
    ASSERT_EQ(readPresentation(read, messages), 0);

    EXPECT_EQ(messages.size(), 0u);
    // The file on disk holds exactly presentationText of the document, and reading it back yields
    // the same text.
    EXPECT_EQ(fileText(file), presentationText(original));
    EXPECT_EQ(presentationText(read), presentationText(original));
    EXPECT_EQ(directoryEntries(), std::vector<std::string>{"show.prs"});
}

TEST_F(PresentationFile, ReplacingAFileKeepsItsPermissions) {
    const fs::path file = directory / "show.prs";
    writeFileText(file, "old");
    // Owner read-write plus group read; after the replace the mode must still be exactly that,
    // compared through perms::all so only permission bits count.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    Presentation presentation;
    presentation.fileName = file.string();

    ASSERT_EQ(writePresentation(presentation, messages), 0);

    // An empty presentation writes only its count line.
    EXPECT_EQ(fileText(file), "0\r\n");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(PresentationFile, AMissingFileIsReportedAndChangesNothing) {
    Presentation presentation;
    const std::string name = (directory / "missing.prs").string();
    presentation.fileName = name;
    // currentSlide is set so the test can show that a failed open leaves it alone.
    presentation.currentSlide = 4;

    EXPECT_EQ(readPresentation(presentation, messages), 1);

    EXPECT_EQ(messages.messages(),
              only({"Could not Open the Presentation file:\n" + name, fileErrorTitle}));
    EXPECT_EQ(presentation.slideCount, 0);
    EXPECT_EQ(presentation.currentSlide, 4);
    EXPECT_EQ(presentation.fileName, name);
}

TEST_F(PresentationFile, ADamagedCountIsReportedAndReadsEmpty) {
    const fs::path file = directory / "damaged.prs";
    // 40000 is more slides than a count may give, so the file is called damaged and no slide is
    // kept.
    writeFileText(file, "40000\r\n");
    Presentation presentation;
    presentation.fileName = file.string();

    EXPECT_EQ(readPresentation(presentation, messages), 1);

    EXPECT_EQ(messages.messages(),
              only({"The Presentation file is damaged:\n" + file.string(), fileErrorTitle}));
    EXPECT_EQ(presentation.slideCount, 0);
    EXPECT_EQ(presentation.firstSlide, nullptr);
}

// Every record of the most slides a show can count, each as long as a record can be written.
std::string largestShowText() {
    // "-2147483648" is the longest text an int32 can have; with a 256-character image path, an
    // 80-character description and a 256-character sound path, each record is 1023 bytes: 270 + 82
    // + 97 + 85 + 258 + 73 + 97 + 61.
    const std::string number = "-2147483648";
    const auto numbers = [&number](int count) {
        std::string line = number;
        for (int index = 1; index < count; ++index) {
            line += " " + number;
        }
        return line + "\r\n";
    };
    const std::string record =
        number + " " + std::string(256, 'p') + "\r\n" + std::string(80, 'd') + "\r\n" + numbers(8) +
        numbers(7) + std::string(256, 's') + "\r\n" + numbers(6) + numbers(8) + numbers(5);
    std::string text = std::to_string(maximumSlideCount) + "\r\n";
    // Reserving the whole size up front avoids repeated reallocation over maximumSlideCount
    // appends.
    text.reserve(text.size() + record.size() * maximumSlideCount);
    for (int slide = 0; slide < maximumSlideCount; ++slide) {
        text += record;
    }
    return text;
}

// A file larger than the largest show is damage, known as such from its size or after reading
// that much: neither a huge file nor an endless device is read to its end.
TEST_F(PresentationFile, AFileLargerThanTheLargestShowIsDamagedUnreadToItsEnd) {
    const fs::path largest = directory / "largest.prs";
    writeFileText(largest, largestShowText());
    Presentation presentation;
    presentation.fileName = largest.string();
    // The widest possible show must still read, so any size bound the reader applies is at least
    // this text's length.
    ASSERT_EQ(readPresentation(presentation, messages), 0);
    EXPECT_EQ(presentation.slideCount, maximumSlideCount);

    const fs::path huge = directory / "huge.prs";
    writeFileText(huge, "1\r\n");
    // 64 << 20 is 67108864 bytes; resize_file pads the file with zero bytes after "1\r\n".
    fs::resize_file(huge, std::uintmax_t{64} << 20); // sparse: takes no room
    // Both the padded file and /dev/zero, which never ends, must come back damaged with no slides
    // and one message each.
    for (const fs::path& file : {huge, fs::path("/dev/zero")}) {
        Presentation damaged;
        damaged.fileName = file.string();
        EXPECT_EQ(readPresentation(damaged, messages), 1) << file;
        EXPECT_EQ(damaged.slideCount, 0);
    }
    EXPECT_EQ(messages.messages().size(), 2u);
}

// Only the exact name is opened: SHOW.PRS does not satisfy show.prs, unlike the case-blind lookup
// used for the defaults file.
TEST_F(PresentationFile, TheNamedFileIsReadOnlyExactly) {
    writeFileText(directory / "SHOW.PRS", "0\r\n");
    Presentation presentation;
    presentation.fileName = (directory / "show.prs").string();

    EXPECT_EQ(readPresentation(presentation, messages), 1);
    EXPECT_EQ(messages.size(), 1u);
}

// Lowers the largest file this process may write, so that a write fails for real even for
// root; the signal that would kill the process is ignored meanwhile.
class FileSizeLimit {
  public:
    // The old limit is saved and SIGXFSZ ignored before the limit is lowered, so an oversized
    // write returns an error instead of ending the process.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = previous_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // Restores the limit before the handler, so no write in between can raise an unhandled
    // SIGXFSZ.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

  private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(PresentationFile, AWriteThatRunsOutOfRoomKeepsTheOldFile) {
    const fs::path file = directory / "show.prs";
    writeFileText(file, "1\r\nthe old show\r\n");
    Presentation presentation;
    // 2000 slides give far more than 16 KiB of text, so the write must hit the limit.
    appendDistinctSlides(presentation, 2000);
    presentation.fileName = file.string();

    int result = 0;
    {
        // The block ends the limit before the old file is read back and the folder is listed.
        const FileSizeLimit limit(16 * 1024);
        result = writePresentation(presentation, messages);
    }

    EXPECT_EQ(result, 1);
    EXPECT_EQ(messages.messages(),
              only({"Could not Save the Presentation file:\n" + file.string(), fileErrorTitle}));
    // The old text survives whole, and no partial or temporary file remains beside it.
    EXPECT_EQ(fileText(file), "1\r\nthe old show\r\n");
    EXPECT_EQ(directoryEntries(), std::vector<std::string>{"show.prs"});
}

class UnwritableTarget : public PresentationFile,
                         public ::testing::WithParamInterface<const char*> {};

TEST_P(UnwritableTarget, IsReported) {
    std::string name = GetParam();
    // Relative names are placed inside the temporary folder; the empty name stays empty.
    if (name.empty() || name.front() != '/') {
        name = name.empty() ? name : (directory / name).string();
    }
    Presentation presentation;
    appendDistinctSlides(presentation, 1);
    presentation.fileName = name;

    EXPECT_EQ(writePresentation(presentation, messages), 1);

    EXPECT_EQ(messages.messages(),
              only({"Could not Save the Presentation file:\n" + name, fileErrorTitle}));
}

INSTANTIATE_TEST_SUITE_P(Names, UnwritableTarget, ::testing::Values("", "no such folder/show.prs"));

TEST_F(PresentationFile, ADeviceTargetIsReportedAndLeftAlone) {
    Presentation presentation;
    presentation.fileName = "/dev/full";

    EXPECT_EQ(writePresentation(presentation, messages), 1);

    EXPECT_EQ(messages.size(), 1u);
    // After the failed save, /dev/full must still be a character device and not a regular file put
    // in its place.
    struct stat status {};
    ASSERT_EQ(::stat("/dev/full", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

} // namespace
} // namespace marquelle
