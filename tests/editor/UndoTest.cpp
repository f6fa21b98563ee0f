// SPDX-License-Identifier: GPL-3.0-or-later
// Changes to the show through the main window's keys, and their undoing: each change is one
// step, and the saved file after Undo is the file from before the change, byte for byte.
#include "AddPictures.h"
#include "EditorFixture.h"
#include "MainWindow.h"
#include "SlideListPanel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QtTest>

#include <algorithm>
#include <fstream>
#include <functional>

using namespace marquelle;

namespace {

// Reads the whole file in binary, so comparisons are byte for byte with no newline translation.
std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every row's text in order, rows reading as number, two spaces and description.
QStringList shownEntries(QListWidget& list) {
    QStringList shown;
    for (int row = 0; row < list.count(); ++row) {
        shown << list.item(row)->text();
    }
    return shown;
}

// A drop on the list as a file manager or the list's own drag makes it.
void dropOnList(QListWidget& list, QMimeData* data, const QPoint& position) {
    // Enter, move and drop go to the viewport in the order a real drag sends them, so the list's
    // checks on enter and move run before the drop. The events only borrow the data, so it is
    // deleted here afterwards.
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(position, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    QDragMoveEvent move(position, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
    QDropEvent drop(QPointF(position), actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
    QVERIFY(drop.isAccepted());
    delete data;
}

struct EditorOnShow {
    test::EditorFixture fixture;
    Presentation presentation;
    std::unique_ptr<editor::MainWindow> window;
    std::filesystem::path file;

    // A separate Presentation writes the three-slide file. The window then opens that file as a
    // user would, so presentation starts unmodified and matches the file.
    EditorOnShow() {
        Presentation onDisk;
        for (const char* name : {"one", "two", "three"}) {
            test::addDescribedSlide(onDisk, name);
        }
        file = fixture.folder / "show.PRS";
        onDisk.fileName = file.string();
        writePresentation(onDisk, fixture.answers);
        window = std::make_unique<editor::MainWindow>(presentation, fixture.services);
        window->commands().openFile(file.string());
        window->show();
    }

    // The panel is looked up anew from the main window's commands on each call.
    QWidget& panel() { return *static_cast<QWidget*>(window->commands().activePanel()); }
    QListWidget& list() { return *panel().findChild<QListWidget*>("slideList"); }
    // Keys go to the main window, so its shortcuts handle them; Ctrl is the default modifier.
    void keys(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(window.get(), key, modifiers);
    }
    // The settings window over the panel: a change, then OK.
    void settingsOk(const std::function<void(QWidget&)>& change) {
        // Fails through QVERIFY, returning only from this helper, if no settings window is open.
        auto* settings = static_cast<QWidget*>(presentation.settingsFrame);
        QVERIFY(settings != nullptr);
        change(*settings);
        QTest::mouseClick(settings->findChildren<QPushButton*>("okButton").constFirst(),
                          Qt::LeftButton);
    }
};

} // namespace

class UndoTest : public QObject {
    Q_OBJECT

  private slots:
    void undoAndRedoRoundTrip_data();
    void undoAndRedoRoundTrip();
    void undoToTheSavedStateIsUnmodified();
    void cycleIsAStepToo();
    void picturesSortAsAPersonSortsNames_data();
    void picturesSortAsAPersonSortsNames();
    void addPicturesInsertsAfterTheHighlightedSlideInOneStep();
    void droppedPicturesGoWhereDropped();
    void aDraggedSlideMovesAndRenumbers();
    void severalDraggedSlidesMoveTogether_data();
    void severalDraggedSlidesMoveTogether();
    void aDroppedShowOpensAsOpenOpensIt();
    void openRecentKeepsTheLastEightShows();
};

// Each row makes one kind of change to row 2, "three", through the editor's keys or its settings
// window.
void UndoTest::undoAndRedoRoundTrip_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("remove") << "remove";
    QTest::newRow("move by the Order field") << "move";
    QTest::newRow("a slide's settings") << "describe";
    QTest::newRow("add") << "add";
}

// After the change and a save the file must differ. Ctrl+Z then restores the show, but modified
// stays 1 because the file on disk now holds the change; saving writes the original bytes back.
// Ctrl+Y and Ctrl+Shift+Z both redo the change.
void UndoTest::undoAndRedoRoundTrip() {
    QFETCH(QString, change);
    EditorOnShow editor;
    QVERIFY(QTest::qWaitForWindowActive(editor.window.get()));
    const std::string before = bytesOf(editor.file);
    editor.list().setCurrentRow(2);
    if (change == "remove") {
        editor.fixture.answers.messageAnswers = {platform::MBID_YES};
        // Delete with no modifier removes the current slide; Yes is queued for the question.
        editor.keys(Qt::Key_Delete, Qt::NoModifier);
    } else if (change == "move") {
        editor.panel().findChild<QPushButton*>("viewButton")->click();
        editor.settingsOk(
            [](QWidget& settings) { settings.findChild<QSpinBox*>("orderSpin")->setValue(1); });
    } else if (change == "describe") {
        editor.panel().findChild<QPushButton*>("viewButton")->click();
        editor.settingsOk([](QWidget& settings) {
            settings.findChild<QLineEdit*>("descriptionEdit")->setText("Finale");
        });
    } else {
        // Insert adds a slide, and OK keeps it.
        editor.keys(Qt::Key_Insert, Qt::NoModifier);
        editor.settingsOk([](QWidget&) {});
    }
    QCOMPARE(editor.presentation.modified, 1);
    editor.keys(Qt::Key_S);
    const std::string after = bytesOf(editor.file);
    QVERIFY(after != before);

    editor.keys(Qt::Key_Z);
    QCOMPARE(editor.presentation.modified, 1);
    editor.keys(Qt::Key_S);
    QCOMPARE(bytesOf(editor.file), before);

    editor.keys(Qt::Key_Y);
    editor.keys(Qt::Key_S);
    QCOMPARE(bytesOf(editor.file), after);
    editor.keys(Qt::Key_Z);
    editor.keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    editor.keys(Qt::Key_S);
    QCOMPARE(bytesOf(editor.file), after);
    // After redo and save, the list's rows still match the show's slide count.
    QCOMPARE(editor.list().count(), editor.presentation.slideCount);
}

// Undoing the only change since the show was opened returns to the state on disk, so modified goes
// back to 0.
void UndoTest::undoToTheSavedStateIsUnmodified() {
    EditorOnShow editor;
    QVERIFY(QTest::qWaitForWindowActive(editor.window.get()));
    editor.list().setCurrentRow(0);
    editor.fixture.answers.messageAnswers = {platform::MBID_YES};
    editor.keys(Qt::Key_Delete, Qt::NoModifier);
    QCOMPARE(editor.presentation.slideCount, 2);
    QCOMPARE(editor.presentation.modified, 1);

    editor.keys(Qt::Key_Z);

    QCOMPARE(editor.presentation.slideCount, 3);
    QCOMPARE(editor.presentation.modified, 0);
    QCOMPARE(editor.list().item(0)->text(), QString("1  one"));
}

// Toggling the cycle box is one undo step: Ctrl+Z unchecks it and the panel reports cycling off,
// and Ctrl+Y checks it again.
void UndoTest::cycleIsAStepToo() {
    EditorOnShow editor;
    QVERIFY(QTest::qWaitForWindowActive(editor.window.get()));
    auto* cycle = editor.panel().findChild<QCheckBox*>("cycleCheckBox");
    cycle->click();
    QVERIFY(cycle->isChecked());

    editor.keys(Qt::Key_Z);
    QVERIFY(!cycle->isChecked());
    QVERIFY(!static_cast<editor::SlideListPanel&>(editor.panel()).cyclePresentation());
    editor.keys(Qt::Key_Y);
    QVERIFY(cycle->isChecked());
}

// namedBefore must read digit runs as numbers, so "p2" precedes "p10" and "010" falls between 9
// and "0011". Case is ignored. The last row expects "dawn 2.bmp" before "dawn.bmp".
void UndoTest::picturesSortAsAPersonSortsNames_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("numbers as numbers")
        << QStringList{"p10.jpg", "p2.jpg", "p1.jpg"} << QStringList{"p1.jpg", "p2.jpg", "p10.jpg"};
    QTest::newRow("case aside") << QStringList{"b.png", "A.png", "a2.png"}
                                << QStringList{"A.png", "a2.png", "b.png"};
    QTest::newRow("leading zeros") << QStringList{"img 010.bmp", "img 9.bmp", "img 0011.bmp"}
                                   << QStringList{"img 9.bmp", "img 010.bmp", "img 0011.bmp"};
    QTest::newRow("shorter first")
        << QStringList{"dawn 2.bmp", "dawn.bmp"} << QStringList{"dawn 2.bmp", "dawn.bmp"};
}

void UndoTest::picturesSortAsAPersonSortsNames() {
    QFETCH(QStringList, names);
    std::vector<std::string> files;
    for (const QString& name : names) {
        files.push_back(name.toStdString());
    }
    // std::sort uses namedBefore as its strict less-than.
    std::sort(files.begin(), files.end(), editor::namedBefore);
    QStringList sorted;
    for (const std::string& file : files) {
        sorted << QString::fromStdString(file);
    }
    QTEST(sorted, "sorted");
}

void UndoTest::addPicturesInsertsAfterTheHighlightedSlideInOneStep() {
    EditorOnShow editor;
    QVERIFY(QTest::qWaitForWindowActive(editor.window.get()));
    const std::string before = bytesOf(editor.file);
    // fitToScreen is set in the defaults before the pictures are added, so the new slides must
    // copy it.
    editor.presentation.defaults.fitToScreen = 1;
    editor.list().setCurrentRow(0);
    // A multiple-choice dialog answers with several paths in one string, separated by newlines.
    editor.fixture.answers.fileAnswers.push_back(editor.fixture.inFolder("@/p10.bmp") + "\n" +
                                                 editor.fixture.inFolder("@/p2.bmp") + "\n" +
                                                 editor.fixture.inFolder("@/P1.jpg"));

    editor.keys(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);

    QCOMPARE(editor.fixture.answers.fileDialogs.size(), std::size_t{1});
    QVERIFY(editor.fixture.answers.fileDialogs[0].multiple);
    QStringList shown;
    for (int row = 0; row < editor.list().count(); ++row) {
        shown << editor.list().item(row)->text();
    }
    // The three pictures go in after the highlighted slide 1, sorted as names and described by
    // file stem. The current row ends on the last one inserted, row 3.
    QCOMPARE(shown, (QStringList{"1  one", "2  P1", "3  p2", "4  p10", "5  two", "6  three"}));
    QCOMPARE(editor.list().currentRow(), 3);
    const Slide* second = slideAt(editor.presentation, 2);
    QCOMPARE(second->imageFile.str(), editor.fixture.inFolder("@/P1.jpg"));
    QCOMPARE(second->fitToScreen, 1);
    QCOMPARE(editor.presentation.modified, 1);

    // A single Ctrl+Z removes all three and leaves the show unmodified, so the saved file matches
    // the original byte for byte.
    editor.keys(Qt::Key_Z);
    QCOMPARE(editor.presentation.slideCount, 3);
    QCOMPARE(editor.presentation.modified, 0);
    editor.keys(Qt::Key_S);
    QCOMPARE(bytesOf(editor.file), before);
}

void UndoTest::droppedPicturesGoWhereDropped() {
    EditorOnShow editor;
    auto* data = new QMimeData;
    data->setUrls(
        {QUrl::fromLocalFile(QString::fromStdString(editor.fixture.inFolder("@/b10.png"))),
         QUrl::fromLocalFile(QString::fromStdString(editor.fixture.inFolder("@/b9.png")))});
    // On the lower half of the first entry: after the first slide.
    const QRect first = editor.list().visualItemRect(editor.list().item(0));

    // Two pixels below the centre of row 0 lies in its lower half, so the pictures go after slide
    // 1, sorted b9 then b10.
    dropOnList(editor.list(), data, first.center() + QPoint(0, 2));

    QCOMPARE(shownEntries(editor.list()),
             (QStringList{"1  one", "2  b9", "3  b10", "4  two", "5  three"}));
    QCOMPARE(editor.presentation.modified, 1);
    // The window is made active again so its Ctrl+Z shortcut responds.
    editor.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.window.get()));
    editor.keys(Qt::Key_Z);
    QCOMPARE(shownEntries(editor.list()), (QStringList{"1  one", "2  two", "3  three"}));
}

void UndoTest::aDraggedSlideMovesAndRenumbers() {
    EditorOnShow editor;
    QListWidget& list = editor.list();
    // The same mime data the list's own drag of row 0 would carry.
    QMimeData* data = list.model()->mimeData({list.model()->index(0, 0)});
    const QRect last = list.visualItemRect(list.item(2));

    // Dropping on the lower half of the last row moves "one" to the end, the current row follows
    // it to 2 and its order becomes 3.
    dropOnList(list, data, last.center() + QPoint(0, 2));

    QCOMPARE(shownEntries(list), (QStringList{"1  two", "2  three", "3  one"}));
    QCOMPARE(list.currentRow(), 2);
    QCOMPARE(slideAt(editor.presentation, 3)->order, 3);
    editor.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.window.get()));
    editor.keys(Qt::Key_Z);
    QCOMPARE(shownEntries(list), (QStringList{"1  one", "2  two", "3  three"}));
}

// The columns are two selected rows, the row dropped on, and which half of it. The selected slides
// keep their own order and land together before or after that row. Dropping on a row that is
// itself selected leaves the list as it was.
void UndoTest::severalDraggedSlidesMoveTogether_data() {
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("secondRow");
    QTest::addColumn<int>("dropRow");
    QTest::addColumn<bool>("lowerHalf");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("two apart, to the top")
        << 0 << 2 << 0 << false << QStringList{"1  one", "2  three", "3  two"};
    QTest::newRow("the first two, to the end")
        << 0 << 1 << 2 << true << QStringList{"1  three", "2  one", "3  two"};
    QTest::newRow("the last two, before the first")
        << 1 << 2 << 0 << false << QStringList{"1  two", "2  three", "3  one"};
    QTest::newRow("dropped among themselves")
        << 0 << 1 << 1 << false << QStringList{"1  one", "2  two", "3  three"};
}

// Ctrl+click picks a second slide; the current one is still the one View acts on.
void UndoTest::severalDraggedSlidesMoveTogether() {
    QFETCH(int, firstRow);
    QFETCH(int, secondRow);
    QFETCH(int, dropRow);
    QFETCH(bool, lowerHalf);
    EditorOnShow editor;
    QListWidget& list = editor.list();
    const auto centreOf = [&list](int row) { return list.visualItemRect(list.item(row)).center(); };
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centreOf(firstRow));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(secondRow));
    QCOMPARE(list.selectedItems().size(), 2);
    auto* panel = static_cast<editor::SlideListPanel*>(&editor.panel());
    // The row clicked last is the current one, so selectedSlide is that row plus one.
    QCOMPARE(panel->selectedSlide(), secondRow + 1);
    QCOMPARE(panel->selectedIndex(), secondRow);
    QMimeData* data = list.model()->mimeData(list.selectionModel()->selectedIndexes());

    // Two pixels above or below the centre picks the upper or lower half of the row.
    dropOnList(list, data, centreOf(dropRow) + QPoint(0, lowerHalf ? 2 : -2));

    QTEST(shownEntries(list), "shown");
    // After any move the Order fields are renumbered 1 to 3 to match the positions.
    for (std::int32_t number = 1; number <= 3; ++number) {
        QCOMPARE(slideAt(editor.presentation, number)->order, number);
    }
    editor.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.window.get()));
    editor.keys(Qt::Key_Z);
    QCOMPARE(shownEntries(list), (QStringList{"1  one", "2  two", "3  three"}));
    // A plain click selects one slide again.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, centreOf(1));
    // Without Ctrl the click replaces the two-row selection with one row.
    QCOMPARE(list.selectedItems().size(), 1);
    QCOMPARE(panel->selectedSlide(), 2);
}

void UndoTest::aDroppedShowOpensAsOpenOpensIt() {
    EditorOnShow editor;
    Presentation other;
    test::addDescribedSlide(other, "elsewhere");
    other.fileName = editor.fixture.inFolder("@/other.PRS");
    writePresentation(other, editor.fixture.answers);
    // The show is marked modified so the drop asks whether to save it; earlier messages are
    // cleared so only that question is checked.
    editor.presentation.modified = 1;
    editor.fixture.answers.messages.clear();
    editor.fixture.answers.messageAnswers = {platform::MBID_NO};
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(QString::fromStdString(other.fileName.str()))});

    // A dropped .PRS file is opened in place of the current show, not added as a picture. No is
    // queued, so the modified show is not saved first.
    dropOnList(editor.list(), data, QPoint(5, 5));

    // QTRY polls because the file may open only after the drop event returns.
    QTRY_COMPARE(editor.presentation.fileName.str(), other.fileName.str());
    QCOMPARE(editor.fixture.messageTitles(), QString("Save the Current Presentation?"));
    QCOMPARE(shownEntries(editor.list()), (QStringList{"1  elsewhere"}));
}

void UndoTest::openRecentKeepsTheLastEightShows() {
    // Clears the stored recent list, so entries from earlier runs cannot count.
    QSettings(QStringLiteral("marquelle"), QStringLiteral("marquelle")).clear();
    EditorOnShow editor;
    // Nine copies are opened in turn. The menu keeps the newest eight, newest first with &1 to &8,
    // so show1.PRS and the first show.PRS drop out and show2.PRS is last.
    for (int number = 1; number <= 9; ++number) {
        const std::string name =
            editor.fixture.inFolder(QStringLiteral("@/show%1.PRS").arg(number));
        std::filesystem::copy_file(editor.file, name);
        QCOMPARE(editor.window->commands().openFile(name), 0);
    }
    auto* recent = editor.window->findChild<QMenu*>("recentMenu");
    QVERIFY(recent != nullptr);
    QVERIFY(recent->isEnabled());
    const QList<QAction*> items = recent->actions();
    QCOMPARE(items.size(), 8);
    QCOMPARE(items.front()->text(),
             "&1 " + QString::fromStdString(editor.fixture.inFolder("@/show9.PRS")));
    QCOMPARE(items.back()->text(),
             "&8 " + QString::fromStdString(editor.fixture.inFolder("@/show2.PRS")));

    // Reopening show2.PRS from the menu moves it to the top as &1.
    items.back()->trigger();

    QCOMPARE(editor.presentation.fileName.str(), editor.fixture.inFolder("@/show2.PRS"));
    QCOMPARE(recent->actions().front()->text(),
             "&1 " + QString::fromStdString(editor.fixture.inFolder("@/show2.PRS")));
}

QTEST_MAIN(UndoTest)
#include "UndoTest.moc"
