// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChooseFile.h"
#include "EditorFixture.h"
#include "SavePresentation.h"

#include <QtTest>

#include <fstream>

using namespace marquelle;

namespace {

// Stands in for the window that owns the chooser. It keeps the last text passed to showChosenFile.
// "(nothing)" is its starting value, so a test that still finds it knows the chooser never showed
// a file. It returns its own address as the dialog owner, so a test can compare the owner recorded
// for a dialog with &owner.
class RecordingOwner final : public editor::FileChooserOwner {
  public:
    std::string shown = "(nothing)";
    platform::WindowHandle dialogOwner() override { return this; }
    void showChosenFile(const std::string& text) override { shown = text; }
};

} // namespace

class SaveAndChooseTest : public QObject {
    Q_OBJECT

  private slots:
    void nameGetsThePresentationExtension_data();
    void nameGetsThePresentationExtension();
    void saveAsksForANameOnlyWhenUntitled_data();
    void saveAsksForANameOnlyWhenUntitled();
    void saveReportsADialogThatCannotBeShown();
    void saveRefusesANameTooLongToKeep();
    void saveReplacesAnExistingFileWithoutAsking();
    void chooseFile_data();
    void chooseFile();
    void chooserStartsInTheRememberedFolder();
    void cancelledOrFailedChooserChangesNothing();
};

// Each row pairs a chosen path with the name withPresentationExtension should give. The expected
// names cut the last path component at its first dot, so "/shows/A.B.C" keeps only "A". They keep
// the stem's case and always append ".PRS" in upper case. A dot in a folder name is not cut, and a
// bare name with no folder still gets the extension.
void SaveAndChooseTest::nameGetsThePresentationExtension_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("named");
    QTest::newRow("no extension") << "/shows/DEMO"
                                  << "/shows/DEMO.PRS";
    QTest::newRow("another extension") << "/shows/DEMO.TXT"
                                       << "/shows/DEMO.PRS";
    QTest::newRow("from the first dot on") << "/shows/A.B.C"
                                           << "/shows/A.PRS";
    QTest::newRow("lower case") << "/shows/demo.prs"
                                << "/shows/demo.PRS";
    QTest::newRow("a dot in a folder does not count") << "/my.dir/DEMO"
                                                      << "/my.dir/DEMO.PRS";
    QTest::newRow("bare name") << "show"
                               << "show.PRS";
}

void SaveAndChooseTest::nameGetsThePresentationExtension() {
    QFETCH(QString, chosen);
    QTEST(QString::fromStdString(editor::withPresentationExtension(chosen.toStdString())), "named");
}

// The columns are the untitled flag before the save, the file name before it, the number of file
// dialogs expected, the untitled flag after, and the file in the fixture's folder that must hold
// the one slide. Only an untitled show whose name is empty or exactly "TEMP.TMP" asks for a name.
// A lower-case "temp.tmp" is written as it stands and stays untitled.
void SaveAndChooseTest::saveAsksForANameOnlyWhenUntitled_data() {
    QTest::addColumn<int>("untitled");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<int>("untitledAfter");
    QTest::addColumn<QString>("written");
    QTest::newRow("named") << 0 << "mine.PRS" << 0 << 0 << "mine.PRS";
    QTest::newRow("scratch copy of an untitled show") << 1 << "temp.tmp" << 0 << 1 << "temp.tmp";
    QTest::newRow("the scratch name matches exactly") << 1 << "TEMP.TMP" << 1 << 0 << "new.PRS";
    QTest::newRow("untitled and unnamed") << 1 << "" << 1 << 0 << "new.PRS";
}

void SaveAndChooseTest::saveAsksForANameOnlyWhenUntitled() {
    QFETCH(int, untitled);
    QFETCH(QString, fileName);
    QFETCH(QString, written);
    test::EditorFixture fixture;
    // Queues the answer the first file dialog will give; the test later expects it to end up as
    // fixture.inFolder("@/new.PRS").
    fixture.scriptFiles({"@/new"});
    Presentation presentation;
    test::addDescribedSlide(presentation, "only");
    presentation.untitled = untitled;
    presentation.fileName = fileName.toStdString();

    // No dialog is really shown: each request is recorded in fixture.answers.fileDialogs and
    // answered from the script, and 0 means the save went through.
    QCOMPARE(editor::savePresentation(presentation, nullptr, fixture.answers), 0);

    QTEST(static_cast<int>(fixture.answers.fileDialogs.size()), "dialogs");
    QTEST(presentation.untitled, "untitledAfter");
    QCOMPARE(test::slidesInFile(fixture.folder / written.toStdString()), 1);
    // The dialog's title, its initial "*.PRS" name and the resulting file name are only checked in
    // the rows that asked for a name.
    if (!fixture.answers.fileDialogs.empty()) {
        QCOMPARE(fixture.answers.fileDialogs[0].title, std::string("Name the Presentation File"));
        QCOMPARE(fixture.answers.fileDialogs[0].fullFile, std::string("*.PRS"));
        QCOMPARE(presentation.fileName.str(), fixture.inFolder("@/new.PRS"));
    }
}

// When the name dialog cannot be brought up, the save returns 1. It raises exactly one alarm with
// a titled message, and the show stays untitled, so a later save asks again.
void SaveAndChooseTest::saveReportsADialogThatCannotBeShown() {
    test::EditorFixture fixture;
    fixture.answers.fileDialogFails = true;
    Presentation presentation;
    presentation.untitled = 1;

    QCOMPARE(editor::savePresentation(presentation, nullptr, fixture.answers), 1);

    QCOMPARE(fixture.answers.alarms.size(), std::size_t{1});
    QCOMPARE(fixture.messageTitles(), QString("File Dlg Box Error"));
    QCOMPARE(fixture.answers.messages[0].text,
             std::string("Could not bring up the file Diaglog Box"));
    QCOMPARE(presentation.untitled, 1);
}

void SaveAndChooseTest::saveRefusesANameTooLongToKeep() {
    test::EditorFixture fixture;
    // 253 characters become 257 with ".PRS": one more than a file name holds.
    const std::string longName = "/" + std::string(252, 'x');
    // Queued as the dialog's answer; the save must refuse it after adding the extension, not
    // before.
    fixture.answers.fileAnswers.push_back(longName);
    Presentation presentation;
    presentation.untitled = 1;

    // The refusal is reported under its own title, and nothing of the long name is kept: fileName
    // stays empty and untitled stays 1.
    QCOMPARE(editor::savePresentation(presentation, nullptr, fixture.answers), 1);

    QCOMPARE(fixture.messageTitles(), QString("File Name Too Long"));
    QCOMPARE(presentation.untitled, 1);
    QVERIFY(presentation.fileName.empty());
}

// A file already at the chosen name, holding text that is not a show, is overwritten without any
// question. Afterwards it reads back as the two slides just saved.
void SaveAndChooseTest::saveReplacesAnExistingFileWithoutAsking() {
    test::EditorFixture fixture;
    std::ofstream(fixture.folder / "old.PRS") << "not a show\n";
    fixture.scriptFiles({"@/old.PRS"});
    Presentation presentation;
    test::addDescribedSlide(presentation, "a");
    test::addDescribedSlide(presentation, "b");
    presentation.untitled = 1;

    QCOMPARE(editor::savePresentation(presentation, nullptr, fixture.answers), 0);

    QVERIFY(fixture.answers.messages.empty());
    QCOMPARE(test::slidesInFile(fixture.folder / "old.PRS"), 2);
}

// Kind 0 is a presentation, 1 an image and 2 a sound, each with its own dialog title and initial
// pattern ("*.PRS", "*.BMP" or "*.*"). For an image or sound, the remembered folder is the chosen
// path up to and including its last slash, so "/my.show/a.bmp" gives "/my.show/" despite the dot.
// The path is also shown and stored on the slide. A presentation instead sets fileName and shows
// "Marquelle - " plus the last component, leaving both folders empty.
void SaveAndChooseTest::chooseFile_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("folder"); // imageDir or soundDir afterwards
    QTest::addColumn<QString>("slideFile");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("presentation") << 0 << "/shows/DEMO.PRS"
                                  << "Chose a Presentation File"
                                  << "*.PRS"
                                  << "Marquelle - DEMO.PRS"
                                  << ""
                                  << ""
                                  << "/shows/DEMO.PRS";
    QTest::newRow("image") << 1 << "/pics/SUNSET.BMP"
                           << "Chose an Image File"
                           << "*.BMP"
                           << "/pics/SUNSET.BMP"
                           << "/pics/"
                           << "/pics/SUNSET.BMP"
                           << "";
    QTest::newRow("image in a dotted folder") << 1 << "/my.show/a.bmp"
                                              << "Chose an Image File"
                                              << "*.BMP"
                                              << "/my.show/a.bmp"
                                              << "/my.show/"
                                              << "/my.show/a.bmp"
                                              << "";
    QTest::newRow("sound") << 2 << "/tunes/song.mid"
                           << "Chose a Sound File"
                           << "*.*"
                           << "/tunes/song.mid"
                           << "/tunes/"
                           << "/tunes/song.mid"
                           << "";
}

void SaveAndChooseTest::chooseFile() {
    QFETCH(int, kind);
    QFETCH(QString, chosen);
    QFETCH(QString, folder);
    test::EditorFixture fixture;
    fixture.scriptFiles({chosen});
    Presentation presentation;
    Slide slide;
    RecordingOwner owner;

    // The chooser returns 0 once a file is chosen, and must open exactly one dialog owned by the
    // owner's window handle.
    QCOMPARE(editor::ChooseFile(presentation, &slide, owner, kind, fixture.answers), 0);

    QCOMPARE(fixture.answers.fileDialogs.size(), std::size_t{1});
    QTEST(QString::fromStdString(fixture.answers.fileDialogs[0].title), "title");
    QTEST(QString::fromStdString(fixture.answers.fileDialogs[0].fullFile), "initial");
    QVERIFY(fixture.answers.fileDialogs[0].owner == &owner);
    QTEST(QString::fromStdString(owner.shown), "shown");
    // Only kind 2 remembers its folder in soundDir and stores into soundFile; every other kind
    // uses imageDir and imageFile, so the presentation row expects both to stay empty.
    const PathString& remembered = kind == 2 ? presentation.soundDir : presentation.imageDir;
    QCOMPARE(QString::fromStdString(remembered.str()), folder);
    const PathString& slideFile = kind == 2 ? slide.soundFile : slide.imageFile;
    QTEST(QString::fromStdString(slideFile.str()), "slideFile");
    QTEST(QString::fromStdString(presentation.fileName.str()), "fileName");
}

// The first choice, "/pics/SUNSET.BMP", leaves imageDir at "/pics/". The second dialog therefore
// starts at "/pics/" plus "*.BMP". The second answer then replaces the slide's picture rather than
// adding to it.
void SaveAndChooseTest::chooserStartsInTheRememberedFolder() {
    test::EditorFixture fixture;
    fixture.answers.fileAnswers = {"/pics/SUNSET.BMP", "/pics/MOON.BMP"};
    Presentation presentation;
    Slide slide;
    RecordingOwner owner;

    editor::ChooseFile(presentation, &slide, owner, editor::ImageFileKind, fixture.answers);
    editor::ChooseFile(presentation, &slide, owner, editor::ImageFileKind, fixture.answers);

    QCOMPARE(fixture.answers.fileDialogs[1].fullFile, std::string("/pics/*.BMP"));
    QCOMPARE(slide.imageFile.str(), std::string("/pics/MOON.BMP"));
}

void SaveAndChooseTest::cancelledOrFailedChooserChangesNothing() {
    // An empty answer is a cancelled dialog. The loop runs the same checks once with a dialog that
    // merely cancels, and once with one that cannot be shown at all.
    for (const bool fails : {false, true}) {
        test::EditorFixture fixture;
        fixture.answers.fileDialogFails = fails;
        fixture.answers.fileAnswers = {""};
        Presentation presentation;
        presentation.soundDir = "/tunes/";
        presentation.fileName = "/shows/old.PRS";
        Slide slide;
        slide.soundFile = "/tunes/old.wav";
        RecordingOwner owner;

        for (const int kind : {0, 2}) {
            // Both a presentation (kind 0) and a sound (kind 2) return 1 and leave fileName,
            // soundDir, the slide's sound and the shown text untouched. Only the failing dialog
            // raises alarms, one per call, hence 2.
            QCOMPARE(editor::ChooseFile(presentation, &slide, owner, kind, fixture.answers), 1);
        }

        QCOMPARE(presentation.soundDir.str(), std::string("/tunes/"));
        QCOMPARE(presentation.fileName.str(), std::string("/shows/old.PRS"));
        QCOMPARE(slide.soundFile.str(), std::string("/tunes/old.wav"));
        QCOMPARE(owner.shown, std::string("(nothing)"));
        QCOMPARE(fixture.answers.alarms.size(), fails ? std::size_t{2} : std::size_t{0});
    }
    // A kind the chooser does not know shows nothing.
    test::EditorFixture fixture;
    Presentation presentation;
    RecordingOwner owner;
    // Kind 3 returns 0 without asking, and a null slide is accepted because nothing is stored.
    QCOMPARE(editor::ChooseFile(presentation, nullptr, owner, 3, fixture.answers), 0);
    QVERIFY(fixture.answers.fileDialogs.empty());
}

QTEST_MAIN(SaveAndChooseTest)
#include "SaveAndChooseTest.moc"
