// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorStart.h"
#include "EditorFixture.h"
#include "EnvironmentOverride.h"
#include "MainWindow.h"
#include "marquelle/document/FileNames.h"
#include "marquelle/platform/DataFiles.h"

#include <QtTest>

#include <fstream>
#include <sstream>

using namespace marquelle;
namespace fs = std::filesystem;
using testing::EnvironmentOverride;

namespace {

// Turns an empty table cell into nullopt, so that a row can leave the environment variable out
// instead of giving it an empty value. Any other text goes through as its UTF-8 bytes.
std::optional<std::string> unlessEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<std::string>(text.toStdString());
}

// Reads the whole file in binary mode, so line endings are compared byte for byte. A file that
// cannot be opened yields an empty string.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds an argv-style array for prepareStart. The array holds pointers into the strings of the
// by-value `arguments`, which outlive the call, and ends with a nullptr that argc does not count.
// For example, {"marquelle", "x.PRS"} gives argc 2 and three pointers.
editor::StartRequest startWith(std::vector<std::string> arguments) {
    std::vector<char*> pointers;
    for (std::string& argument : arguments) {
        pointers.push_back(argument.data());
    }
    // The terminating null matches what a real argv has at argv[argc].
    pointers.push_back(nullptr);
    return editor::prepareStart(static_cast<int>(arguments.size()), pointers.data());
}

// The demo folder under the data directory is what a new work folder is filled from. The tests
// compare the copied PRES.DEF against the one here.
fs::path seedFolder() {
    return platform::dataDirectory() / "demo";
}

} // namespace

class EditorStartTest : public QObject {
    Q_OBJECT

  private slots:
    void ownWorkFolder_data();
    void ownWorkFolder();
    void firstStart_data();
    void firstStart();
    void workFolderKeepsWhatItHolds_data();
    void workFolderKeepsWhatItHolds();
};

// An empty cell means the variable is unset, and HOME is pinned to /h in the test.
// MARQUELLE_WORK_DIR is used as it is. Otherwise an absolute XDG_DATA_HOME gets marquelle/work
// appended. A relative one ("x") is skipped, like an unset one, in favour of
// HOME/.local/share/marquelle/work.
void EditorStartTest::ownWorkFolder_data() {
    QTest::addColumn<QString>("workDir");
    QTest::addColumn<QString>("dataHome");
    QTest::addColumn<QString>("expected");
    QTest::newRow("MARQUELLE_WORK_DIR first") << "/w"
                                              << "/x"
                                              << "/w";
    QTest::newRow("XDG_DATA_HOME") << ""
                                   << "/x"
                                   << "/x/marquelle/work";
    QTest::newRow("relative XDG_DATA_HOME ignored") << ""
                                                    << "x"
                                                    << "/h/.local/share/marquelle/work";
    QTest::newRow("neither") << ""
                             << ""
                             << "/h/.local/share/marquelle/work";
}

void EditorStartTest::ownWorkFolder() {
    QFETCH(QString, workDir);
    QFETCH(QString, dataHome);
    const EnvironmentOverride work("MARQUELLE_WORK_DIR", unlessEmpty(workDir));
    const EnvironmentOverride data("XDG_DATA_HOME", unlessEmpty(dataHome));
    // A fixed HOME gives the fallback rows a known expected path.
    const EnvironmentOverride home("HOME", "/h");
    QTEST(QString::fromStdString(editor::ownWorkFolder().string()), "expected");
}

// boxes is the expected "|"-joined list of message titles from messageTitles(). name is raw bytes,
// so a name that is not UTF-8 can be tested.
void EditorStartTest::firstStart_data() {
    QTest::addColumn<bool>("ownFolder");
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<QByteArray>("name");
    // With its own folder, the copied defaults file is there, so no box is expected. From a
    // terminal, the current folder has no PRES.DEF, and one "Default Settings Error" box is
    // expected.
    QTest::newRow("from the desktop: its own folder, made ready")
        << true << "" << QByteArray("mine.PRS");
    QTest::newRow("from a terminal: the current folder as it is")
        << false << "Default Settings Error" << QByteArray("mine.PRS");
    // "café" in Latin-1: the name is taken byte for byte.
    QTest::newRow("a name not in UTF-8")
        << false << "Default Settings Error" << QByteArray("caf\xe9.PRS");
}

// The editor's first start with a show given relative to the folder it starts in.
void EditorStartTest::firstStart() {
    QFETCH(bool, ownFolder);
    QFETCH(QByteArray, name);
    test::EditorFixture fixture;
    // The fixture has already made its temporary folder current, so this is the folder the editor
    // starts in.
    const fs::path startFolder = fs::current_path();
    // The data home lies inside the temporary folder, so the own work folder is created there and
    // goes away with it.
    const fs::path dataHome = fixture.folder / "data";
    // With MARQUELLE_WORK_DIR unset, XDG_DATA_HOME decides the work folder, giving
    // dataHome/marquelle/work.
    const EnvironmentOverride work("MARQUELLE_WORK_DIR", std::nullopt);
    const EnvironmentOverride data("XDG_DATA_HOME", dataHome.string());
    Presentation show;
    test::addDescribedSlide(show, "one");
    test::addDescribedSlide(show, "two");
    // QByteArray::toStdString keeps the bytes as they are, so the Latin-1 0xE9 reaches the file
    // system unchanged.
    show.fileName = (fixture.folder / name.toStdString()).string();
    QCOMPARE(writePresentation(show, fixture.answers), 0);

    // The show is named relative to the start folder.
    const editor::StartRequest start =
        ownFolder ? startWith({"marquelle", "--own-folder", name.toStdString()})
                  : startWith({"marquelle", name.toStdString()});
    QVERIFY(!start.exitStatus);
    QVERIFY(start.file);
    // start.file must be resolved against the start folder before prepareStart changes the current
    // folder. The next check shows the current folder has moved in the own-folder case.
    QCOMPARE(start.file->string(), (startFolder / name.toStdString()).string());
    const fs::path workFolder = ownFolder ? dataHome / "marquelle" / "work" : startFolder;
    QCOMPARE(fs::current_path().string(), workFolder.string());

    Presentation presentation;
    editor::MainWindow window(presentation, fixture.services);
    window.commands().openFile(start.file->string());
    QTEST(fixture.messageTitles(), "boxes");
    QCOMPARE(presentation.slideCount, 2);
    // Only the own-folder start fills the work folder: the demo show is copied, PRES.DEF matches
    // the seed byte for byte, and the start folder gets no defaults file.
    if (ownFolder) {
        QVERIFY(fs::exists(workFolder / "demo.PRS"));
        QCOMPARE(contents(workFolder / "PRES.DEF"), contents(seedFolder() / "PRES.DEF"));
        QVERIFY(!fs::exists(startFolder / "PRES.DEF"));
    }
}

// before sets up the folder, defaults names which PRES.DEF content is expected afterwards, demo
// says whether demo.PRS should exist, and problem says whether prepareWorkFolder should return a
// message.
void EditorStartTest::workFolderKeepsWhatItHolds_data() {
    QTest::addColumn<QString>("before");   // "none", "empty", "own defaults", "a file"
    QTest::addColumn<QString>("defaults"); // afterwards: "starting", "own", "none"
    QTest::addColumn<bool>("demo");
    QTest::addColumn<bool>("problem");
    QTest::newRow("made: a copy of the demo") << "none"
                                              << "starting" << true << false;
    QTest::newRow("there without defaults: the starting ones, nothing else")
        << "empty"
        << "starting" << false << false;
    QTest::newRow("there with its own defaults: untouched") << "own defaults"
                                                            << "own" << false << false;
    QTest::newRow("a file in its place: why it cannot be used") << "a file"
                                                                << "none" << false << true;
}

void EditorStartTest::workFolderKeepsWhatItHolds() {
    QFETCH(QString, before);
    QFETCH(QString, defaults);
    const testing::TemporaryDirectory root;
    // The work folder is a child of the temporary root, so the "none" row starts with it absent.
    const fs::path folder = root / "work";
    if (before == "a file") {
        // A regular file sits where the folder should be, so the folder cannot be created or used.
        std::ofstream(folder) << "not a folder";
    } else if (before != "none") {
        fs::create_directory(folder);
    }
    const std::string ownDefaults = "own\n";
    if (before == "own defaults") {
        // The lowercase name checks that an existing defaults file is recognised whatever its case
        // and is not replaced by the seed's PRES.DEF.
        std::ofstream(folder / "pres.def") << ownDefaults;
    }

    // Returns nullopt when the folder is ready, and otherwise a message saying why it cannot be
    // used.
    const std::optional<std::string> problem = editor::prepareWorkFolder(folder, seedFolder());

    QTEST(problem.has_value(), "problem");
    QTEST(fs::exists(folder / "demo.PRS"), "demo");
    // The lookup ignores case because the own defaults were written as pres.def.
    const auto found = findFileIgnoringCase(folder, "PRES.DEF");
    const std::string expected = defaults == "starting" ? contents(seedFolder() / "PRES.DEF")
                                 : defaults == "own"    ? ownDefaults
                                                        : std::string();
    // When no defaults file is found, as in the "a file" row, an empty string stands for it and
    // must equal the empty expectation.
    QCOMPARE(found ? contents(*found) : std::string(), expected);
}

QTEST_MAIN(EditorStartTest)
#include "EditorStartTest.moc"
