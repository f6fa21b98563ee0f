// SPDX-License-Identifier: GPL-3.0-or-later
// File > Export Video... with the real presenter (found on PATH) rendering a small show.
#include "BitmapFileWriter.h"
#include "EditorFixture.h"
#include "VideoExport.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <filesystem>

using namespace marquelle;

namespace {

struct Exporting {
    test::EditorFixture fixture;
    Presentation presentation;
    std::string video;
    int choices = 0;

    Exporting(int slides, const std::string& videoName) {
        video = fixture.inFolder("@/" + QString::fromStdString(videoName));
        for (int number = 1; number <= slides; ++number) {
            Slide& slide = test::addDescribedSlide(presentation, "slide " + std::to_string(number));
            const std::string picture = fixture.inFolder(QStringLiteral("@/p%1.bmp").arg(number));
            demo::writeFile(picture, demo::bitmapFile24(64, 48, [number](auto, auto) {
                                return 0x102030u * static_cast<std::uint32_t>(number);
                            }));
            slide.imageFile = picture;
            slide.fitToScreen = 1;
            slide.advanceSec = 1;
        }
    }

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
    void cancelLeavesNoFile();
};

void ExportVideoTest::rendersWithProgressAndLeavesTheVideo() {
    Exporting exporting(2, "show.mkv");
    editor::VideoExport exportVideo(exporting.presentation, exporting.fixture.services, nullptr,
                                    exporting.chooser(1280, 720));
    QSignalSpy finished(&exportVideo, &editor::VideoExport::finished);
    int largestProgress = 0;

    QVERIFY(exportVideo.start());
    QVERIFY(exportVideo.progressDialog() != nullptr);
    QVERIFY(exportVideo.progressDialog()->isVisible());
    connect(exportVideo.progressDialog(), &QProgressDialog::canceled, [] { QFAIL("cancelled"); });
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&] {
        largestProgress = std::max(largestProgress, exportVideo.progressDialog()->value());
    });
    watch.start(5);
    QVERIFY(finished.wait(60000));

    QCOMPARE(exporting.choices, 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QVERIFY(largestProgress > 0);
    QVERIFY(std::filesystem::file_size(exporting.video) > 0);
    QVERIFY(!std::filesystem::exists(exporting.video + ".part"));
    QVERIFY(!std::filesystem::exists("export.tmp"));
    QCOMPARE(exporting.fixture.answers.messages.size(), std::size_t{1});
    QVERIFY(exporting.fixture.answers.messages[0].text.find(exporting.video) != std::string::npos);
}

void ExportVideoTest::cancelLeavesNoFile() {
    Exporting exporting(30, "long.mkv");
    editor::VideoExport exportVideo(exporting.presentation, exporting.fixture.services, nullptr,
                                    exporting.chooser(3840, 2160));
    QSignalSpy finished(&exportVideo, &editor::VideoExport::finished);

    QVERIFY(exportVideo.start());
    auto* cancel = exportVideo.progressDialog()->findChild<QPushButton*>();
    QVERIFY(cancel != nullptr);
    cancel->click();

    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), false);
    QVERIFY(!exportVideo.running());
    QVERIFY(!exporting.leftovers());
    QVERIFY(exporting.fixture.answers.messages.empty());
}

QTEST_MAIN(ExportVideoTest)
#include "ExportVideoTest.moc"
