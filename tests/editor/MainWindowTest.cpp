// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindow.h"
#include "EditorFixture.h"
#include "SlideList.h"
#include "SlideListPanel.h"
#include "StartupSound.h"
#include "TerminationSignals.h"
#include "WindowPlacement.h"
#include "marquelle/platform/DialogUnits.h"
#include "marquelle/platform/RecordingMediaDevices.h"
#include "marquelle/platform/TemplateScale.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>

using namespace marquelle;
using editor::ScreenPlacement;

// Registering the type lets ScreenPlacement be a QTest data column.
Q_DECLARE_METATYPE(marquelle::editor::ScreenPlacement)

namespace {

// Any sound name probes as 3000 long, so sounds can be opened and played. The default MediaScript
// used elsewhere is the case without sound.
platform::MediaScript anySoundPlays() {
    platform::MediaScript script;
    script.probeLengthMmtime = [](const std::string&) {
        return std::optional<std::uint32_t>(3000);
    };
    return script;
}

// Returns the request names of the recorded media calls, in the order they were made.
std::vector<std::string> requests(const platform::RecordingMediaDevices& devices) {
    std::vector<std::string> names;
    for (const platform::MediaCall& call : devices.calls()) {
        names.push_back(call.request);
    }
    return names;
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

  private slots:
    void mainWindowSizeRule_data();
    void mainWindowSizeRule();
    void logoIsCentred();
    void panelTemplateInPixels_data();
    void panelTemplateInPixels();
    void panelCoversTheClientAreaBottomLeft();
    void templatesGrowOnTheLargeScreens();
    void newGivesAFreshPanelWithCyclingOff();
    void aboutSoundPlaysWhileTheBoxIsOpen();
    void logoWaitsForTheStartUpSound();
    void terminationSignalEndsWithoutQuestions_data();
    void terminationSignalEndsWithoutQuestions();
    void logoComesAtOnceWithoutSound();
    void defaultsWrittenAtExitOnlyWhenChanged_data();
    void defaultsWrittenAtExitOnlyWhenChanged();
    void shortcutsAreShownAndAct();
};

// Each row centres the window, with halves rounded up. For example, at 640 wide, (640 - 429) / 2 =
// 105.5 gives 106. The larger 569x418 size is only used for the 1024 and 1280 widths; 1920 gets
// 429x341 again.
void MainWindowTest::mainWindowSizeRule_data() {
    QTest::addColumn<int>("screenWidth");
    QTest::addColumn<int>("screenHeight");
    QTest::addColumn<ScreenPlacement>("expected");
    QTest::newRow("640 x 480") << 640 << 480 << ScreenPlacement{106, 70, 429, 341};
    QTest::newRow("800 x 600") << 800 << 600 << ScreenPlacement{186, 130, 429, 341};
    QTest::newRow("1024 x 768") << 1024 << 768 << ScreenPlacement{228, 175, 569, 418};
    QTest::newRow("1280 x 1024") << 1280 << 1024 << ScreenPlacement{356, 303, 569, 418};
    QTest::newRow("1920 x 1080") << 1920 << 1080 << ScreenPlacement{746, 370, 429, 341};
}

void MainWindowTest::mainWindowSizeRule() {
    QFETCH(int, screenWidth);
    QFETCH(int, screenHeight);
    QFETCH(ScreenPlacement, expected);
    QVERIFY(editor::mainWindowPlacement(screenWidth, screenHeight) == expected);
}

void MainWindowTest::logoIsCentred() {
    // (640 - 299) / 2 = 170.5 rounds up to 171. The vertical centring (480 - 170) / 2 = 155 is
    // exact, so the top edge is 155 counted from either end.
    QVERIFY((editor::logoPlacement(640, 480) == ScreenPlacement{171, 155, 299, 170}));
    QCOMPARE(editor::topFromScreenTop(editor::logoPlacement(640, 480), 480), 155);
}

// The template's dialog units (origin lower left), control by control.
void MainWindowTest::panelTemplateInPixels_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QList<int>>("dialogUnits");
    // Values are x, y, width and height in dialog units. They are converted below with the same
    // arguments the expected rectangle uses.
    QTest::newRow("list") << "slideList" << QList<int>{7, 14, 208, 105};
    QTest::newRow("add") << "addButton" << QList<int>{228, 101, 40, 14};
    QTest::newRow("remove") << "removeButton" << QList<int>{228, 60, 40, 14};
    QTest::newRow("present") << "presentButton" << QList<int>{228, 35, 40, 14};
    QTest::newRow("start at") << "startAtButton" << QList<int>{228, 17, 40, 14};
    QTest::newRow("view") << "viewButton" << QList<int>{228, 80, 40, 14};
    QTest::newRow("title") << "titleLabel" << QList<int>{50, 122, 106, 20};
    QTest::newRow("version") << "versionLabel" << QList<int>{159, 125, 19, 8};
    QTest::newRow("cycle") << "cycleCheckBox" << QList<int>{61, 2, 103, 10};
    QTest::newRow("upper frame") << "addViewRemoveShade" << QList<int>{224, 56, 48, 63};
    QTest::newRow("lower frame") << "presentShade" << QList<int>{224, 13, 48, 39};
}

void MainWindowTest::panelTemplateInPixels() {
    QFETCH(QString, control);
    QFETCH(QList<int>, dialogUnits);
    test::EditorFixture fixture;
    Presentation presentation;
    editor::SlideListPanel panel(presentation, fixture.services, nullptr);
    const platform::PixelRect expected = platform::dialogUnitsToPixels(
        dialogUnits[0], dialogUnits[1], dialogUnits[2], dialogUnits[3], 146);

    const QWidget* widget = panel.findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->geometry(), QRect(expected.x, expected.y, expected.width, expected.height));
    // The panel's own size is the same 420x292 whichever control the row checks.
    QCOMPARE(panel.size(), QSize(420, 292));
}

void MainWindowTest::panelCoversTheClientAreaBottomLeft() {
    // 800 uses the plain templates and 1024 the grown ones, so the panel must fit the client area
    // in both.
    for (const int screenWidth : {800, 1024}) {
        test::EditorFixture fixture;
        Presentation presentation;
        editor::MainWindow window(presentation, fixture.services);
        window.placeAndShow(screenWidth, 768);
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // onNew returns 0 when it has made a new show and its panel.
        QCOMPARE(window.commands().onNew(), 0);
        auto* panel = static_cast<QWidget*>(window.commands().activePanel());

        const QRect client = window.clientArea()->rect();
        QVERIFY2(client.contains(panel->geometry()), "the panel is clipped by the client area");
        QCOMPARE(panel->geometry().bottomLeft(), client.bottomLeft());
        QVERIFY(panel->isVisible());
        // The new show records the main window as its frame window.
        QVERIFY(presentation.frameWindow == static_cast<QWidget*>(&window));
    }
}

// On the screens where the main window grows, its templates grow with it, positions and sizes
// alike; a widget under a layout is left to its layout.
void MainWindowTest::templatesGrowOnTheLargeScreens() {
    // Only the 1024 and 1280 widths scale; narrower and wider screens get the default, no-scaling
    // value. This matches where the main window grows.
    QCOMPARE(platform::templateScaleForScreen(800), platform::TemplateScale{});
    QCOMPARE(platform::templateScaleForScreen(1600), platform::TemplateScale{});
    QCOMPARE(platform::templateScaleForScreen(1280), platform::templateScaleForScreen(1024));

    QWidget root;
    root.setFixedSize(420, 292);
    auto* button = new QPushButton(QStringLiteral("Add"), &root);
    button->setGeometry(342, 60, 60, 28);
    auto* group = new QWidget(&root);
    group->setGeometry(10, 20, 100, 50);
    auto* label = new QLabel(QStringLiteral("laid out"), group);
    (new QVBoxLayout(group))->addWidget(label);
    root.show();

    // Each expected number below is the original times 557/420 across or 358/292 down, rounded
    // down. For example, 342 × 557/420 ≈ 453.6 gives 453, and 28 × 358/292 ≈ 34.3 gives 34.
    platform::scaleTemplate(root, platform::templateScaleForScreen(1024));

    QCOMPARE(root.size(), QSize(557, 358));
    QCOMPARE(button->geometry(), QRect(453, 73, 79, 34));
    QCOMPARE(group->geometry(), QRect(13, 24, 132, 61));
    // The label is only required to stay inside its group, since its layout places it.
    QVERIFY(group->rect().contains(label->geometry()));
}

void MainWindowTest::newGivesAFreshPanelWithCyclingOff() {
    test::EditorFixture fixture;
    Presentation presentation;
    editor::MainWindow window(presentation, fixture.services);
    window.commands().onNew();
    auto* first = static_cast<editor::SlideListPanel*>(
        static_cast<QWidget*>(window.commands().activePanel()));
    // Cycling is turned on in the first panel so the next check can show that it does not carry
    // over.
    first->findChild<QCheckBox*>("cycleCheckBox")->setChecked(true);
    QVERIFY(first->cyclePresentation());
    // A No is queued in case the second New asks a question before replacing the show.
    fixture.answers.messageAnswers = {platform::MBID_NO};

    QCOMPARE(window.commands().onNew(), 0);

    auto* second = static_cast<editor::SlideListPanel*>(
        static_cast<QWidget*>(window.commands().activePanel()));
    QVERIFY(!second->findChild<QCheckBox*>("cycleCheckBox")->isChecked());
    QVERIFY(!second->cyclePresentation());
    // The old panel is gone from the client area, so only one panel remains.
    QCOMPARE(window.clientArea()->findChildren<editor::SlideListPanel*>().size(), 1);
}

void MainWindowTest::aboutSoundPlaysWhileTheBoxIsOpen() {
    test::EditorFixture fixture;
    Presentation presentation;
    platform::RecordingMediaDevices devices(anySoundPlays());
    // Services are built with the sound-playing devices, while the fixture's dialogs and sessions
    // are kept.
    editor::EditorServices services{fixture.answers, fixture.sessions, devices};
    editor::MainWindow window(presentation, services);
    std::vector<std::string> whileOpen;
    // The single shot runs once the About box's modal loop is spinning. It records the calls made
    // while the box is open, then presses Continue to close it.
    QTimer::singleShot(0, [&] {
        whileOpen = requests(devices);
        auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(about != nullptr);
        about->findChild<QPushButton*>("continueButton")->click();
    });

    // trigger() returns only after the modal box closes.
    window.findChild<QAction*>("actionAbout")->trigger();

    // The sound is opened and playing while the box is open, and is closed only after Continue.
    QCOMPARE(whileOpen, (std::vector<std::string>{"openElement", "play"}));
    QCOMPARE(requests(devices), (std::vector<std::string>{"openElement", "play", "close"}));
    QVERIFY(devices.calls()[0].arguments.find("thanks.WAV") != std::string::npos);
}

void MainWindowTest::logoWaitsForTheStartUpSound() {
    platform::RecordingMediaDevices devices(anySoundPlays());
    // The callback may run off the main thread, so the counter is atomic.
    std::atomic<int> logosShown{0};
    {
        const editor::StartupSound sound(&devices, [&] { ++logosShown; });
        QTRY_COMPARE(logosShown.load(), 1);
        // The logo comes once the sound is cued; the sound then plays to its end unless the
        // editor ends first.
        QTRY_COMPARE(requests(devices).size(), std::size_t{4});
    }
    // Leaving the scope destroys StartupSound. By then the sound has been cued, played and closed,
    // in that order.
    QCOMPARE(requests(devices), (std::vector<std::string>{"openElement", "cue", "play", "close"}));
    QVERIFY(devices.calls()[0].arguments.find("beeoong.WAV") != std::string::npos);
}

// Without any playable sound, the logo callback still runs exactly once.
void MainWindowTest::logoComesAtOnceWithoutSound() {
    platform::RecordingMediaDevices devices{platform::MediaScript{}};
    std::atomic<int> logosShown{0};
    const editor::StartupSound sound(&devices, [&] { ++logosShown; });
    QTRY_COMPARE(logosShown.load(), 1);
}

void MainWindowTest::terminationSignalEndsWithoutQuestions_data() {
    QTest::addColumn<int>("signalNumber");
    // A defaults file that cannot be written (here a folder in its place) is said on standard
    // error: a box would wait for an answer while the session ends, and more signals pile on.
    QTest::addColumn<bool>("defaultsWritable");
    QTest::newRow("SIGTERM") << SIGTERM << true;
    QTest::newRow("SIGINT") << SIGINT << true;
    QTest::newRow("SIGTERM, defaults not writable") << SIGTERM << false;
}

// A desktop logging out or a `kill` ends the editor as Exit would, minus the question: the
// modified show is not saved, the default settings are written.
void MainWindowTest::terminationSignalEndsWithoutQuestions() {
    // The handler below runs endWithoutQuestions on the window for either signal.
    QFETCH(int, signalNumber);
    QFETCH(bool, defaultsWritable);
    test::EditorFixture fixture;
    if (!defaultsWritable) {
        // A folder named PRES.DEF makes the defaults file impossible to write.
        std::filesystem::create_directory(fixture.folder / "PRES.DEF");
    }
    Presentation presentation;
    editor::MainWindow window(presentation, fixture.services);
    const editor::TerminationSignals termination([&window] { window.endWithoutQuestions(); });
    QCOMPARE(window.commands().onNew(), 0);
    test::addDescribedSlide(presentation, "unsaved");
    fixture.answers.messages.clear(); // the first start's missing defaults file
    // The signal is raised only after exec has started the event loop.
    QTimer::singleShot(0, [signalNumber] { ::raise(signalNumber); });
    // If the signal never ends the editor, this exits with 1 after 20 seconds, so the comparison
    // below fails instead of hanging.
    QTimer::singleShot(20000, [] { QCoreApplication::exit(1); });

    QCOMPARE(QApplication::exec(), 0);

    // No box at all, not even for the unwritable defaults file.
    QVERIFY(fixture.answers.messages.empty());
    QCOMPARE(std::filesystem::is_regular_file(fixture.folder / "PRES.DEF"), defaultsWritable);
    // The folder holds exactly one entry, PRES.DEF as a file or a folder, so the unsaved show was
    // not written anywhere.
    QCOMPARE(std::distance(std::filesystem::directory_iterator(fixture.folder.path()),
                           std::filesystem::directory_iterator()),
             std::ptrdiff_t{1});
}

void MainWindowTest::defaultsWrittenAtExitOnlyWhenChanged_data() {
    QTest::addColumn<bool>("changeHere");
    QTest::newRow("unchanged: the other editor's file stays") << false;
    QTest::newRow("changed here: written") << true;
}

// Two editors on one folder: the one that changed nothing leaves the other's defaults alone.
void MainWindowTest::defaultsWrittenAtExitOnlyWhenChanged() {
    QFETCH(bool, changeHere);
    test::EditorFixture fixture;
    // CRLF-ended lines as the defaults file is stored. The first line is empty here so the other
    // editor's change to it can be told apart.
    const std::string atStart = "\r\n\r\n0 \r\n\r\n0 0 0 0 0 0 0 0\r\n0 0 0 0 0 0 0\r\n\r\n"
                                "0 0 0 0 0 0\r\n0 0 0 0 0 0 0 0\r\n0 0 0 0 0\r\n";
    std::ofstream(fixture.folder / "PRES.DEF", std::ios::binary) << atStart;
    Presentation presentation;
    {
        editor::MainWindow window(presentation, fixture.services);
        // Dropping the first "\r\n" and putting "/pictures/" in front rewrites only the first
        // line, as another editor would after this window had read the file.
        const std::string byTheOther = "/pictures/\r\n" + atStart.substr(2);
        std::ofstream(fixture.folder / "PRES.DEF", std::ios::binary) << byTheOther;
        if (changeHere) {
            presentation.soundDir = "/sounds/";
        }
        // Closing the window is the exit path that writes the defaults when they changed.
        window.close();
        std::ifstream in(fixture.folder / "PRES.DEF", std::ios::binary);
        const std::string after{std::istreambuf_iterator<char>(in), {}};
        // When changed, the file holds this editor's values: its own empty first line, /sounds/ on
        // the second, and the rest as read at start. The other editor's /pictures/ is replaced.
        // When unchanged, the other's file stays byte for byte.
        QCOMPARE(after, changeHere ? "\r\n/sounds/\r\n" + atStart.substr(4) : byTheOther);
    }
    QVERIFY(fixture.answers.messages.empty());
}

void MainWindowTest::shortcutsAreShownAndAct() {
    test::EditorFixture fixture;
    Presentation presentation;
    editor::MainWindow window(presentation, fixture.services);
    QStringList menu;
    // Every action with a shortcut is listed as its text and key sequence. Sorting makes the
    // comparison independent of creation order.
    for (QAction* action : window.findChildren<QAction*>()) {
        if (!action->shortcut().isEmpty()) {
            menu << action->text() + " " + action->shortcut().toString();
        }
    }
    menu.sort();
    QCOMPARE(menu, (QStringList{"&New... Ctrl+N", "&Open... Ctrl+O", "&Redo Ctrl+Shift+Z",
                                "&Save... Ctrl+S", "&Timeline... Ctrl+T", "&Undo Ctrl+Z",
                                "Add &Pictures... Ctrl+Shift+A",
                                "E&xit... Ctrl+Q", "Save &As... Ctrl+Shift+S"}));

    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(window.commands().activePanel() != nullptr);
    for (const char* name : {"one", "two", "three"}) {
        test::addDescribedSlide(presentation, name);
    }
    // The slides were added straight to the show, so the list is refilled before a row is
    // selected.
    editor::FillSlideList(presentation, presentation.panelWindow);
    auto* panel = static_cast<QWidget*>(window.commands().activePanel());
    // Row 1 is the second slide, whose order was set to 2 by addDescribedSlide.
    panel->findChild<QListWidget*>("slideList")->setCurrentRow(1);

    // F5 starts a session with 0 as its second argument. Shift+F5 starts from the selected slide
    // and passes 2.
    QTest::keyClick(&window, Qt::Key_F5);
    QTest::keyClick(&window, Qt::Key_F5, Qt::ShiftModifier);
    QCOMPARE(fixture.sessions.started.size(), std::size_t{2});
    QCOMPARE(fixture.sessions.started[0].arguments.at(1), std::string("0"));
    QCOMPARE(fixture.sessions.started[1].arguments.at(1), std::string("2"));

    fixture.answers.messages.clear();
    fixture.answers.messageAnswers = {platform::MBID_NO};
    // Delete asks a "Be Careful" question. The queued No keeps the slide.
    QTest::keyClick(&window, Qt::Key_Delete);
    QCOMPARE(fixture.messageTitles(), QString("Be Careful"));

    // Insert opens the settings frame with a new slide already added, making four. Cancel removes
    // that slide again.
    QTest::keyClick(&window, Qt::Key_Insert);
    auto* settings = static_cast<QWidget*>(presentation.settingsFrame);
    QVERIFY(settings != nullptr);
    QCOMPARE(presentation.slideCount, 4);
    QTest::mouseClick(settings->findChild<QPushButton*>("cancelButton"), Qt::LeftButton);
    QCOMPARE(presentation.slideCount, 3);
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
