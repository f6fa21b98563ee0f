// SPDX-License-Identifier: GPL-3.0-or-later
// The settings window as a whole: opening over its owners, the notebook, OK with the move of a
// slide, Cancel, and the defaults template.

#include "CurrentDirectoryGuard.h"
#include "ScriptedDialogs.h"
#include "SettingsFixture.h"
#include "TemporaryDirectory.h"

#include "NotebookTabBar.h"
#include "SettingsNotebook.h"
#include "SlideListPanel.h"

#include "marquelle/document/DefaultsFile.h"
#include "marquelle/document/PresentationFile.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

using namespace marquelle;
using namespace marquelle::settings_test;
using editor::ImagePage;
using editor::SoundPage;

namespace {

// Walks the singly linked list from firstSlide through next and collects each description in play
// order, so a test can see where a moved slide ended up.
std::vector<std::string> descriptions(Presentation& presentation) {
    std::vector<std::string> texts;
    for (Slide* slide = presentation.firstSlide.get(); slide != nullptr;
         slide = slide->next.get()) {
        texts.push_back(slide->description.str());
    }
    return texts;
}

// Makes the same walk as descriptions() but collects each slide's order field; after any OK these
// should read 1, 2, 3 and so on with no gaps.
std::vector<int> orders(Presentation& presentation) {
    std::vector<int> numbers;
    for (Slide* slide = presentation.firstSlide.get(); slide != nullptr;
         slide = slide->next.get()) {
        numbers.push_back(slide->order);
    }
    return numbers;
}

// Reads the panel's visible rows from the child list named "slideList". The panel is assumed to
// contain that list, because the result of findChild is used without a check.
QStringList entries(QWidget& panel) {
    auto* list = panel.findChild<QListWidget*>(QStringLiteral("slideList"));
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        texts << list->item(row)->text();
    }
    return texts;
}

} // namespace

// Each test gets a fresh presentation whose frameWindow and panelWindow point to two plain
// widgets. The tests can then check that the settings window disables its owners and enables them
// again.
class SettingsWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Presentation> mPresentation;
    std::unique_ptr<QWidget> mFrame;
    std::unique_ptr<QWidget> mPanel;
    std::unique_ptr<SettingsServices> mServices;

    Presentation& presentation() { return *mPresentation; }
    editor::EditorServices& services() { return mServices->services; }

  private slots:
    // Runs before every test function, so no state carries over from one test to the next.
    void init() {
        mPresentation = std::make_unique<Presentation>();
        mFrame = std::make_unique<QWidget>();
        mPanel = std::make_unique<QWidget>();
        presentation().frameWindow = mFrame.get();
        presentation().panelWindow = mPanel.get();
        mServices = std::make_unique<SettingsServices>();
    }

    // Deletes any settings window a test left open before the services and presentation it uses
    // are reset. After OK or Cancel, settingsFrame is null and the delete does nothing.
    void cleanup() {
        delete static_cast<QWidget*>(presentation().settingsFrame);
        mServices.reset();
        mPresentation.reset();
        mPanel.reset();
        mFrame.reset();
    }

    // Opens the settings window on slide 1 and checks its title, the missing close button, its
    // disabled owners and pageBeingCreated back at 0. It then checks each tab's text, its major or
    // minor style and its pageWindows entry.
    void windowAndNotebook() {
        addSlides(presentation(), 1);
        editor::SettingsWindow* window = openSettings(presentation(), services(), 1);
        QVERIFY(window != nullptr);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Presentation Settings"));
        QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!mFrame->isEnabled());
        QVERIFY(!mPanel->isEnabled());
        QCOMPARE(presentation().pageBeingCreated, 0);

        editor::SettingsNotebook* notebook = window->notebook();
        QCOMPARE(static_cast<QWidget*>(presentation().notebookWindow), notebook);
        const QStringList tabs{"Image", "Next Image", "Sound", "Sound Entry", "Sound Exit"};
        const bool major[] = {true, false, true, false, false};
        QCOMPARE(notebook->count(), 5);
        for (int index = 0; index < 5; ++index) {
            QCOMPARE(notebook->tabText(index), tabs[index]);
            QCOMPARE(notebook->notebookTabBar()->isMajor(index), major[index]);
            QCOMPARE(static_cast<QWidget*>(presentation().pageWindows[std::size_t(index)]),
                     notebook->widget(index));
        }
        // Tabs are sized from the font: 5 + 6 and 11 + 6 characters wide, two lines high.
        QCOMPARE(editor::InsertSettingsPages(presentation(), 8, 16), 1);
        // A second insert still leaves five pages, so calling it again adds no duplicate tabs.
        QCOMPARE(notebook->count(), 5);
        // With a character width of 8 and a line height of 16: (5 + 6) × 8 = 88, (11 + 6) × 8 =
        // 136 and 2 × 16 = 32.
        QCOMPARE(notebook->notebookTabBar()->majorTabSize(), QSize(88, 32));
        QCOMPARE(notebook->notebookTabBar()->minorTabSize(), QSize(136, 32));
        // Tab 1, "Next Image", is a minor tab, so its rectangle takes the minor size.
        QCOMPARE(notebook->notebookTabBar()->tabRect(1).size(), QSize(136, 32));

        // The window cannot be closed but by OK or Cancel.
        window->close();
        QVERIFY(window->isVisible());
        // Only Cancel (or OK) clears settingsFrame and enables the frame and panel again.
        press<ImagePage>(presentation(), ImagePage::Id::Cancel);
        QVERIFY(presentation().settingsFrame == nullptr);
        QVERIFY(mFrame->isEnabled());
        QVERIFY(mPanel->isEnabled());
    }

    // According to this table, 1024 and 1280 get the larger window, while 640, 800 and 1600 all
    // get the smaller one. In both sizes the notebook is 10 pixels narrower than the frame.
    void sizesByDesktopWidth() {
        struct Case {
            int desktopWidth;
            QSize frame;
            QSize notebook;
        };
        const Case cases[] = {
            {640, {495, 478}, {485, 450}},  {800, {495, 478}, {485, 450}},
            {1024, {653, 584}, {643, 552}}, {1280, {653, 584}, {643, 552}},
            {1600, {495, 478}, {485, 450}},
        };
        for (const Case& c : cases) {
            const editor::SettingsWindowSizes sizes = editor::settingsWindowSizes(c.desktopWidth);
            QCOMPARE(sizes.frame, c.frame);
            QCOMPARE(sizes.notebook, c.notebook);
        }
    }

    // from is the slide the window opens on, steps is how many spin steps move its Order value,
    // and expected is the resulting description order.
    void okMovesTheSlideAndRenumbers_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("steps");
        QTest::addColumn<QStringList>("expected");
        // Slide 4 spun down by two takes place 2, and slides 2 and 3 shift one place back.
        QTest::newRow("4 to 2") << 4 << -2
                                << QStringList{"Slide 1", "Slide 4", "Slide 2", "Slide 3",
                                               "Slide 5"};
        QTest::newRow("1 to 5") << 1 << 4
                                << QStringList{"Slide 2", "Slide 3", "Slide 4", "Slide 5",
                                               "Slide 1"};
        QTest::newRow("5 to 1") << 5 << -4
                                << QStringList{"Slide 5", "Slide 1", "Slide 2", "Slide 3",
                                               "Slide 4"};
        // Spinning up and back down changes the control twice but ends on the starting value, so
        // the order must stay as it was.
        QTest::newRow("spun back to 3")
            << 3 << 0 << QStringList{"Slide 1", "Slide 2", "Slide 3", "Slide 4", "Slide 5"};
    }

    // After OK the slide sits at its new place in the linked list, every order number is rewritten
    // to 1 to 5, and the count stays at 5.
    void okMovesTheSlideAndRenumbers() {
        QFETCH(int, from);
        QFETCH(int, steps);
        QFETCH(QStringList, expected);
        addSlides(presentation(), 5);
        openSettings(presentation(), services(), from);
        QWidget* order = control<ImagePage>(presentation(), ImagePage::Id::Order);
        // With zero steps the control is still touched, so this path tests an edit that ends on
        // the old value.
        if (steps == 0) {
            spin(order, 1);
            spin(order, -1);
        } else {
            spin(order, steps);
        }
        press<ImagePage>(presentation(), ImagePage::Id::Ok);
        std::vector<std::string> wanted;
        for (const QString& text : expected) {
            wanted.push_back(text.toStdString());
        }
        QCOMPARE(descriptions(presentation()), wanted);
        QCOMPARE(orders(presentation()), (std::vector<int>{1, 2, 3, 4, 5}));
        QCOMPARE(presentation().slideCount, 5);
    }

    // The first focus lands on the Order control or on a child of it, such as a spin box's line
    // edit, and Return there acts as OK. The window closes and the presentation is marked
    // modified.
    void opensOnTheFirstFieldAndEnterPressesOk() {
        addSlides(presentation(), 2);
        editor::SettingsWindow* window = openSettings(presentation(), services(), 2);
        QWidget* focused = window->focusWidget();
        QVERIFY(focused != nullptr);
        QWidget* order = control<ImagePage>(presentation(), ImagePage::Id::Order);
        QVERIFY2(focused == order || order->isAncestorOf(focused),
                 qPrintable(focused->objectName()));
        QTest::keyClick(focused, Qt::Key_Return);
        QVERIFY(settingsWindow(presentation()) == nullptr);
        QCOMPARE(presentation().modified, 1);
    }

    // View and OK without a change: a value the controls show within their range, in a field
    // the slide's settings leave unused, stays as the record held it.
    void viewThenOkKeepsTheRecord_data() {
        // caseNumber picks the branch of the switch in viewThenOkKeepsTheRecord, and unchanged
        // tells whether the saved text must match the text from before.
        QTest::addColumn<int>("caseNumber");
        QTest::addColumn<bool>("unchanged");
        QTest::newRow("CD track 0 on a wave slide") << 0 << true;
        QTest::newRow("a fade-in of 99 minutes, no fade-in") << 1 << true;
        QTest::newRow("a wait of 75 s on a slide that waits for a key") << 2 << true;
        QTest::newRow("CD track 0 on a disc slide: shown as 1, kept as 1") << 3 << false;
    }

    // Starts from a slide with a wave sound at volume 50, sets one out-of-use field, and compares
    // the whole presentation's text before opening the window and after OK.
    void viewThenOkKeepsTheRecord() {
        QFETCH(int, caseNumber);
        QFETCH(bool, unchanged);
        addSlides(presentation(), 1);
        Slide& slide = *slideAt(presentation(), 1);
        slide.useSound = 1;
        slide.soundType = 1;
        slide.soundFile = "tune.wav";
        slide.volume = 50;
        switch (caseNumber) {
        case 0:
            slide.cdTrack = 0;
            break;
        case 1:
            slide.fadeIn = 0;
            slide.fadeInMin = 99;
            break;
        case 2:
            slide.advanceMethod = 1;
            slide.advanceSec = 75;
            break;
        // Case 3 is a disc slide with track 0; the window shows 1, and OK writes that 1 back, so
        // the text changes.
        default:
            slide.soundType = 0;
            slide.cdTrack = 0;
        }
        // The serialized text is the reference, so a change to any field at all is caught.
        const std::string before = presentationText(presentation());
        openSettings(presentation(), services(), 1);
        press<ImagePage>(presentation(), ImagePage::Id::Ok);
        QCOMPARE(presentationText(presentation()) == before, unchanged);
    }

    // OK marks the presentation modified even with no edit, and it clears newSlidePending without
    // removing the slide.
    void okWithNothingChangedStillMarksModified() {
        addSlides(presentation(), 2);
        presentation().newSlidePending = 1;
        openSettings(presentation(), services(), 2);
        press<ImagePage>(presentation(), ImagePage::Id::Ok);
        QCOMPARE(presentation().modified, 1);
        QCOMPARE(presentation().newSlidePending, 0);
        QCOMPARE(presentation().slideCount, 2);
        QCOMPARE(slideAt(presentation(), 2)->description, std::string_view("Slide 2"));
    }

    // Edits act on a working copy only; after Cancel, both the checkbox and the typed description
    // are gone and modified stays 0.
    void cancelDropsTheWorkingCopy() {
        addSlides(presentation(), 2);
        openSettings(presentation(), services(), 2);
        click(control<ImagePage>(presentation(), ImagePage::Id::FitToScreen));
        typeInto(control<ImagePage>(presentation(), ImagePage::Id::Description),
                 QStringLiteral("changed"));
        press<ImagePage>(presentation(), ImagePage::Id::Cancel);
        QCOMPARE(slideAt(presentation(), 2)->fitToScreen, 0);
        QCOMPARE(slideAt(presentation(), 2)->description, std::string_view("Slide 2"));
        QCOMPARE(presentation().modified, 0);
    }

    // The panel's Add creates a slide, opens the settings window on it and disables the panel. OK
    // keeps the slide, while Cancel removes it again and shows no message.
    void addThenOkOrCancelOnThePanel() {
        addSlides(presentation(), 2);
        editor::SlideListPanel panel(presentation(), services(), mFrame.get());
        auto* add = panel.findChild<QPushButton*>(QStringLiteral("addButton"));

        // OK keeps the new slide and lists it with the description typed.
        click(add);
        QVERIFY(!panel.isEnabled());
        QCOMPARE(presentation().slideCount, 3);
        typeInto(control<ImagePage>(presentation(), ImagePage::Id::Description),
                 QStringLiteral("Finale"));
        press<ImagePage>(presentation(), ImagePage::Id::Ok);
        QVERIFY(panel.isEnabled());
        // Each row reads as the slide number, two spaces and the description.
        QCOMPARE(entries(panel), (QStringList{"1  Slide 1", "2  Slide 2", "3  Finale"}));
        QCOMPARE(presentation().newSlidePending, 0);

        // Cancel takes the new slide away again, without a question.
        click(add);
        QCOMPARE(presentation().slideCount, 4);
        press<ImagePage>(presentation(), ImagePage::Id::Cancel);
        QCOMPARE(presentation().slideCount, 3);
        QCOMPARE(descriptions(presentation()),
                 (std::vector<std::string>{"Slide 1", "Slide 2", "Finale"}));
        QCOMPARE(entries(panel), (QStringList{"1  Slide 1", "2  Slide 2", "3  Finale"}));
        QVERIFY(mServices->dialogs.messages.empty());
        QCOMPARE(presentation().newSlidePending, 0);
        // After the pending slide is removed, no slide is current.
        QCOMPARE(presentation().currentSlide, 0);
        QVERIFY(panel.isEnabled());
        QVERIFY(mFrame->isEnabled());
    }

    // The two queued answers go to the two Find clicks in order. Their folders are stored at once,
    // so they survive Cancel, while the file names stay out of the slide.
    void findButtonsStoreTheFolderAtOnce() {
        addSlides(presentation(), 1);
        openSettings(presentation(), services(), 1);
        mServices->dialogs.fileAnswers = {"/shows/pics/sunset.bmp", "/shows/sounds/surf.wav"};
        click(control<ImagePage>(presentation(), ImagePage::Id::Find));
        click(control<SoundPage>(presentation(), SoundPage::Id::WaveOrMidi));
        click(control<SoundPage>(presentation(), SoundPage::Id::Find));
        QCOMPARE(
            qobject_cast<QLineEdit*>(control<ImagePage>(presentation(), ImagePage::Id::ImageFile))
                ->text(),
            QStringLiteral("/shows/pics/sunset.bmp"));
        QCOMPARE(
            qobject_cast<QLineEdit*>(control<SoundPage>(presentation(), SoundPage::Id::SoundFile))
                ->text(),
            QStringLiteral("/shows/sounds/surf.wav"));
        press<ImagePage>(presentation(), ImagePage::Id::Cancel);
        // Only the folder part is kept, with its trailing slash: "/shows/pics/sunset.bmp" gives
        // "/shows/pics/".
        QCOMPARE(presentation().imageDir, std::string_view("/shows/pics/"));
        QCOMPARE(presentation().soundDir, std::string_view("/shows/sounds/"));
        QVERIFY(slideAt(presentation(), 1)->imageFile.empty());
        QVERIFY(slideAt(presentation(), 1)->soundFile.empty());
    }

    void typingStopsAtTheBytesTheRecordHolds() {
        addSlides(presentation(), 1);
        openSettings(presentation(), services(), 1);
        // 80 characters of two bytes each: the 80-byte field takes the first 40, and what it
        // shows is what is kept.
        const QString accented(80, QChar(0x00E9));
        QWidget* description = control<ImagePage>(presentation(), ImagePage::Id::Description);
        // Selects the existing "Slide 1" so that the typed characters replace it.
        QTest::keyClick(description, Qt::Key_A, Qt::ControlModifier);
        for (const QChar character : accented) {
            // The event's text carries the character; Qt::Key_Eacute only labels the key.
            QTest::sendKeyEvent(QTest::Click, description, Qt::Key_Eacute, QString(character),
                                Qt::NoModifier);
        }
        QCOMPARE(qobject_cast<QLineEdit*>(description)->text(), accented.left(40));
        press<ImagePage>(presentation(), ImagePage::Id::Ok);
        // The record holds UTF-8 bytes, so the 40 kept characters fill the 80 bytes exactly.
        QCOMPARE(QString::fromUtf8(slideAt(presentation(), 1)->description.c_str()),
                 accented.left(40));
    }

    // Slide number 0 opens the defaults template. Order shows 0, the four slide-only controls are
    // reported in no wrong state against false, and OK writes the template into PRES.DEF.
    void defaultsMode() {
        const testing::TemporaryDirectory folder;
        // Makes the temporary folder current, so that PRES.DEF is written there and the guard
        // restores the old folder afterwards.
        const testing::CurrentDirectoryGuard current(folder.path());
        addSlides(presentation(), 2);
        presentation().panelWindow = nullptr; // no presentation needs to be open
        presentation().defaults.volume = 30;
        openSettings(presentation(), services(), 0);
        auto* order =
            qobject_cast<QSpinBox*>(control<ImagePage>(presentation(), ImagePage::Id::Order));
        QCOMPARE(order->value(), 0);
        QCOMPARE(wrongStates<ImagePage>(presentation(),
                                        {ImagePage::Id::Order, ImagePage::Id::ImageFile,
                                         ImagePage::Id::Find, ImagePage::Id::Description},
                                        false),
                 QString());
        // The sound page's "Find" is there but picks nothing for the template.
        click(control<SoundPage>(presentation(), SoundPage::Id::WaveOrMidi));
        click(control<SoundPage>(presentation(), SoundPage::Id::Find));
        // No file dialog was opened, so the click picked nothing.
        QVERIFY(mServices->dialogs.fileDialogs.empty());
        typeInto(control<SoundPage>(presentation(), SoundPage::Id::SoundFile),
                 QStringLiteral("start.wav"));
        press<ImagePage>(presentation(), ImagePage::Id::Ok);

        QCOMPARE(presentation().defaults.soundFile, std::string_view("start.wav"));
        QCOMPARE(presentation().defaults.order, 0);
        // With no presentation open there is none to save.
        QCOMPARE(presentation().modified, 0);
        QCOMPARE(descriptions(presentation()), (std::vector<std::string>{"Slide 1", "Slide 2"}));
        // Reads the file back and parses it into a separate presentation, which shows that OK
        // wrote the whole template to disk.
        std::ifstream written(folder / "PRES.DEF", std::ios::binary);
        QVERIFY(written.is_open());
        std::ostringstream text;
        text << written.rdbuf();
        Presentation readBack;
        readDefaultsText(text.str(), readBack);
        QVERIFY(sameSettings(readBack.defaults, presentation().defaults));

        // With a panel present again, the same OK in defaults mode does mark the presentation
        // modified.
        presentation().panelWindow = mPanel.get();
        openSettings(presentation(), services(), 0);
        press<ImagePage>(presentation(), ImagePage::Id::Ok);
        QCOMPARE(presentation().modified, 1);
    }
};

// Creates the application and runs each private slot, with init before it and cleanup after it.
QTEST_MAIN(SettingsWindowTest)
#include "SettingsWindowTest.moc"
