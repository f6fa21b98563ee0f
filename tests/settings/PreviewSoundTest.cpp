// SPDX-License-Identifier: GPL-3.0-or-later
// The sound preview of the "Sound" page, played through recording devices.

#include "PreviewSound.h"
#include "ScriptedDialogs.h"
#include "SettingsFixture.h"

#include "marquelle/platform/RecordingMediaDevices.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>
#include <memory>

using namespace marquelle;
using namespace marquelle::settings_test;
using editor::SoundPage;
using Id = editor::SoundPage::Id;

namespace {

// Presses "Stop" once the stop box is up, noting what the devices had been asked by then.
class StopBoxPresser {
  public:
    // A zero-delay timer runs only once events are processed. Building the presser just before the
    // click that opens the box lets the first try run inside that box's modal loop, if a box comes
    // up.
    explicit StopBoxPresser(platform::RecordingMediaDevices& devices) : mDevices(devices) {
        QTimer::singleShot(0, [this] { tryToPress(); });
    }

    // Set only when a modal dialog was found and pressed. It stays false when the preview refused
    // and no box came up.
    bool shown = false;
    QString prompt;
    // A copy of the devices' call log taken before "Stop" is pressed. It holds what was asked
    // while the sound plays, without the close that follows.
    std::vector<std::string> callsWhileShown;

  private:
    void tryToPress() {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            // The box never comes when the preview refuses; give up after a while.
            if (++mAttempts < 100) {
                // After the first try at zero delay, up to 99 more tries run 10 ms apart. That is
                // about a second of waiting before it stops rescheduling.
                QTimer::singleShot(10, [this] { tryToPress(); });
            }
            return;
        }
        shown = true;
        // The label and the button are looked up by object name. Both must exist in the box.
        prompt = box->findChild<QLabel*>(QStringLiteral("promptLabel"))->text();
        callsWhileShown = mDevices.callTexts();
        // Pressing "Stop" ends the box's modal loop, so the test's click on the preview button can
        // return.
        QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("stopButton")),
                          Qt::LeftButton);
    }

    platform::RecordingMediaDevices& mDevices;
    int mAttempts = 0;
};

// Scripts devices that know two 6000-long files and a disc device. When the disc is audio, its
// tracks start at 0, 30000 and 90000, and the disc ends at 300000.
platform::MediaScript discScript(bool audio) {
    platform::MediaScript script;
    script.elementLengthsMmtime = {{"typed.wav", 6000}, {"saved.wav", 6000}};
    script.hasDiscDevice = true;
    script.discIsAudio = audio;
    script.trackStartsMmtime = {0, 30000, 90000};
    script.discEndMmtime = 300000;
    return script;
}

} // namespace

class PreviewSoundTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Presentation> mPresentation;
    // Holds the scripted devices and the recorded dialogs. It is replaced whenever a test needs a
    // different script.
    std::unique_ptr<SettingsServices> mServices;

    Presentation& presentation() { return *mPresentation; }
    // Finds a control of the sound page in the settings opened for this presentation.
    QWidget* sound(Id id) { return control<SoundPage>(presentation(), id); }

    editor::EditorServices& services() { return mServices->services; }

    // Must run before openSettings, since the settings are opened with whatever services() returns
    // at that moment.
    void useDevices(platform::MediaScript script) {
        mServices = std::make_unique<SettingsServices>(std::move(script));
    }

  private slots:
    // Each test starts with one slide and devices that hold an audio disc.
    void init() {
        mPresentation = std::make_unique<Presentation>();
        addSlides(presentation(), 1);
        useDevices(discScript(true));
    }

    // The settings frame is deleted first, while the services and the presentation it was opened
    // with still exist.
    void cleanup() {
        delete static_cast<QWidget*>(presentation().settingsFrame);
        mServices.reset();
        mPresentation.reset();
    }

    // The slide's saved file and the typed file differ, so the preview must use what is typed in
    // the page, not what was saved. The devices are asked to open and play only. The close comes
    // after "Stop".
    void playsTheTypedFileUntilStop() {
        Slide& slide = *slideAt(presentation(), 1);
        slide.soundType = 1;
        slide.soundFile = "saved.wav";
        slide.volume = 20;
        openSettings(presentation(), services(), 1);
        typeInto(sound(Id::SoundFile), QStringLiteral("typed.wav"));
        // Built before the click, so its timer is queued when the click opens the stop box.
        const StopBoxPresser presser(mServices->devices);
        click(sound(Id::PreviewSound));
        QVERIFY(presser.shown);
        QCOMPARE(presser.prompt, QStringLiteral("Press to Stop the Sound"));
        QCOMPARE(presser.callsWhileShown,
                 (std::vector<std::string>{"openElement(1, typed.wav, shareable, readOnly)",
                                           "play(1)"}));
        QCOMPARE(mServices->devices.callTexts().back(), std::string("close(1)"));
        QVERIFY(mServices->dialogs.messages.empty());
    }

    // A show opened from another folder: a relative name not found from the current folder is
    // played from the show's own folder, as the presenter plays it.
    void playsARelativeNameFromTheShowsFolder() {
        // The temporary folder stands in for the folder the show was saved in. tune.wav is written
        // there so the file really exists on disk.
        const QTemporaryDir trip;
        const std::string tune = (trip.path() + QStringLiteral("/tune.wav")).toStdString();
        std::ofstream(tune) << "sound";
        platform::MediaScript script = discScript(true);
        // The script knows the sound only by its full path. Opening it succeeds only if the
        // preview resolved the name against the show's folder.
        script.elementLengthsMmtime[tune] = 3000;
        useDevices(std::move(script));
        // The show's file name places its folder in the temporary directory, which is the folder
        // searched for relative names.
        presentation().fileName = (trip.path() + QStringLiteral("/trip.PRS")).toStdString();
        openSettings(presentation(), services(), 1);
        click(sound(Id::WaveOrMidi));
        typeInto(sound(Id::SoundFile), QStringLiteral("tune.wav"));
        const StopBoxPresser presser(mServices->devices);
        click(sound(Id::PreviewSound));
        QVERIFY(presser.shown);
        QCOMPARE(presser.callsWhileShown.at(0),
                 "openElement(1, " + tune + ", shareable, readOnly)");
        QVERIFY(mServices->dialogs.messages.empty());
    }

    // The seconds are set by spinning the control rather than typing. Track 3 starts at 90000 and
    // track 2 at 30000 in discScript. The middle two rows show that 4 seconds with 10 tenths seeks
    // the same place as 5 seconds with 0 tenths.
    void discPlaysFromTheTrackAndPosition_data() {
        QTest::addColumn<QString>("track");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("tenths");
        QTest::addColumn<int>("secondsSpun");
        QTest::addColumn<QString>("seek");
        QTest::newRow("track 3 at 0:10.5") << "3"
                                           << "0"
                                           << "5" << 10 << "seek(2, 121500)";
        QTest::newRow("ten tenths are a second") << "3"
                                                 << "0"
                                                 << "10" << 4 << "seek(2, 105000)";
        QTest::newRow("the same place") << "3"
                                        << "0"
                                        << "0" << 5 << "seek(2, 105000)";
        QTest::newRow("track 2 at 1:00.0") << "2"
                                           << "1"
                                           << "0" << 0 << "seek(2, 210000)";
    }

    void discPlaysFromTheTrackAndPosition() {
        QFETCH(QString, track);
        QFETCH(QString, minutes);
        QFETCH(QString, tenths);
        QFETCH(int, secondsSpun);
        QFETCH(QString, seek);
        openSettings(presentation(), services(), 1);
        click(sound(Id::CompactDisc));
        typeInto(sound(Id::CdTrack), track);
        typeInto(sound(Id::FromMin), minutes);
        spin(sound(Id::FromSec), secondsSpun);
        typeInto(sound(Id::FromTenths), tenths);
        const StopBoxPresser presser(mServices->devices);
        click(sound(Id::PreviewSound));
        QVERIFY(presser.shown);
        // The disc path makes five calls before the box is pressed. They begin with opening the
        // type on device 2, then a seek and a play as the fourth and fifth calls.
        QCOMPARE(presser.callsWhileShown.size(), std::size_t{5});
        QCOMPARE(presser.callsWhileShown[0].rfind("openType(2", 0), std::size_t{0});
        QCOMPARE(presser.callsWhileShown[3], seek.toStdString());
        QCOMPARE(presser.callsWhileShown[4], std::string("play(2)"));
        // The disc device is closed after "Stop" was pressed.
        QCOMPARE(mServices->devices.callTexts().back(), std::string("close(2)"));
    }

    void aDiscWithoutAudioIsReported_data() {
        QTest::addColumn<bool>("hasDevice");
        QTest::newRow("data disc") << true;
        QTest::newRow("no disc device") << false;
    }

    // One row has a disc device holding a data disc; the other has no disc device at all. Both
    // must give the same single warning and no box.
    void aDiscWithoutAudioIsReported() {
        QFETCH(bool, hasDevice);
        platform::MediaScript script = discScript(false);
        script.hasDiscDevice = hasDevice;
        useDevices(std::move(script));
        openSettings(presentation(), services(), 1);
        const StopBoxPresser presser(mServices->devices);
        Slide& working = settingsWindow(presentation())->edit().working;
        // Calls the preview directly on the working copy of the slide, so its return value can be
        // checked along with the dialogs.
        QCOMPARE(editor::PreviewSound(presentation(), working, services()), 1);
        QVERIFY(!presser.shown);
        QCOMPARE(mServices->dialogs.messages.size(), std::size_t{1});
        QCOMPARE(mServices->dialogs.messages[0].text, "Media in CD-ROM Device is not an Audio CD.");
        QCOMPARE(mServices->dialogs.messages[0].title, "CD-ROM Media Error");
        QVERIFY(mServices->dialogs.messages[0].icon == platform::MessageIcon::Warning);
        // Nothing may start playing: no recorded call may begin with "play".
        for (const std::string& call : mServices->devices.callTexts()) {
            QVERIFY2(call.rfind("play", 0) != 0, call.c_str());
        }
        // Even on refusal, the last call to the devices is a close.
        QCOMPARE(mServices->devices.callTexts().back().rfind("close(", 0), std::size_t{0});
    }

    void aFileThatCannotBePlayedIsReported() {
        // A file that is there but holds no sound.
        std::ofstream("not-sound.wav") << "not a sound";
        platform::MediaScript script = discScript(true);
        script.elementLengthsMmtime["not-sound.wav"] = 3000;
        // The file has a length in the script, yet opening it is made to fail. This separates
        // "cannot be played" from "does not exist".
        script.failingElements = {"not-sound.wav"};
        useDevices(std::move(script));
        struct Case {
            QString file;
            // Empty for the empty name, so that message has only the heading line and the reason.
            std::string named; // the file's line of the message
            std::string reason;
        };
        const Case cases[] = {
            {QStringLiteral("nowhere/missing.wav"), "nowhere/missing.wav\n",
             "The file does not exist."},
            {QStringLiteral(""), "", "No sound file is named."},
            {QStringLiteral("not-sound.wav"), "not-sound.wav\n",
             "It is not a wave or MIDI file that can be played."},
        };
        openSettings(presentation(), services(), 1);
        click(sound(Id::WaveOrMidi));
        for (const Case& c : cases) {
            // Cleared for each case so the counts below see only that case's alarm and message.
            mServices->dialogs.messages.clear();
            mServices->dialogs.alarms.clear();
            typeInto(sound(Id::SoundFile), c.file);
            const StopBoxPresser presser(mServices->devices);
            click(sound(Id::PreviewSound));
            QVERIFY(!presser.shown);
            QCOMPARE(mServices->dialogs.alarms.size(), std::size_t{1});
            QVERIFY(mServices->dialogs.alarms[0] == platform::AlarmKind::Error);
            QCOMPARE(mServices->dialogs.messages.size(), std::size_t{1});
            QCOMPARE(
                QString::fromStdString(mServices->dialogs.messages[0].text),
                QString::fromStdString("Could not play the sound file:\n" + c.named + c.reason));
            QCOMPARE(mServices->dialogs.messages[0].title, "Sound Preview Error");
        }
        // Across all three cases, no call to the devices may start playing.
        for (const std::string& call : mServices->devices.callTexts()) {
            QVERIFY2(call.rfind("play", 0) != 0, call.c_str());
        }
    }
};

// QTEST_MAIN builds a main that creates an application object, which the widgets and modal boxes
// need.
QTEST_MAIN(PreviewSoundTest)
#include "PreviewSoundTest.moc"
