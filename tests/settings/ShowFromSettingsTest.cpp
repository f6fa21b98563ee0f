// SPDX-License-Identifier: GPL-3.0-or-later
// End to end: slides set up in the settings window, saved, and played by the real `present`,
// whose trace shows each setting take effect.

#include "CurrentDirectoryGuard.h"
#include "ScriptedDialogs.h"
#include "SettingsFixture.h"
#include "TemporaryDirectory.h"
#include "TraceReader.h"

#include "SavePresentation.h"
#include "SlideListPanel.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <optional>

using namespace marquelle;
using namespace marquelle::settings_test;
using editor::ImagePage;
using editor::NextImagePage;
using editor::SoundEntryPage;
using editor::SoundExitPage;
using editor::SoundPage;
using test_support::TraceEvent;

namespace {

QString demoFile(const char* name) {
    return QStringLiteral(DEMO_FOLDER "/") + QLatin1String(name);
}

std::optional<TraceEvent> first(const std::vector<TraceEvent>& events, std::string_view name,
                                std::int64_t slide) {
    for (const TraceEvent& event : events) {
        if (event.name == name && event.has("slide") && event.integer("slide") == slide) {
            return event;
        }
    }
    return std::nullopt;
}

} // namespace

class ShowFromSettingsTest : public QObject {
    Q_OBJECT

    Presentation* mPresentation = nullptr;

    template <typename Page> QWidget* at(typename Page::Id id) {
        return control<Page>(*mPresentation, id);
    }

    // The panel's Add: a slide from the defaults, with the settings window open on it.
    void addSlide(const char* image) {
        auto* panel = static_cast<QWidget*>(mPresentation->panelWindow);
        click(panel->findChild<QPushButton*>(QStringLiteral("addButton")));
        typeInto(at<ImagePage>(ImagePage::Id::ImageFile), demoFile(image));
        click(at<ImagePage>(ImagePage::Id::UseSound));
        for (int step = 0; step < 8; ++step) {
            QTest::keyClick(at<SoundPage>(SoundPage::Id::Volume), Qt::Key_PageUp);
        }
    }

    void soundFile(const char* name) {
        click(at<SoundPage>(SoundPage::Id::WaveOrMidi));
        typeInto(at<SoundPage>(SoundPage::Id::SoundFile), demoFile(name));
    }

    void makeShow() {
        // Timed, fitted, clearing after itself; a wave that fades in and fades out with it.
        addSlide("bars.bmp");
        click(at<ImagePage>(ImagePage::Id::FitToScreen));
        click(at<ImagePage>(ImagePage::Id::ClearPrevious));
        click(at<NextImagePage>(NextImagePage::Id::TimeSet));
        typeInto(at<NextImagePage>(NextImagePage::Id::AdvanceSec), QStringLiteral("1"));
        typeInto(at<NextImagePage>(NextImagePage::Id::AdvanceTenths), QStringLiteral("5"));
        soundFile("chime.wav");
        click(at<SoundEntryPage>(SoundEntryPage::Id::AtImageDisplay));
        click(at<SoundEntryPage>(SoundEntryPage::Id::FadeIn));
        typeInto(at<SoundEntryPage>(SoundEntryPage::Id::FadeInTenths), QStringLiteral("5"));
        click(at<SoundExitPage>(SoundExitPage::Id::WithTheImage));
        click(at<SoundExitPage>(SoundExitPage::Id::FadeOut));
        typeInto(at<SoundExitPage>(SoundExitPage::Id::FadeOutTenths), QStringLiteral("3"));
        press<SoundExitPage>(*mPresentation, SoundExitPage::Id::Ok);

        // Enter, a picture shown half a second late, a MIDI tune after a start delay.
        addSlide("chequer.bmp");
        click(at<ImagePage>(ImagePage::Id::DelayImage));
        spin(at<ImagePage>(ImagePage::Id::DelayTenths), 5);
        click(at<NextImagePage>(NextImagePage::Id::Keyboard));
        spin(at<NextImagePage>(NextImagePage::Id::AdvanceKey), 1);
        soundFile("tune.mid");
        typeInto(at<SoundEntryPage>(SoundEntryPage::Id::StartDelayTenths), QStringLiteral("2"));
        press<SoundExitPage>(*mPresentation, SoundExitPage::Id::Ok);

        // The right mouse button; disc track 2 from half a second in.
        addSlide("field.bmp");
        click(at<NextImagePage>(NextImagePage::Id::Mouse));
        spin(at<NextImagePage>(NextImagePage::Id::AdvanceButton), 1);
        click(at<SoundPage>(SoundPage::Id::CompactDisc));
        typeInto(at<SoundPage>(SoundPage::Id::CdTrack), QStringLiteral("2"));
        typeInto(at<SoundPage>(SoundPage::Id::FromTenths), QStringLiteral("5"));
        click(at<SoundEntryPage>(SoundEntryPage::Id::AtImageDisplay));
        press<SoundExitPage>(*mPresentation, SoundExitPage::Id::Ok);

        // The end of its sound moves the show on; a white background.
        addSlide("rings.bmp");
        click(at<ImagePage>(ImagePage::Id::White));
        click(at<NextImagePage>(NextImagePage::Id::EndOfSound));
        soundFile("ping.wav");
        click(at<SoundEntryPage>(SoundEntryPage::Id::AtImageDisplay));
        press<SoundExitPage>(*mPresentation, SoundExitPage::Id::Ok);
    }

  private slots:
    void aShowMadeInTheSettingsWindowPlaysAsSet() {
        const testing::TemporaryDirectory folder;
        const testing::CurrentDirectoryGuard current(folder.path());
        SettingsServices services;
        Presentation presentation;
        mPresentation = &presentation;
        const editor::SlideListPanel panel(presentation, services.services, nullptr);
        makeShow();
        QCOMPARE(presentation.slideCount, 4);
        presentation.fileName = "show.PRS";
        QCOMPARE(editor::savePresentation(presentation, nullptr, services.dialogs), 0);

        QProcess present;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MARQUELLE_CDROM"), demoFile("demo.cue"));
        // The disk audio driver at its own pace, as a sound card plays, into this test's folder.
        environment.remove(QStringLiteral("SDL_DISKAUDIODELAY"));
        environment.insert(QStringLiteral("SDL_DISKAUDIOFILE"),
                           QString::fromStdString((folder.path() / "output.raw").string()));
        present.setProcessEnvironment(environment);
        present.setWorkingDirectory(QString::fromStdString(folder.path().string()));
        present.start(QStringLiteral(PRESENT_PROGRAM),
                      {QStringLiteral("--trace"), QStringLiteral("show.trace"),
                       QStringLiteral("--press-after"), QStringLiteral("300"),
                       QStringLiteral("show.PRS")});
        QVERIFY(present.waitForFinished(90000));
        QVERIFY2(present.exitCode() == 0, present.readAllStandardError().constData());
        const std::vector<TraceEvent> events =
            test_support::readTraceFile(folder.path() / "show.trace");

        struct Expected {
            const char* mode;
            const char* sound; // a file name, or "" for the disc
            const char* by;
        };
        const Expected expected[] = {{"fitted", "chime.wav", "time"},
                                     {"centred", "tune.mid", "key"},
                                     {"centred", "", "button"},
                                     {"centred", "ping.wav", "sound"}};
        for (std::int64_t slide = 1; slide <= 4; ++slide) {
            const Expected& wanted = expected[slide - 1];
            const QByteArray where = "slide " + QByteArray::number(slide);
            const auto draw = first(events, "draw", slide);
            const auto sound = first(events, "sound_start", slide);
            const auto advance = first(events, "advance", slide);
            QVERIFY2(draw && sound && advance, where);
            QCOMPARE(draw->text("mode"), std::string(wanted.mode));
            QCOMPARE(advance->text("by"), std::string(wanted.by));
            if (*wanted.sound != '\0') {
                QCOMPARE(sound->text("file"), demoFile(wanted.sound).toStdString());
            } else {
                QCOMPARE(sound->integer("track"), 2);
            }
        }
        // Slide 1 stays its 1.5 seconds and asks for the screen to be cleared after it.
        const auto firstDraw = first(events, "draw", 1);
        const auto firstAdvance = first(events, "advance", 1);
        QVERIFY(firstAdvance->tMs - firstDraw->tMs >= 1500);
        QVERIFY(first(events, "clear", 2).has_value());
        // Slide 2's picture comes half a second after slide 1 ends.
        QVERIFY(first(events, "draw", 2)->tMs - firstAdvance->tMs >= 500);
        // Slide 1's sound fades in to 80, and out again in the last moments of its picture.
        // Up to the next sound's start, so that a late step on a busy machine still counts.
        const auto firstSound = first(events, "sound_start", 1);
        const auto secondSound = first(events, "sound_start", 2);
        std::vector<std::int64_t> volumes;
        for (const TraceEvent& event : events) {
            if (event.name == "volume" && event.tMs >= firstSound->tMs &&
                event.tMs < secondSound->tMs) {
                volumes.push_back(event.integer("value"));
            }
        }
        const auto full = std::find(volumes.begin(), volumes.end(), 80);
        QVERIFY(full != volumes.end());
        QVERIFY(std::is_sorted(volumes.begin(), full));
        const auto fading = [](std::int64_t value) { return value > 0 && value < 80; };
        QVERIFY(std::count_if(volumes.begin(), full, fading) > 2);
        QVERIFY(std::count_if(full, volumes.end(), fading) > 2);
        QVERIFY(*std::min_element(full, volumes.end()) < 20);
    }
};

QTEST_MAIN(ShowFromSettingsTest)
#include "ShowFromSettingsTest.moc"
