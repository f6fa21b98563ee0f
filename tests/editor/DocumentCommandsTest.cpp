// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocumentCommands.h"
#include "EditorFixture.h"

#include <QtTest>

#include <algorithm>
#include <fstream>
#include <memory>

using namespace marquelle;
using marquelle::editor::DocumentCommands;

namespace {

// Records what the commands do to the main window instead of showing panels.
class RecordingWindow final : public editor::DocumentWindow {
  public:
    // Stays "Marquelle" until a command sets a title, which is the title most rows expect when no
    // file is named.
    std::string title = "Marquelle";
    int panelTags[16] = {};
    int panelsMade = 0;

    // The recording window itself owns the dialogs.
    WindowHandle dialogOwner() override { return this; }
    // Each panel gets the address of its own slot, so handles differ; more than 16 panels in one
    // test would run past the array.
    WindowHandle createPanel(Presentation&) override { return &panelTags[panelsMade++]; }
    void dismissPanel(WindowHandle) override {}
    void setTitle(const std::string& text) override { title = text; }
};

// Members start in declaration order, so fixture, presentation and window exist before commands is
// built from them.
struct Editor {
    test::EditorFixture fixture;
    Presentation presentation;
    RecordingWindow window;
    DocumentCommands commands{presentation, window, fixture.services};
};

// The notes of a user, a file that is not a show.
const std::string notes = "Things to take:\nsun cream\n";

// The states a command may find: nothing open; a new show of two slides never saved; the named
// show "show.PRS" opened and then given a third slide, and then also replaced on disk by
// another program with a show of one slide.
void enterState(Editor& editor, const QString& state) {
    // Every state begins with show.PRS of two slides and notes.txt in the folder; the rows'
    // "files" and "saved" columns are measured against this.
    Presentation onDisk;
    test::addDescribedSlide(onDisk, "one");
    test::addDescribedSlide(onDisk, "two");
    onDisk.fileName = (editor.fixture.folder.path() / "show.PRS").string();
    QVERIFY(writePresentation(onDisk, editor.fixture.answers) == 0);
    std::ofstream(editor.fixture.folder / "notes.txt") << notes;
    // onNew with nothing open asks nothing, and the two added slides leave a show of two slides
    // that the rows treat as untitled and modified.
    if (state == "unsaved new") {
        QCOMPARE(editor.commands.onNew(), 0);
        test::addDescribedSlide(editor.presentation, "one");
        test::addDescribedSlide(editor.presentation, "two");
    } else if (state.startsWith("named")) {
        editor.fixture.scriptFiles({"@/show.PRS"});
        QCOMPARE(editor.commands.onOpen(), 0);
        test::addDescribedSlide(editor.presentation, "three");
        // Set by hand so that the third slide counts as unsaved work for the commands.
        editor.presentation.modified = 1;
    }
    // The file now holds one slide, so a declined save leaves "show.PRS:1" while Save Anyway gives
    // "show.PRS:3".
    if (state == "named, changed elsewhere") {
        Presentation other;
        test::addDescribedSlide(other, "theirs");
        other.fileName = onDisk.fileName;
        QVERIFY(writePresentation(other, editor.fixture.answers) == 0);
    }
    // Clearing what setup recorded leaves only the messages and dialogs of the command under test
    // for the checks.
    editor.fixture.answers.messages.clear();
    editor.fixture.answers.fileDialogs.clear();
}

int runCommand(Editor& editor, const QString& command) {
    if (command == "new") {
        return editor.commands.onNew();
    }
    if (command == "open") {
        return editor.commands.onOpen();
    }
    if (command == "open file") {
        // The command line's FILE: the first scripted answer, given without a dialog.
        const std::string path = editor.fixture.answers.fileAnswers.front();
        editor.fixture.answers.fileAnswers.pop_front();
        return editor.commands.openFile(path);
    }
    if (command == "close") {
        editor.commands.onClose();
    } else if (command == "save") {
        editor.commands.onSave();
    } else if (command == "save twice") {
        editor.commands.onSave();
        editor.commands.onSave();
    } else if (command == "save as") {
        editor.commands.onSaveAs();
    } else if (command == "close request") {
        // true, meaning the editor may end, becomes 1 to fit the int result column.
        return editor.commands.onCloseRequest() ? 1 : 0;
    }
    // Close and the saves give no result, so their rows expect 0.
    return 0;
}

QString presentationFiles(const std::filesystem::path& folder) {
    QStringList names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Only names ending in upper-case ".PRS" are counted, which is how the "copy.prs" row
        // shows the extension forced to "copy.PRS"; a name of just ".PRS" is skipped.
        if (name.size() > 4 && name.substr(name.size() - 4) == ".PRS") {
            names << QString::fromStdString(name);
        }
    }
    // Sorted because directory_iterator gives no fixed order, so the joined list can be compared
    // as text.
    names.sort();
    return names.join(',');
}

} // namespace

class DocumentCommandsTest : public QObject {
    Q_OBJECT

  private slots:
    void commands_data();
    void commands();
};

void DocumentCommandsTest::commands_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("command");
    // Answers for message boxes, queued in order after setup; MBID_YES, MBID_NO and MBID_CANCEL
    // stand for the buttons pressed.
    QTest::addColumn<QList<int>>("messageAnswers");
    // Answers for file choosers, or for "open file" the path itself; an empty string is a
    // cancelled dialog.
    QTest::addColumn<QStringList>("fileAnswers");
    // 0 or 1: the command's result (New, Open), or whether the editor may end (close request).
    QTest::addColumn<int>("result");
    // Titles of the message boxes shown, joined with "|" when more than one appears, as in the
    // unwritable-file row.
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<int>("untitled");
    QTest::addColumn<int>("modified");
    QTest::addColumn<int>("slides");
    QTest::addColumn<bool>("panel");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("files"); // the .PRS files in the folder afterwards
    // Whether PRS.DEF exists in the folder afterwards; only the close requests that end the editor
    // write it.
    QTest::addColumn<bool>("defaultsWritten");
    QTest::addColumn<QString>("saved"); // "name:slides" of the file the command wrote

    // An empty answer list: any message box shown would find no scripted answer.
    const QList<int> none;
    const QList<int> yes{platform::MBID_YES};
    const QList<int> no{platform::MBID_NO};
    const QList<int> cancel{platform::MBID_CANCEL};
    const QString askToSave = "Save the Current Presentation?";
    const QString saveCurrent = "Save Current Presentation";
    const QString fileError = "Presentation File Error";
    const QString named = "Marquelle - show.PRS";

    // With nothing open, New neither asks nor saves and leaves an empty untitled show with a
    // panel.
    QTest::newRow("new on nothing asks nothing")
        << "nothing"
        << "new" << none << QStringList{} << 0 << "" << 1 << 1 << 0 << true << "Marquelle"
        << ""
        << "show.PRS" << false << QString("");
    QTest::newRow("new, cancel the question: all stays")
        << "unsaved new"
        << "new" << cancel << QStringList{} << 1 << askToSave << 1 << 1 << 2 << true << "Marquelle"
        << ""
        << "show.PRS" << false << QString("");
    QTest::newRow("new, answer No: work dropped")
        << "unsaved new"
        << "new" << no << QStringList{} << 0 << askToSave << 1 << 1 << 0 << true << "Marquelle"
        << ""
        << "show.PRS" << false << QString("");
    // Yes with a name saves the two slides as trip.PRS before starting the new show.
    QTest::newRow("new, answer Yes and name it: saved first")
        << "unsaved new"
        << "new" << yes << QStringList{"@/trip"} << 0 << askToSave << 1 << 1 << 0 << true
        << "Marquelle"
        << ""
        << "show.PRS,trip.PRS" << false << QString("trip.PRS:2");
    QTest::newRow("new, Yes but the name dialog cancelled: nothing lost")
        << "unsaved new"
        << "new" << yes << QStringList{""} << 1 << askToSave << 1 << 1 << 2 << true << "Marquelle"
        << ""
        << "show.PRS" << false << QString("show.PRS:2");
    // The folder "missing" does not exist, so the write fails: the show keeps its two slides and
    // stays modified, though it now carries the name it was to be saved under.
    QTest::newRow("new, Yes but the file cannot be written: nothing lost")
        << "unsaved new"
        << "new" << yes << QStringList{"@/missing/trip"} << 1 << askToSave + "|" + fileError << 0
        << 1 << 2 << true << "Marquelle"
        << "@/missing/trip.PRS"
        << "show.PRS" << false << QString("");
    QTest::newRow("open a show") << "nothing"
                                 << "open" << none << QStringList{"@/show.PRS"} << 0 << "" << 0 << 0
                                 << 2 << true << named << "@/show.PRS"
                                 << "show.PRS" << false << QString("");
    // After No, the old show is closed before the chooser is cancelled, so no panel or slides are
    // left and nothing is modified.
    QTest::newRow("open, answer No, cancel the chooser: closed, nothing left to save")
        << "unsaved new"
        << "open" << no << QStringList{""} << 1 << askToSave << 0 << 0 << 0 << false << "Marquelle"
        << ""
        << "show.PRS" << false << QString("");
    QTest::newRow("open over a named show, cancel the chooser: the title names no file")
        << "named"
        << "open" << no << QStringList{""} << 1 << askToSave << 0 << 0 << 0 << false << "Marquelle"
        << ""
        << "show.PRS" << false << QString("");
    // A text file read as a show gives the file error and an empty untitled show with no file
    // name, and the check on notes.txt proves the file itself is left unchanged.
    QTest::newRow("open a text file: damaged, an empty untitled show that is not that file")
        << "nothing"
        << "open file" << none << QStringList{"@/notes.txt"} << 0 << fileError << 1 << 0 << 0
        << true << "Marquelle"
        << ""
        << "show.PRS" << false << QString("");
    // The No answer acts as Cancel in the "Presentation File Changed" box: the file keeps its one
    // slide and the show stays modified.
    QTest::newRow("save a show changed elsewhere, Cancel: theirs stays")
        << "named, changed elsewhere"
        << "save" << no << QStringList{} << 0 << "Presentation File Changed" << 0 << 1 << 3 << true
        << named << "@/show.PRS"
        << "show.PRS" << false << QString("show.PRS:1");
    QTest::newRow("save a show changed elsewhere, Save Anyway: replaced")
        << "named, changed elsewhere"
        << "save" << yes << QStringList{} << 0 << "Presentation File Changed" << 0 << 0 << 3 << true
        << named << "@/show.PRS"
        << "show.PRS" << false << QString("show.PRS:3");
    // The second save asks nothing, so a file this editor has just written is not reported as
    // changed elsewhere.
    QTest::newRow("save a show unchanged elsewhere twice: no question")
        << "named"
        << "save twice" << none << QStringList{} << 0 << "" << 0 << 0 << 3 << true << named
        << "@/show.PRS"
        << "show.PRS" << false << QString("show.PRS:3");
    // 251 characters plus ".PRS" make a name of 255 bytes, which is accepted and saved with all
    // three slides.
    QTest::newRow("save as a name of 255 bytes")
        << "named"
        << "save as" << none << QStringList{QString(251, 'x')} << 0 << "" << 0 << 0 << 3 << true
        << "Marquelle - " + QString(251, 'x') + ".PRS" << QString(251, 'x') + ".PRS"
        << "show.PRS," + QString(251, 'x') + ".PRS" << false << QString(251, 'x') + ".PRS:3";
    QTest::newRow("open a file that cannot be read: an empty untitled show")
        << "nothing"
        << "open" << none << QStringList{"@/gone.PRS"} << 0 << fileError << 1 << 0 << 0 << true
        << "Marquelle"
        << ""
        << "show.PRS" << false << QString("");
    // New after No drops the file name as well, so the title goes back to plain "Marquelle".
    QTest::newRow("new on a named show, answer No: the title names no file")
        << "named"
        << "new" << no << QStringList{} << 0 << askToSave << 1 << 1 << 0 << true << "Marquelle"
        << ""
        << "show.PRS" << false << QString("");
    // Dismissing the question in Close keeps the named show, its three slides, its panel and its
    // title.
    QTest::newRow("close, question dismissed: all stays")
        << "named"
        << "close" << cancel << QStringList{} << 0 << saveCurrent << 0 << 1 << 3 << true << named
        << "@/show.PRS"
        << "show.PRS" << false << QString("");
    QTest::newRow("open a file named on the command line")
        << "nothing"
        << "open file" << none << QStringList{"@/show.PRS"} << 0 << "" << 0 << 0 << 2 << true
        << named << "@/show.PRS"
        << "show.PRS" << false << QString("");
    QTest::newRow("open a named file that cannot be read: Open's message, an empty untitled show")
        << "nothing"
        << "open file" << none << QStringList{"@/gone.PRS"} << 0 << fileError << 1 << 0 << 0 << true
        << "Marquelle"
        << ""
        << "show.PRS" << false << QString("");
    // Cancel in the question before opening a named file keeps the unsaved work, and the command
    // gives 1.
    QTest::newRow("open a named file over unsaved work, cancel the question: all stays")
        << "unsaved new"
        << "open file" << cancel << QStringList{"@/show.PRS"} << 1 << askToSave << 1 << 1 << 2
        << true << "Marquelle"
        << ""
        << "show.PRS" << false << QString("");
    // 300 characters plus the folder and extension do not fit the record, so the path is refused
    // with the chooser's message and nothing is opened.
    QTest::newRow("open a named path too long for the record: refused")
        << "nothing"
        << "open file" << none << QStringList{"@/" + QString(300, 'x') + ".PRS"} << 1
        << "Chose a Presentation File" << 0 << 0 << 0 << false << "Marquelle"
        << ""
        << "show.PRS" << false << QString("");
    QTest::newRow("close, answer No")
        << "unsaved new"
        << "close" << no << QStringList{} << 0 << saveCurrent << 0 << 0 << 0 << false << "Marquelle"
        << ""
        << "show.PRS" << false << QString("");
    QTest::newRow("close, Yes but the name dialog cancelled: stays open")
        << "unsaved new"
        << "close" << yes << QStringList{""} << 0 << saveCurrent << 1 << 1 << 2 << true
        << "Marquelle"
        << ""
        << "show.PRS" << false << QString("");
    // A named show is saved under its own name without a file dialog, then closed: no panel and no
    // slides remain.
    QTest::newRow("close a named show, answer Yes: saved without a dialog")
        << "named"
        << "close" << yes << QStringList{} << 0 << saveCurrent << 0 << 0 << 0 << false
        << "Marquelle"
        << ""
        << "show.PRS" << false << QString("show.PRS:3");
    QTest::newRow("save a named show") << "named"
                                       << "save" << none << QStringList{} << 0 << "" << 0 << 0 << 3
                                       << true << named << "@/show.PRS"
                                       << "show.PRS" << false << QString("show.PRS:3");
    QTest::newRow("save, name dialog cancelled: still modified")
        << "unsaved new"
        << "save" << none << QStringList{""} << 0 << "" << 1 << 1 << 2 << true << "Marquelle"
        << ""
        << "show.PRS" << false << QString("");
    // With no show open, Save still calls the writer, which reports the file error.
    QTest::newRow("save before any show: the writer complains")
        << "nothing"
        << "save" << none << QStringList{} << 0 << fileError << 0 << 0 << 0 << false << "Marquelle"
        << ""
        << "show.PRS" << false << QString("");
    QTest::newRow("save as a new name, its extension forced")
        << "named"
        << "save as" << none << QStringList{"@/copy.prs"} << 0 << "" << 0 << 0 << 3 << true
        << "Marquelle - copy.PRS"
        << "@/copy.PRS"
        << "copy.PRS,show.PRS" << false << QString("copy.PRS:3");
    // The cancelled dialog turns the named show into an untitled one while its file name and title
    // stay, so the next save has to ask for a name.
    QTest::newRow("save as, cancelled: the next save asks again")
        << "named"
        << "save as" << none << QStringList{""} << 0 << "" << 1 << 1 << 3 << true << named
        << "@/show.PRS"
        << "show.PRS" << false << QString("");
    // An unmodified editor may end at once, and the defaults file is written.
    QTest::newRow("close request, unmodified: ends, defaults written")
        << "nothing"
        << "close request" << none << QStringList{} << 1 << "" << 0 << 0 << 0 << false
        << "Marquelle"
        << ""
        << "show.PRS" << true << QString("");
    QTest::newRow("close request, Cancel: goes on")
        << "unsaved new"
        << "close request" << cancel << QStringList{} << 0 << saveCurrent << 1 << 1 << 2 << true
        << "Marquelle"
        << ""
        << "show.PRS" << false << QString("");
    // No discards the work, yet the editor still writes the defaults before ending.
    QTest::newRow("close request, No: ends, defaults still written")
        << "unsaved new"
        << "close request" << no << QStringList{} << 1 << saveCurrent << 1 << 1 << 2 << true
        << "Marquelle"
        << ""
        << "show.PRS" << true << QString("");
    QTest::newRow("close request, Yes and name it: saved, ends")
        << "unsaved new"
        << "close request" << yes << QStringList{"@/last"} << 1 << saveCurrent << 0 << 1 << 0
        << false << "Marquelle"
        << ""
        << "last.PRS,show.PRS" << true << QString("last.PRS:2");
    // A cancelled name dialog blocks the end, so no defaults are written and show.PRS keeps its
    // two slides.
    QTest::newRow("close request, Yes but the name dialog cancelled: does not end")
        << "unsaved new"
        << "close request" << yes << QStringList{""} << 0 << saveCurrent << 1 << 1 << 2 << true
        << "Marquelle"
        << ""
        << "show.PRS" << false << QString("show.PRS:2");
}

// Each row builds its own editor in a fresh fixture, enters the state, queues answers, runs one
// command, then checks the outcome column by column.
void DocumentCommandsTest::commands() {
    QFETCH(QString, state);
    QFETCH(QString, command);
    QFETCH(QList<int>, messageAnswers);
    QFETCH(QStringList, fileAnswers);
    QFETCH(int, result);

    Editor editor;
    enterState(editor, state);
    // Queued after enterState, so setup commands do not use up the row's answers.
    for (const int answer : messageAnswers) {
        editor.fixture.answers.messageAnswers.push_back(answer);
    }
    editor.fixture.scriptFiles(fileAnswers);

    QCOMPARE(runCommand(editor, command), result);
    if (command == "open file") {
        // A file named on the command line must open without showing any file dialog.
        QVERIFY(editor.fixture.answers.fileDialogs.empty());
    }

    QTEST(editor.fixture.messageTitles(), "boxes");
    std::ifstream notesFile(editor.fixture.folder / "notes.txt");
    // No command may overwrite the text file, not even when it is opened as a show.
    QCOMPARE(std::string(std::istreambuf_iterator<char>(notesFile), {}), notes);
    QTEST(editor.presentation.untitled, "untitled");
    QTEST(editor.presentation.modified, "modified");
    QTEST(editor.presentation.slideCount, "slides");
    QTEST(editor.commands.activePanel() != nullptr, "panel");
    QTEST(QString::fromStdString(editor.window.title), "title");
    QFETCH(QString, fileName);
    // fileName from the row goes through the fixture's inFolder mapping before being compared with
    // the stored name.
    QCOMPARE(editor.presentation.fileName.str(), editor.fixture.inFolder(fileName));
    QTEST(presentationFiles(editor.fixture.folder.path()), "files");
    QTEST(std::filesystem::exists(editor.fixture.folder / "PRES.DEF"), "defaultsWritten");
    QFETCH(QString, saved);
    // An empty "saved" column means this row does not check the contents of any show file.
    if (!saved.isEmpty()) {
        const QStringList nameAndCount = saved.split(':');
        // Named from the test's folder, which is the current one: a full path could be too
        // long for the record.
        QCOMPARE(test::slidesInFile(nameAndCount[0].toStdString()), nameAndCount[1].toInt());
    }
}

QTEST_MAIN(DocumentCommandsTest)
#include "DocumentCommandsTest.moc"
