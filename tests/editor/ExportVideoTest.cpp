// SPDX-License-Identifier: GPL-3.0-or-later
// File > Export Video... with the real presenter (found on PATH) rendering a small show.
#include "BitmapFileWriter.h"
#include "EditorFixture.h"
#include "ExportVideoDialog.h"
#include "MovieReader.h"
#include "VideoExport.h"

#include <QDialogButtonBox>

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <filesystem>
#include <fstream>

using namespace marquelle;

namespace {

// Holds a fixture and a show of the given number of slides. Each slide has its own flat-coloured
// 64x48 bitmap in the test folder. video is the target path, and choices counts how often the
// chooser was called.
struct Exporting {
    test::EditorFixture fixture;
    Presentation presentation;
    std::string video;
    int choices = 0;

    Exporting(int slides, const std::string& videoName) {
        // The "@/" prefix puts the video inside the test's temporary folder.
        video = fixture.inFolder("@/" + QString::fromStdString(videoName));
        for (int number = 1; number <= slides; ++number) {
            Slide& slide = test::addDescribedSlide(presentation, "slide " + std::to_string(number));
            const std::string picture = fixture.inFolder(QStringLiteral("@/p%1.bmp").arg(number));
            // The pixel lambda ignores its coordinates, so each picture is a single colour:
            // 0x102030 times the slide number, for example 0x204060 for slide 2.
            demo::writeFile(picture, demo::bitmapFile24(64, 48, [number](auto, auto) {
                                return 0x102030u * static_cast<std::uint32_t>(number);
                            }));
            slide.imageFile = picture;
            slide.fitToScreen = 1;
            slide.advanceSec = 1;
        }
    }

    // Builds the chooser given to VideoExport. It keeps the proposal's other fields, sets the
    // file, width and height, counts each call in choices, and never declines.
    editor::VideoExport::Chooser chooser(int width, int height) {
        return [this, width, height](const editor::VideoExportChoice& proposal, QWidget*) {
            ++choices;
            editor::VideoExportChoice choice = proposal;
            choice.file = video;
            choice.width = width;
            choice.height = height;
            return std::optional(choice);
        };
    }

    // Checks for the video, its ".part" file, or an export.tmp in the current folder, which is the
    // fixture's folder. Any of these left behind means an export did not clean up.
    [[nodiscard]] bool leftovers() const {
        return std::filesystem::exists(video) || std::filesystem::exists(video + ".part") ||
               std::filesystem::exists("export.tmp");
    }
};

} // namespace

class ExportVideoTest : public QObject {
    Q_OBJECT

  private slots:
    void rendersWithProgressAndLeavesTheVideo();
    void cancelLeavesNoFile_data();
    void cancelLeavesNoFile();
    void editorStaysUsableWhileExporting();
    void problemsAreListedInTheClosingBox();
    void okAsksBeforeReplacingAFile_data();
    void okAsksBeforeReplacingAFile();
    void browseLetsTheFileDialogAskAboutReplacing();
    void rendersWhatTheEditorHolds_data();
    void rendersWhatTheEditorHolds();
};

void ExportVideoTest::rendersWithProgressAndLeavesTheVideo() {
    Exporting exporting(2, "show.mkv");
    // A small size keeps the two-second render quick.
    editor::VideoExport exportVideo(exporting.presentation, exporting.fixture.services, nullptr,
                                    exporting.chooser(1280, 720));
    QSignalSpy finished(&exportVideo, &editor::VideoExport::finished);
    int largestProgress = 0;

    QVERIFY(exportVideo.start());
    QVERIFY(exportVideo.progressDialog() != nullptr);
    QVERIFY(exportVideo.progressDialog()->isVisible());
    // Any cancel during this test fails it, so the export must finish on its own.
    connect(exportVideo.progressDialog(), &QProgressDialog::canceled, [] { QFAIL("cancelled"); });
    // finished.wait runs the event loop, so this timer samples the progress value every 5 ms. The
    // largest value seen is kept rather than only the last one.
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        largestProgress = std::max(largestProgress, exportVideo.progressDialog()->value());
    });
    watch.start(5);
    // Waits up to 60 seconds; wait returns false on timeout.
    QVERIFY(finished.wait(60000));

    QCOMPARE(exporting.choices, 1);
    // The first argument of finished tells whether the export succeeded.
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QVERIFY(largestProgress > 0);
    QVERIFY(std::filesystem::file_size(exporting.video) > 0);
    // After success, only the finished video remains: no ".part" file and no export.tmp.
    QVERIFY(!std::filesystem::exists(exporting.video + ".part"));
    QVERIFY(!std::filesystem::exists("export.tmp"));
    // The single closing box names the video's path.
    QCOMPARE(exporting.fixture.answers.messages.size(), std::size_t{1});
    QVERIFY(exporting.fixture.answers.messages[0].text.find(exporting.video) != std::string::npos);
}

void ExportVideoTest::cancelLeavesNoFile_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Escape") << true;
}

void ExportVideoTest::cancelLeavesNoFile() {
    QFETCH(bool, escape);
    // Thirty slides at 3840x2160 make sure the render is still running when cancel is pressed
    // straight away.
    Exporting exporting(30, "long.mkv");
    editor::VideoExport exportVideo(exporting.presentation, exporting.fixture.services, nullptr,
                                    exporting.chooser(3840, 2160));
    QSignalSpy finished(&exportVideo, &editor::VideoExport::finished);

    QVERIFY(exportVideo.start());
    if (escape) {
        QTest::keyClick(exportVideo.progressDialog(), Qt::Key_Escape);
    } else {
        // The first QPushButton child of the progress dialog is taken as its cancel button.
        auto* cancel = exportVideo.progressDialog()->findChild<QPushButton*>();
        QVERIFY(cancel != nullptr);
        cancel->click();
    }

    // No wait is needed: cancelling emits finished before the click returns.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(!exportVideo.running());
    QVERIFY(!exporting.leftovers());
    // Nothing asked before; one box after, saying so.
    QCOMPARE(exporting.fixture.answers.messages.size(), std::size_t{1});
    const std::string& text = exporting.fixture.answers.messages[0].text;
    QVERIFY2(text.find("was cancelled") != std::string::npos, text.c_str());
    QVERIFY(text.find(exporting.video) != std::string::npos);
}

// The render has its own copy of the show: the editor goes on meanwhile, a second Export
// brings the running one forward, and exiting asks before it ends the render.
void ExportVideoTest::editorStaysUsableWhileExporting() {
    // Many slides at a large size keep the render running throughout the test.
    Exporting exporting(30, "busy.mkv");
    editor::VideoExport exportVideo(exporting.presentation, exporting.fixture.services, nullptr,
                                    exporting.chooser(3840, 2160));
    QSignalSpy finished(&exportVideo, &editor::VideoExport::finished);
    auto& answers = exporting.fixture.answers;

    QVERIFY(exportVideo.start());
    QCOMPARE(exportVideo.progressDialog()->windowModality(), Qt::NonModal);
    // These edits to the editor's show come after start. The rendered copy does not follow them.
    test::addDescribedSlide(exporting.presentation, "added meanwhile");
    exporting.presentation.firstSlide->imageFile = "changed.bmp";

    // A second start while running returns false and does not call the chooser again. The running
    // export's dialog stays visible.
    QVERIFY(!exportVideo.start());
    QCOMPARE(exporting.choices, 1);
    QVERIFY(exportVideo.running());
    QVERIFY(exportVideo.progressDialog()->isVisible());

    // The scripted answers are used in order. The first mayEnd gets No and returns false, leaving
    // the render running. The second gets Yes and returns true.
    answers.messageAnswers = {platform::MBID_NO, platform::MBID_YES};
    QVERIFY(!exportVideo.mayEnd());
    QVERIFY(exportVideo.running());
    QVERIFY(exportVideo.mayEnd());
    QCOMPARE(answers.messages.size(), std::size_t{2});
    QVERIFY(answers.messages[0].text.find(exporting.video) != std::string::npos);

    // Ends the render without a closing box: the message count stays at the two questions.
    QVERIFY(exportVideo.cancelQuietly());
    QCOMPARE(finished.size(), 1);
    QVERIFY(!exportVideo.running());
    QVERIFY(!exporting.leftovers());
    QCOMPARE(answers.messages.size(), std::size_t{2});
    // With nothing running, mayEnd returns true.
    QVERIFY(exportVideo.mayEnd());
}

void ExportVideoTest::problemsAreListedInTheClosingBox() {
    Exporting exporting(2, "problems.mkv");
    // The second slide's picture is missing. The export still reports success, and the closing box
    // lists the problem on its own line.
    exporting.presentation.firstSlide->next->imageFile = "absent.bmp";
    editor::VideoExport exportVideo(exporting.presentation, exporting.fixture.services, nullptr,
                                    exporting.chooser(1280, 720));
    QSignalSpy finished(&exportVideo, &editor::VideoExport::finished);

    QVERIFY(exportVideo.start());
    QVERIFY(finished.wait(60000));

    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(exporting.fixture.answers.messages.size(), std::size_t{1});
    const std::string& text = exporting.fixture.answers.messages[0].text;
    QVERIFY2(text.find("\nslide 2: image \"absent.bmp\"") != std::string::npos, text.c_str());
}

// exists places a file at the path first. answer is the scripted reply to the replace question; 0
// is unused when nothing is asked. Cancel is treated like No: the dialog is not accepted.
void ExportVideoTest::okAsksBeforeReplacingAFile_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("new file") << false << 0 << false << true;
    QTest::newRow("replace") << true << int{platform::MBID_YES} << true << true;
    QTest::newRow("keep") << true << int{platform::MBID_NO} << true << false;
    QTest::newRow("dismissed") << true << int{platform::MBID_CANCEL} << true << false;
}

void ExportVideoTest::okAsksBeforeReplacingAFile() {
    QFETCH(bool, exists);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, accepted);
    Exporting exporting(1, "earlier.mp4");
    if (exists) {
        demo::writeFile(exporting.video, "an earlier video");
    }
    exporting.fixture.answers.messageAnswers.push_back(answer);
    editor::ExportVideoDialog dialog({exporting.video, 1920, 1080, 5}, exporting.fixture.answers,
                                     nullptr);

    // Pressing Ok with the proposed path is what triggers the replace check.
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();

    QCOMPARE(exporting.fixture.answers.messages.size(), std::size_t{asked ? 1u : 0u});
    if (asked) {
        QVERIFY(exporting.fixture.answers.messages[0].text.find(exporting.video) !=
                std::string::npos);
    }
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
}

void ExportVideoTest::browseLetsTheFileDialogAskAboutReplacing() {
    Exporting exporting(1, "chosen.mp4");
    demo::writeFile(exporting.video, "an earlier video");
    // The scripted file dialog returns the path of the already existing video.
    exporting.fixture.answers.fileAnswers.push_back(exporting.video);
    editor::ExportVideoDialog dialog({"proposed.mp4", 1920, 1080, 5}, exporting.fixture.answers,
                                     nullptr);

    // The browse button is found by object name.
    dialog.findChild<QPushButton*>("browseButton")->click();
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();

    // The file dialog request carries confirmReplace. Ok then asks no second question, even though
    // the file exists.
    QCOMPARE(exporting.fixture.answers.fileDialogs.size(), std::size_t{1});
    QVERIFY(exporting.fixture.answers.fileDialogs[0].confirmReplace);
    // Asked once, by the file dialog.
    QVERIFY(exporting.fixture.answers.messages.empty());
    QCOMPARE(dialog.result(), int{QDialog::Accepted});
}

// The colour of each picture, as it shows in the middle of the video's frames.
std::uint32_t pictureColour(int number) {
    // This matches the colour Exporting and this test's bitmaps are filled with.
    return 0x102030u * static_cast<std::uint32_t>(number);
}

// Compares the three low bytes of the two values, each within 6, and ignores the top byte. For
// example, 0x214363 against 0x204060 differs by 1, 3 and 3, so it is near.
bool near(std::uint32_t pixel, std::uint32_t colour) {
    for (const int shift : {0, 8, 16}) {
        const int difference =
            static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF);
        if (std::abs(difference) > 6) {
            return false;
        }
    }
    return true;
}

// saved decides whether the show has a file name in a subfolder or is untitled.
void ExportVideoTest::rendersWhatTheEditorHolds_data() {
    QTest::addColumn<bool>("saved");
    // Opened from another folder: the pictures sit beside the show, named relative to it.
    QTest::newRow("a show from another folder") << true;
    // Never saved: nothing is asked, and a scratch file left by an earlier export is not read.
    QTest::newRow("a show never saved") << false;
}

void ExportVideoTest::rendersWhatTheEditorHolds() {
    QFETCH(bool, saved);
    test::EditorFixture fixture;
    // A saved show keeps its pictures in a "trip" subfolder beside trip.PRS. An unsaved one keeps
    // them in the current folder.
    const std::filesystem::path pictures = saved ? fixture.folder / "trip" : fixture.folder.path();
    std::filesystem::create_directories(pictures);
    Presentation presentation;
    for (int number = 1; number <= 2; ++number) {
        Slide& slide = test::addDescribedSlide(presentation, "slide " + std::to_string(number));
        const std::string name = "p" + std::to_string(number) + ".bmp";
        demo::writeFile(
            (pictures / name).string(),
            demo::bitmapFile24(64, 48, [number](auto, auto) { return pictureColour(number); }));
        // Picture names are relative, so they must be resolved against the show's own folder.
        slide.imageFile = name;
        slide.fitToScreen = 1;
        slide.advanceSec = 1;
    }
    presentation.untitled = saved ? 0 : 1;
    presentation.fileName = saved ? (pictures / "trip.PRS").string() : std::string();
    presentation.modified = 1;
    // A scratch file with other content is placed in the current folder. It must be neither read
    // nor overwritten by the export.
    const std::string leftover = "1\r\n1 other.bmp\r\n";
    std::ofstream("export.tmp") << leftover;
    const std::string video = fixture.inFolder("@/show.mkv");
    editor::VideoExport exportVideo(presentation, fixture.services, nullptr,
                                    [&video](const editor::VideoExportChoice& proposal, QWidget*) {
                                        editor::VideoExportChoice choice = proposal;
                                        choice.file = video;
                                        // At 320x240 the middle pixel is index 120 * 320 + 160 =
                                        // 38560 of each frame.
                                        choice.width = 320;
                                        choice.height = 240;
                                        return std::optional(choice);
                                    });
    QSignalSpy finished(&exportVideo, &editor::VideoExport::finished);

    QVERIFY(exportVideo.start());
    QVERIFY(finished.wait(60000));

    QCOMPARE(finished.at(0).at(0).toBool(), true);
    // Nothing asks to save the show first, and the only box is the closing "Export Video" one.
    QVERIFY(fixture.answers.fileDialogs.empty());
    QCOMPARE(fixture.messageTitles(), QString("Export Video"));
    // The export leaves the editor's show as it was: untitled flag, file name and modified flag
    // unchanged.
    QCOMPARE(presentation.untitled, saved ? 0 : 1);
    QCOMPARE(presentation.fileName.str(), saved ? (pictures / "trip.PRS").string() : std::string());
    QCOMPARE(presentation.modified, 1);
    std::ifstream kept("export.tmp");
    QCOMPARE(std::string(std::istreambuf_iterator<char>(kept), {}), leftover);
    const render_test::Movie movie = render_test::readMovie(video);
    std::vector<int> shown;
    // A picture number is recorded each time the middle pixel matches its colour and differs from
    // the last number recorded, so runs of frames collapse to one entry. The two colours differ by
    // at least 16 per channel, so a pixel is never near both. {1, 2} means picture 1 was shown,
    // then picture 2, each in one unbroken run.
    for (const render_test::MovieFrame& frame : movie.frames) {
        const std::uint32_t middle = frame.pixels.at(120 * 320 + 160);
        for (int number = 1; number <= 2; ++number) {
            if (near(middle, pictureColour(number)) && (shown.empty() || shown.back() != number)) {
                shown.push_back(number);
            }
        }
    }
    QCOMPARE(shown, (std::vector<int>{1, 2}));
}

QTEST_MAIN(ExportVideoTest)
#include "ExportVideoTest.moc"
