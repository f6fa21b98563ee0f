// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/QtDialogs.h"
#include "EditorFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <functional>

using namespace marquelle;

namespace {

// Runs `answer` on the modal dialog once it is up.
void whenShown(std::function<void(QWidget&)> answer) {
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
    void patternMatchesRegardlessOfCase();
    void messageBoxAnswersWithTheButtonsNumber();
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
    whenShown([](QWidget& dialog) { qobject_cast<QDialog*>(&dialog)->reject(); });

    const platform::FileDialogResult result = dialogs.fileDialog({"Chose an Image File", field});

    QVERIFY(result.shown);
    QCOMPARE(result.fullFile, field);
}

void QtDialogsTest::typedNameComesBackAsAFullPath() {
    test::EditorFixture fixture;
    platform::QtDialogs dialogs;
    platform::FileDialogRequest request{"Name the Presentation File", "*.PRS"};
    request.existingOnly = false;
    whenShown([](QWidget& dialog) {
        auto* fileDialog = qobject_cast<QFileDialog*>(&dialog);
        QVERIFY(fileDialog != nullptr);
        QCOMPARE(fileDialog->windowTitle(), QString("Name the Presentation File"));
        fileDialog->findChild<QLineEdit*>("fileNameEdit")->setText("trip");
        static_cast<QDialog*>(fileDialog)->accept();
    });

    const platform::FileDialogResult result = dialogs.fileDialog(request);

    QCOMPARE(result.fullFile, (fixture.folder / "trip").string());
}

void QtDialogsTest::patternMatchesRegardlessOfCase() {
    test::EditorFixture fixture;
    std::ofstream(fixture.folder / "show.prs") << "0\n";
    std::ofstream(fixture.folder / "notes.txt") << "\n";
    platform::QtDialogs dialogs;
    QStringList listed;
    whenShown([&listed](QWidget& dialog) {
        auto* list = dialog.findChild<QListView*>("listView");
        QVERIFY(list != nullptr);
        QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 1);
        listed << list->model()->index(0, 0, list->rootIndex()).data().toString();
        qobject_cast<QDialog*>(&dialog)->reject();
    });

    dialogs.fileDialog({"Chose a Presentation File", "*.PRS"});

    QCOMPARE(listed, QStringList{"show.prs"});
}

void QtDialogsTest::messageBoxAnswersWithTheButtonsNumber() {
    platform::QtDialogs dialogs;
    for (const auto& [button, expected] : {std::pair{QMessageBox::Yes, platform::MBID_YES},
                                           std::pair{QMessageBox::No, platform::MBID_NO},
                                           std::pair{QMessageBox::Cancel, platform::MBID_CANCEL}}) {
        whenShown([button = button](QWidget& box) {
            qobject_cast<QMessageBox*>(&box)->button(button)->click();
        });
        QCOMPARE(dialogs.messageBox({"", "Save the Current Presentation?",
                                     platform::MessageButtons::YesNoCancel,
                                     platform::MessageIcon::Error, 1, nullptr}),
                 static_cast<int>(expected));
    }
}

QTEST_MAIN(QtDialogsTest)
#include "QtDialogsTest.moc"
