// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/QtDialogs.h"
#include "EditorFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <functional>

using namespace marquelle;

namespace {

// Runs `answer` on the modal dialog once it is up.
void whenShown(std::function<void(QWidget&)> answer) {
    // A zero-delay timer fires only once an event loop runs, which is the modal dialog's own loop,
    // so the active modal widget is that dialog; a failing QVERIFY here returns from this lambda
    // only.
    QTimer::singleShot(0, [answer = std::move(answer)] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal != nullptr);
        answer(*modal);
    });
}

} // namespace

class QtDialogsTest : public QObject {
    Q_OBJECT

  private slots:
    void splitsTheFullFileField_data();
    void splitsTheFullFileField();
    void cancelledFileDialogLeavesTheField();
    void typedNameComesBackAsAFullPath();
    void filtersListTheFiles_data();
    void filtersListTheFiles();
    void messageBoxAnswersWithTheButtonsNumber();
    void dismissedBoxAnswersNoButton_data();
    void dismissedBoxAnswersNoButton();
    void aBoxWithALongNameStaysOnTheScreen();
    void aNameThatIsNotUtf8IsSaidToBeUnlisted();
};

void QtDialogsTest::splitsTheFullFileField_data() {
    QTest::addColumn<QString>("fullFile");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("bare pattern") << "*.PRS"
                                  << ""
                                  << "*.PRS";
    QTest::newRow("remembered folder") << "/home/u/pics/*.BMP"
                                       << "/home/u/pics/"
                                       << "*.BMP";
    QTest::newRow("dotted folder") << "/my.show/*.*"
                                   << "/my.show/"
                                   << "*.*";
}

void QtDialogsTest::splitsTheFullFileField() {
    QFETCH(QString, fullFile);
    const platform::FullFileParts parts = platform::splitFullFile(fullFile.toStdString());
    QTEST(QString::fromStdString(parts.folder), "folder");
    QTEST(QString::fromStdString(parts.name), "name");
}

void QtDialogsTest::cancelledFileDialogLeavesTheField() {
    test::EditorFixture fixture;
    platform::QtDialogs dialogs;
    const std::string field = fixture.folder.path().string() + "/*.BMP";
    // Rejecting the chooser as soon as it shows must still count as shown and hand back the field
    // exactly as given.
    whenShown([](QWidget& dialog) { qobject_cast<QDialog*>(&dialog)->reject(); });

    const platform::FileDialogResult result = dialogs.fileDialog({"Chose an Image File", field});

    QVERIFY(result.shown);
    QCOMPARE(result.fullFile, field);
}

void QtDialogsTest::typedNameComesBackAsAFullPath() {
    test::EditorFixture fixture;
    platform::QtDialogs dialogs;
    platform::FileDialogRequest request{"Name the Presentation File", "*.PRS"};
    // Lets a name that does not exist yet be accepted, as when naming a file to save.
    request.existingOnly = false;
    whenShown([](QWidget& dialog) {
        auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
        QVERIFY(fileDialog != nullptr);
        QCOMPARE(fileDialog->windowTitle(), QString("Name the Presentation File"));
        // The name is typed into the dialog's line edit, found by object name; the expected full
        // path shows the chooser opened in the fixture's folder and added no extension.
        fileDialog->findChild<QLineEdit*>("fileNameEdit")->setText("trip");
        static_cast<QDialog*>(fileDialog)->accept();
    });

    const platform::FileDialogResult result = dialogs.fileDialog(request);

    QCOMPARE(result.fullFile, (fixture.folder / "trip").string());
}

// Patterns match regardless of case; "*.*" lists every file, and a further filter is offered
// after the pattern.
void QtDialogsTest::filtersListTheFiles_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("moreFilter");
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("shows, any case") << "*.PRS"
                                     << "" << 0 << QStringList{"show.prs"};
    QTest::newRow("every file") << "*.*"
                                << "" << 0
                                << QStringList{"a.png", "b.BMP", "notes.txt", "README", "show.prs"};
    QTest::newRow("bitmaps first") << "*.BMP"
                                   << "Pictures (*.BMP *.PNG)" << 0 << QStringList{"b.BMP"};
    QTest::newRow("then every picture")
        << "*.BMP"
        << "Pictures (*.BMP *.PNG)" << 1 << QStringList{"a.png", "b.BMP"};
}

void QtDialogsTest::filtersListTheFiles() {
    QFETCH(QString, pattern);
    QFETCH(QString, moreFilter);
    QFETCH(int, filterIndex);
    test::EditorFixture fixture;
    // Names that differ in case and extension let each filter row show what it keeps; the file
    // contents do not matter.
    for (const char* name : {"show.prs", "notes.txt", "README", "a.png", "b.BMP"}) {
        std::ofstream(fixture.folder / name) << "\n";
    }
    platform::FileDialogRequest request{"Chose a File", pattern.toStdString()};
    if (!moreFilter.isEmpty()) {
        // The further filter is offered after the pattern, so filterIndex 0 picks the pattern and
        // 1 the further filter.
        request.moreFilters.push_back(moreFilter.toStdString());
    }
    QStringList listed;
    whenShown([&listed, filterIndex](QWidget& dialog) {
        auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
        fileDialog->selectNameFilter(fileDialog->nameFilters().at(filterIndex));
        auto* list = dialog.findChild<QListView*>("listView");
        QVERIFY(list != nullptr);
        // The file model fills in asynchronously: this waits until at least one row appears, then
        // a short pause lets the remaining rows and any filter change settle before they are read.
        QTRY_VERIFY(list->model()->rowCount(list->rootIndex()) > 0);
        QTest::qWait(50);
        for (int row = 0; row < list->model()->rowCount(list->rootIndex()); ++row) {
            listed << list->model()->index(row, 0, list->rootIndex()).data().toString();
        }
        qobject_cast<QDialog*>(&dialog)->reject();
    });

    platform::QtDialogs dialogs;
    dialogs.fileDialog(request);

    // Sorted without regard to case so the comparison does not depend on the order in which the
    // view lists the files.
    listed.sort(Qt::CaseInsensitive);
    QTEST(listed, "listed");
}

void QtDialogsTest::messageBoxAnswersWithTheButtonsNumber() {
    platform::QtDialogs dialogs;
    for (const auto& [button, expected] : {std::pair{QMessageBox::Yes, platform::MBID_YES},
                                           std::pair{QMessageBox::No, platform::MBID_NO},
                                           std::pair{QMessageBox::Cancel, platform::MBID_CANCEL}}) {
        // Structured bindings cannot be captured by a lambda in C++17, so the button is copied
        // into a named capture.
        whenShown([button = button](QWidget& box) {
            qobject_cast<QMessageBox*>(&box)->button(button)->click();
        });
        // Each click on Yes, No or Cancel must come back as the matching MBID value.
        QCOMPARE(dialogs.messageBox({"", "Save the Current Presentation?",
                                     platform::MessageButtons::YesNoCancel,
                                     platform::MessageIcon::Error, 1, nullptr}),
                 static_cast<int>(expected));
    }
}

void QtDialogsTest::dismissedBoxAnswersNoButton_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("byEscape"); // else by the frame's close button
    QTest::addColumn<int>("result");
    const int yesNo = static_cast<int>(platform::MessageButtons::YesNo);
    const int yesNoCancel = static_cast<int>(platform::MessageButtons::YesNoCancel);
    const int ok = static_cast<int>(platform::MessageButtons::Ok);
    // A box dismissed without pressing a button answers MBID_CANCEL when it offers Yes and No,
    // even without a Cancel button, and MBID_OK when Ok is its only button.
    QTest::newRow("yes/no, Escape") << yesNo << true << int(platform::MBID_CANCEL);
    QTest::newRow("yes/no, closed") << yesNo << false << int(platform::MBID_CANCEL);
    QTest::newRow("yes/no/cancel, Escape") << yesNoCancel << true << int(platform::MBID_CANCEL);
    QTest::newRow("yes/no/cancel, closed") << yesNoCancel << false << int(platform::MBID_CANCEL);
    QTest::newRow("ok, Escape") << ok << true << int(platform::MBID_OK);
}

void QtDialogsTest::dismissedBoxAnswersNoButton() {
    QFETCH(int, buttons);
    QFETCH(bool, byEscape);
    platform::QtDialogs dialogs;
    QStringList shownButtons;
    whenShown([byEscape, &shownButtons](QWidget& box) {
        // The texts of visible buttons are collected before dismissing; the check at the end
        // requires none of them to be empty.
        for (auto* button : box.findChildren<QAbstractButton*>()) {
            if (button->isVisible()) {
                shownButtons << button->text();
            }
        }
        if (byEscape) {
            // Escape is sent to the box itself; otherwise close() stands for the frame's close
            // button.
            QTest::keyClick(&box, Qt::Key_Escape);
        } else {
            box.close();
        }
    });

    const int answer = dialogs.messageBox({"Do you wish to Save the current Presentation?",
                                           "Save Current Presentation",
                                           static_cast<platform::MessageButtons>(buttons),
                                           platform::MessageIcon::Question, 1, nullptr});

    QTEST(answer, "result");
    QVERIFY(!shownButtons.contains(QString()));
}

// A name longer than the screen is wide wraps; a long title does not widen the box past it.
void QtDialogsTest::aBoxWithALongNameStaysOnTheScreen() {
    platform::QtDialogs dialogs;
    // Path segments of 120 and 200 characters with no spaces are wider than the screen unless the
    // box breaks them.
    const std::string name = "/home/user/" + std::string(120, 'p') + "/" + std::string(200, 'n');
    int width = 0;
    int screenWidth = 0;
    QString shownText;
    whenShown([&](QWidget& box) {
        // The offscreen screen clips a window to itself; a desktop would show it as wide as its
        // layout asks.
        width = std::max(box.width(), box.minimumSizeHint().width());
        screenWidth = box.screen()->availableGeometry().width();
        shownText = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
        qobject_cast<QMessageBox*>(&box)->button(QMessageBox::Ok)->click();
    });

    // The 300-character tail makes the title too long for the screen as well.
    dialogs.messageBox({"Could not Save the Presentation file:\n" + name,
                        "Presentation File Error " + std::string(300, 't'),
                        platform::MessageButtons::Ok, platform::MessageIcon::None, 1, nullptr});

    // The measured width must be positive and no larger than the screen's available width.
    QVERIFY(width > 0);
    QVERIFY2(width <= screenWidth,
             qPrintable(QStringLiteral("%1 > %2").arg(width).arg(screenWidth)));
    // Zero-width spaces are stripped before comparing, so the box may add break points but must
    // not change any other character of the text.
    QCOMPARE(shownText.remove(QChar(0x200B)).toStdString(),
             "Could not Save the Presentation file:\n" + name);
}

// A name in another encoding than UTF-8 ("café" in Latin-1) cannot be listed: the chooser says
// so under its list.
void QtDialogsTest::aNameThatIsNotUtf8IsSaidToBeUnlisted() {
    test::EditorFixture fixture;
    // A name that is valid UTF-8 sits beside it with the same one-line content.
    std::ofstream(fixture.folder / "caf\xe9.PRS") << "0\r\n";
    std::ofstream(fixture.folder / "show.PRS") << "0\r\n";
    QString note;
    whenShown([&note](QWidget& dialog) {
        auto* label = dialog.findChild<QLabel*>("namesNotInUtf8Label");
        QVERIFY(label != nullptr);
        // The note counts only if the label is visible within the dialog; a hidden label leaves it
        // empty and the check below fails.
        note = label->isVisibleTo(&dialog) ? label->text() : QString();
        qobject_cast<QDialog*>(&dialog)->reject();
    });

    platform::QtDialogs dialogs;
    dialogs.fileDialog({"Chose a Presentation File", "*.PRS"});

    // The unlisted name must close the note, shown with U+FFFD in place of the byte that is not
    // valid UTF-8.
    QVERIFY2(note.endsWith(QStringLiteral(": caf\uFFFD.PRS")), qPrintable(note));
}

QTEST_MAIN(QtDialogsTest)
#include "QtDialogsTest.moc"
