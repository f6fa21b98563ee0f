// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresentNow.h"
#include "EditorFixture.h"
#include "PresentationMonitor.h"
#include "RecordingSessions.h"
#include "SlideListPanel.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QStandardPaths>
#include <QtTest>

#include <fstream>
#include <optional>

using namespace marquelle;

namespace {

// Builds a presentation of numbered, described slides and a slide list panel over it, all sharing
// one editor fixture, so each test can call PresentNow and read back the sessions the fixture
// recorded instead of starting real programs.
struct Presenting {
    test::EditorFixture fixture;
    // Bound to the fixture's recorder; fixture is declared first, so it is constructed before this
    // reference is initialized.
    test::RecordingSessions& sessions = fixture.sessions;
    Presentation presentation;
    std::unique_ptr<editor::SlideListPanel> panel;

    explicit Presenting(int slides) {
        for (int number = 1; number <= slides; ++number) {
            test::addDescribedSlide(presentation, "slide " + std::to_string(number));
        }
        // The panel is made only after the slides are added, so its list has a row for each one;
        // nullptr is passed as its parent.
        panel = std::make_unique<editor::SlideListPanel>(presentation, fixture.services, nullptr);
    }

    // Converts the arguments of the recorded session at the given index to Qt strings; at() throws
    // when fewer sessions were started, e.g. index 1 after a single PresentNow call.
    [[nodiscard]] QStringList arguments(std::size_t session = 0) const {
        QStringList words;
        for (const std::string& word : sessions.started.at(session).arguments) {
            words << QString::fromStdString(word);
        }
        return words;
    }
};

} // namespace

class PresentNowTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void arguments_data();
    void arguments();
    void writesTheShowAndLeavesTheDocumentAlone();
    void nothingWithoutSlides();
    void nothingWhenTheScratchFileCannotBeWritten();
    void aPresenterThatCannotStartIsReported();
    void helpOpensTheHelpDocument();
    void programFoundBesideTheEditorFirst();
    void theMonitorChosenInTheMenuIsKeptAndPassed();
    void automaticKeepsTheShowAwayFromTheEditorsWindow();
};

// The editor's settings go to a folder of the tests' own.
void PresentNowTest::initTestCase() {
    QStandardPaths::setTestModeEnabled(true);
    // Monitor 0 is the Automatic entry, as the menu test below shows, so the argument rows expect
    // no "--monitor" words unless a test chooses a monitor itself.
    editor::setPresentationMonitor(0);
}

void PresentNowTest::arguments_data() {
    QTest::addColumn<int>("startAt");
    QTest::addColumn<int>("selectedRow");
    QTest::addColumn<bool>("cycle");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("expected");
    // The rows trace how the start slide is chosen: with startAt 0 it is "0" whatever row is
    // selected; with startAt 1 the selected row becomes a 1-based number, so row 3 gives "4", and
    // no selection (-1) gives "0"; cycling turns the last word into "1".
    QTest::newRow("present") << 0 << 3 << false << "" << QStringList{"temp.tmp", "0", "0"};
    QTest::newRow("start at the fourth, cycling")
        << 1 << 3 << true << "" << QStringList{"temp.tmp", "4", "1"};
    QTest::newRow("start at without selection")
        << 1 << -1 << false << "" << QStringList{"temp.tmp", "0", "0"};
    // A file name with a folder puts "--base-dir" and that folder ahead of the scratch file, while
    // an empty name adds none; the selected row 1 gives start slide "2".
    QTest::newRow("a show from another folder")
        << 1 << 1 << false << "/shows/trip/trip.PRS"
        << QStringList{"--base-dir", "/shows/trip", "temp.tmp", "2", "0"};
}

void PresentNowTest::arguments() {
    QFETCH(int, startAt);
    QFETCH(int, selectedRow);
    QFETCH(bool, cycle);
    QFETCH(QString, fileName);
    Presenting presenting(5);
    presenting.presentation.fileName = fileName.toStdString();
    // The panel's widgets are found by object name and set as a user would, since PresentNow reads
    // the start row and the cycling choice from the panel.
    presenting.panel->findChild<QListWidget*>("slideList")->setCurrentRow(selectedRow);
    presenting.panel->findChild<QCheckBox*>("cycleCheckBox")->setChecked(cycle);

    editor::PresentNow(presenting.presentation, presenting.panel.get(), startAt,
                       presenting.fixture.services);

    // Exactly one session is started per call, running "present" under the title "Present Now!".
    QCOMPARE(presenting.sessions.started.size(), std::size_t{1});
    QCOMPARE(presenting.sessions.started[0].program, std::string("present"));
    QCOMPARE(presenting.sessions.started[0].title, std::string("Present Now!"));
    QTEST(presenting.arguments(), "expected");
}

void PresentNowTest::writesTheShowAndLeavesTheDocumentAlone() {
    // Covers an untitled document with no name and a saved, named one; both are marked modified.
    for (const auto& [untitled, name] : {std::pair{1, ""}, std::pair{0, "/shows/mine.PRS"}}) {
        Presenting presenting(3);
        presenting.presentation.untitled = untitled;
        presenting.presentation.modified = 1;
        presenting.presentation.fileName = name;

        editor::PresentNow(presenting.presentation, presenting.panel.get(), 0,
                           presenting.fixture.services);

        // No file dialog is asked for, even for the untitled show: its three slides go to temp.tmp
        // in the fixture folder, and the document's name, untitled and modified flags stay as they
        // were.
        QVERIFY(presenting.fixture.answers.fileDialogs.empty());
        QCOMPARE(test::slidesInFile(presenting.fixture.folder / "temp.tmp"), 3);
        QCOMPARE(presenting.presentation.fileName.str(), std::string(name));
        QCOMPARE(presenting.presentation.untitled, untitled);
        QCOMPARE(presenting.presentation.modified, 1);
        QCOMPARE(presenting.sessions.started.size(), std::size_t{1});
    }
}

void PresentNowTest::nothingWithoutSlides() {
    // With no slides nothing is written and nothing is started, even though a start slide of 1 is
    // asked for.
    Presenting presenting(0);

    editor::PresentNow(presenting.presentation, presenting.panel.get(), 1,
                       presenting.fixture.services);

    QVERIFY(presenting.sessions.started.empty());
    QVERIFY(!std::filesystem::exists(presenting.fixture.folder / "temp.tmp"));
}

void PresentNowTest::nothingWhenTheScratchFileCannotBeWritten() {
    Presenting presenting(2);
    // A directory at the scratch file's path makes writing it fail, which must be reported under
    // "Presentation File Error" and stop before any session starts.
    std::filesystem::create_directory(presenting.fixture.folder / "temp.tmp");

    editor::PresentNow(presenting.presentation, presenting.panel.get(), 0,
                       presenting.fixture.services);

    QCOMPARE(presenting.fixture.messageTitles(), QString("Presentation File Error"));
    QVERIFY(presenting.sessions.started.empty());
}

void PresentNowTest::aPresenterThatCannotStartIsReported() {
    Presenting presenting(1);
    // The recorder then refuses with "No such file or directory"; the check below shows that text
    // reaches the message titled "Present Now!".
    presenting.sessions.fail = true;

    editor::PresentNow(presenting.presentation, presenting.panel.get(), 0,
                       presenting.fixture.services);

    QCOMPARE(presenting.fixture.messageTitles(), QString("Present Now!"));
    QVERIFY(presenting.fixture.answers.messages[0].text.find("No such file") != std::string::npos);
}

void PresentNowTest::helpOpensTheHelpDocument() {
    Presenting presenting(0);

    // ShowHelp, given no parent, must report nothing and start xdg-open on a help document that
    // exists as a regular file; on failure the message titles are printed.
    editor::ShowHelp(nullptr, presenting.fixture.services);

    QVERIFY2(presenting.fixture.answers.messages.empty(),
             qPrintable(presenting.fixture.messageTitles()));
    QCOMPARE(presenting.sessions.started.size(), std::size_t{1});
    QCOMPARE(presenting.sessions.started[0].program, std::string("xdg-open"));
    const std::filesystem::path document = presenting.sessions.started[0].arguments.at(0);
    QCOMPARE(document.filename().string(), std::string("marquelle-help.html"));
    QVERIFY(std::filesystem::is_regular_file(document));
}

void PresentNowTest::programFoundBesideTheEditorFirst() {
    test::EditorFixture fixture;
    const std::filesystem::path beside = fixture.folder / "present";
    // The temporary stream is closed at the end of this statement, so the file exists but has no
    // execute bit yet.
    std::ofstream(beside) << "#!/bin/sh\n";
    const std::string folder = fixture.folder.path().string();

    // Without execute permission the file beside the editor is passed over and the bare name comes
    // back; once it is executable, its full path is returned instead.
    QCOMPARE(platform::locateProgram("present", folder), std::string("present"));
    std::filesystem::permissions(beside, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    QCOMPARE(platform::locateProgram("present", folder), beside.string());
    // A name not present in the folder stays bare, and an absolute path is returned unchanged.
    QCOMPARE(platform::locateProgram("xdg-open", folder), std::string("xdg-open"));
    QCOMPARE(platform::locateProgram("/opt/bin/present", folder), std::string("/opt/bin/present"));
}

void PresentNowTest::theMonitorChosenInTheMenuIsKeptAndPassed() {
    // A monitor chosen earlier stays offered, even when the desktop has fewer now.
    editor::setPresentationMonitor(2);
    QWidget owner;
    // The menu's actions are read in order to collect their texts and the one that is checked.
    QMenu* menu = editor::makePresentationMonitorMenu(&owner);
    QStringList items;
    QString checked;
    for (QAction* action : menu->actions()) {
        items << action->text();
        if (action->isChecked()) {
            checked = action->text();
        }
    }
    QCOMPARE(items.first(), QString("&Automatic"));
    QVERIFY(items.contains("Monitor &2"));
    QCOMPARE(checked, QString("Monitor &2"));

    // Triggering the second action stores monitor 1, which the next PresentNow passes as
    // "--monitor 1" ahead of the scratch file.
    menu->actions().at(1)->trigger();
    QCOMPARE(editor::presentationMonitor(), 1);
    Presenting presenting(2);
    editor::PresentNow(presenting.presentation, presenting.panel.get(), 0,
                       presenting.fixture.services);
    QCOMPARE(presenting.arguments(), (QStringList{"--monitor", "1", "temp.tmp", "0", "0"}));

    // The first action, Automatic, stores 0; the second call is recorded as session index 1 of the
    // same recorder and carries no monitor words.
    menu->actions().at(0)->trigger();
    QCOMPARE(editor::presentationMonitor(), 0);
    editor::PresentNow(presenting.presentation, presenting.panel.get(), 0,
                       presenting.fixture.services);
    QCOMPARE(presenting.arguments(1), (QStringList{"temp.tmp", "0", "0"}));
}

void PresentNowTest::automaticKeepsTheShowAwayFromTheEditorsWindow() {
    // Each case maps a stored monitor and an optional editor window centre to the words expected.
    struct Case {
        std::int32_t monitor;
        std::optional<QPoint> centre;
        std::vector<std::string> arguments;
    };
    // Monitor 0 with a centre gives "--away-from x,y", negative coordinates kept as they are; a
    // chosen monitor gives "--monitor N" and ignores the centre; 0 with no centre gives no words.
    const std::vector<Case> cases = {
        {0, QPoint(960, 540), {"--away-from", "960,540"}},
        {0, QPoint(-640, 1200), {"--away-from", "-640,1200"}},
        {2, QPoint(960, 540), {"--monitor", "2"}},
        {0, std::nullopt, {}},
    };
    for (const Case& one : cases) {
        QCOMPARE(editor::monitorArguments(one.monitor, one.centre), one.arguments);
    }
    // One monitor leaves nothing to avoid.
    QWidget window;
    window.setGeometry(100, 100, 400, 300);
    // With fewer than two screens editorWindowCentre has no value, with two or more it has one; a
    // null window never has one.
    QCOMPARE(QGuiApplication::screens().size() < 2,
             !editor::editorWindowCentre(&window).has_value());
    QVERIFY(!editor::editorWindowCentre(nullptr));
}

QTEST_MAIN(PresentNowTest)
#include "PresentNowTest.moc"
