// SPDX-License-Identifier: GPL-3.0-or-later
// The timeline window on a copy of the demo show, with the real presenter's dry run (found on
// PATH): its bars where the presenter's own trace puts the slides and sounds, clicks that reach
// the list and the settings window, and a timeline that follows the show's changes.
#include "EditorFixture.h"
#include "MainWindow.h"
#include "SlideListPanel.h"
#include "TimelineWindow.h"
#include "TraceReader.h"
#include "marquelle/platform/DataFiles.h"

#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <filesystem>

using namespace marquelle;
namespace fs = std::filesystem;

namespace {

// Upper bound for each wait on the external presenter and on the timeline's shown signal.
constexpr int runWaitMs = 20000;

struct EditorWithTimeline {
    test::EditorFixture fixture;
    Presentation presentation;
    std::unique_ptr<editor::MainWindow> window;
    fs::path file;

    // The demo folder is copied into the fixture's folder so saves and runs never touch the
    // installed data. The show is opened through the window's own command, then the window is
    // shown so keys reach it.
    EditorWithTimeline() {
        const fs::path folder = fixture.folder.path() / "demo";
        fs::copy(platform::dataDirectory() / "demo", folder, fs::copy_options::recursive);
        file = folder / "demo.PRS";
        window = std::make_unique<editor::MainWindow>(presentation, fixture.services);
        window->commands().openFile(file.string());
        window->show();
    }

    editor::TimelineWindow& timeline() { return window->timeline(); }
    editor::TimelineView& view() { return timeline().view(); }
    // The panel is looked up anew from commands().activePanel() each call rather than kept.
    QListWidget& list() {
        return *static_cast<QWidget*>(window->commands().activePanel())
                    ->findChild<QListWidget*>("slideList");
    }

    // Ctrl+T, then the first timeline drawn.
    bool openTimeline() {
        // The spy is made before the key press, so a shown signal emitted at once is not missed.
        // The method returns false if the window never becomes active, the timeline stays hidden,
        // or nothing is drawn within runWaitMs.
        QSignalSpy shown(&timeline(), &editor::TimelineWindow::shown);
        if (!QTest::qWaitForWindowActive(window.get())) {
            return false;
        }
        QTest::keyClick(window.get(), Qt::Key_T, Qt::ControlModifier);
        return timeline().isVisible() && shown.wait(runWaitMs);
    }

    // The presenter's own trace of the saved show, run as the timeline runs it.
    [[nodiscard]] std::vector<test_support::TraceEvent> trace() const {
        QProcess present;
        // One dry pass with a press after 1000 ms, resolving files against the show's own folder;
        // "--" ends the options before the file name.
        present.start(QStringLiteral("present"),
                      {"--dry-run", "--passes", "1", "--press-after", "1000", "--base-dir",
                       QString::fromStdString(file.parent_path().string()), "--",
                       QString::fromStdString(file.string())});
        // A run that does not finish in time yields no events, which the caller's non-empty check
        // catches. Blank lines from the split are dropped before parsing.
        if (!present.waitForFinished(runWaitMs)) {
            return {};
        }
        std::vector<std::string> lines;
        for (const QByteArray& line : present.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty()) {
                lines.push_back(line.toStdString());
            }
        }
        return test_support::parseTrace(lines);
    }
};

} // namespace

class TimelineTest : public QObject {
    Q_OBJECT

  private slots:
    void barsSitAtTheDryRunsTimes();
    void clickSelectsAndDoubleClickOpensTheSettings();
    void followsChangesAndUndo();
    void anUnreadableTraceIsSaid();
};

void TimelineTest::barsSitAtTheDryRunsTimes() {
    EditorWithTimeline editor;
    QVERIFY(editor.openTimeline());
    const auto events = editor.trace();
    QVERIFY(!events.empty());
    // Times are measured from the first pass_start plus 1000 ms, the same figure passed as
    // --press-after. With pass_start at 50 ms, an advance at 4050 ms ends its bar at xOf(3000).
    const std::int64_t origin = test_support::eventsNamed(events, "pass_start").at(0).tMs + 1000;
    editor::TimelineView& view = editor.view();
    const auto& slides = view.timeline().slides;

    const auto advances = test_support::eventsNamed(events, "advance");
    QCOMPARE(slides.size(), advances.size());
    std::int64_t startMs = origin;
    // Each advance closes one slide bar, which spans from the previous advance (or the origin) to
    // this one. QRect's right() is left plus width minus one, hence the +1. Slides advanced by key
    // or button must carry a wait.
    for (std::size_t index = 0; index < advances.size(); ++index) {
        const auto& advance = advances[index];
        QCOMPARE(slides[index].number, advance.integer("slide"));
        QCOMPARE(view.slideBar(index).left(), view.xOf(startMs - origin));
        QCOMPARE(view.slideBar(index).right() + 1, view.xOf(advance.tMs - origin));
        const bool waits = advance.text("by") == "key" || advance.text("by") == "button";
        QCOMPARE(slides[index].wait != editor::TimelineSlide::Wait::None, waits);
        startMs = advance.tMs;
    }
    // The delayed slide: its picture where the trace draws it, the delay before it.
    for (const auto& draw : test_support::eventsNamed(events, "draw")) {
        // Slide numbers in the trace start at 1, bar indexes at 0. Each delay bar ends where the
        // trace draws that slide's picture.
        const auto index = static_cast<std::size_t>(draw.integer("slide") - 1);
        QCOMPARE(view.delayBar(index).right() + 1, view.xOf(draw.tMs - origin));
    }
    QVERIFY(view.delayBar(3).width() > 0);

    // One sound bar per sound_start, in trace order, each tied to the same slide and starting at
    // its start time.
    const auto starts = test_support::eventsNamed(events, "sound_start");
    const auto& sounds = view.timeline().sounds;
    QCOMPARE(sounds.size(), starts.size());
    for (std::size_t index = 0; index < starts.size(); ++index) {
        QCOMPARE(sounds[index].slide, starts[index].integer("slide"));
        QCOMPARE(view.soundBar(index).left(), view.xOf(starts[index].tMs - origin));
    }
    QCOMPARE(sounds[0].kind, editor::TimelineSound::Kind::Wave);
    // The first sound fades in from silence: its level climbs step by step.
    QCOMPARE(sounds[0].levels.front().second, 0);
    // std::is_sorted with < only requires the first ten levels never to fall.
    QVERIFY(std::is_sorted(sounds[0].levels.begin(), sounds[0].levels.begin() + 10,
                           [](auto a, auto b) { return a.second < b.second; }));
    const auto midi = std::find_if(sounds.begin(), sounds.end(),
                                   [](const auto& sound) { return sound.slide == 4; });
    QVERIFY(midi != sounds.end());
    QCOMPARE(midi->kind, editor::TimelineSound::Kind::Midi);

    // The total runs from the origin to the last advance, formatted by timelineTimeText.
    const std::int64_t totalMs = advances.back().tMs - origin;
    QCOMPARE(editor.timeline().findChild<QLabel*>("totalLabel")->text(),
             "Total length: " + editor::timelineTimeText(totalMs));
}

void TimelineTest::clickSelectsAndDoubleClickOpensTheSettings() {
    EditorWithTimeline editor;
    QVERIFY(editor.openTimeline());
    editor::TimelineView& view = editor.view();

    // A single click on bar 2 selects list row 2 but opens no settings window.
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.slideBar(2).center());
    QCOMPARE(editor.list().currentRow(), 2);
    QVERIFY(editor.presentation.settingsFrame == nullptr);
    // The sound's bar stands for its slide too.
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.soundBar(0).center());
    QCOMPARE(editor.list().currentRow(), 0);

    // Bar 4 is slide 5: the double click opens its settings.
    QTest::mouseDClick(&view, Qt::LeftButton, {}, view.slideBar(4).center());
    auto* settings = static_cast<QWidget*>(editor.presentation.settingsFrame);
    QVERIFY(settings != nullptr);
    QCOMPARE(editor.presentation.currentSlide, 5);
    // A second settings window never opens over the first.
    QTest::mouseDClick(&view, Qt::LeftButton, {}, view.slideBar(1).center());
    QCOMPARE(editor.presentation.currentSlide, 5);
    QTest::mouseClick(settings->findChildren<QPushButton*>("cancelButton").constFirst(),
                      Qt::LeftButton);
    // Cancel closes the settings window and clears settingsFrame.
    QVERIFY(editor.presentation.settingsFrame == nullptr);
}

void TimelineTest::followsChangesAndUndo() {
    EditorWithTimeline editor;
    QVERIFY(editor.openTimeline());
    // The bar count of the unchanged show; removal must drop it by one and undo must bring it
    // back.
    const std::size_t slides = editor.view().timeline().slides.size();
    // The spy counts from here: one shown for the removal and one for the burst below, so a count
    // of 2 means the burst caused exactly one run.
    QSignalSpy shown(&editor.timeline(), &editor::TimelineWindow::shown);

    // The editor's keys work in its own window.
    editor.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor.window.get()));
    // Row 0 is made current and Yes is queued, so the panel's Remove takes the first slide without
    // a real question.
    editor.list().setCurrentRow(0);
    editor.fixture.answers.messageAnswers = {platform::MBID_YES};
    static_cast<QWidget*>(editor.window->commands().activePanel())
        ->findChild<QPushButton*>("removeButton")
        ->click();
    QCOMPARE(editor.presentation.slideCount, static_cast<std::int32_t>(slides - 1));
    QVERIFY(shown.wait(runWaitMs));
    QCOMPARE(editor.view().timeline().slides.size(), slides - 1);

    // Changes in a burst: one run, of the newest show.
    QTest::keyClick(editor.window.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(editor.window.get(), Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(editor.window.get(), Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(shown.wait(runWaitMs));
    // Waiting until the run is idle before counting lets a late extra run show up in
    // shown.count().
    QTRY_VERIFY_WITH_TIMEOUT(!editor.timeline().run().busy(), runWaitMs);
    QCOMPARE(shown.count(), 2);
    QCOMPARE(editor.view().timeline().slides.size(), slides);

    // Closed: nothing to play.
    editor.window->commands().onClose();
    QVERIFY(shown.wait(runWaitMs));
    QVERIFY(editor.view().timeline().slides.empty());
}

void TimelineTest::anUnreadableTraceIsSaid() {
    const editor::Timeline timeline =
        editor::readTimeline("{\"t_ms\":0,\"event\":\"pass_start\",\"pass\":1}\nnot json\n", 1000);
    QVERIFY(timeline.error.contains("Line 2"));
    QVERIFY(timeline.slides.empty());
}

QTEST_MAIN(TimelineTest)
#include "TimelineTest.moc"
