// SPDX-License-Identifier: GPL-3.0-or-later
#include "BitmapFileWriter.h"
#include "EditorFixture.h"
#include "PresentNow.h"
#include "SlideListPanel.h"
#include "TraceReader.h"
#include "marquelle/platform/Sessions.h"

#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/types.h>

using namespace marquelle;

namespace {

// The real sessions, keeping the id of the process they start so the test can end it.
class KeptSessions final : public platform::Sessions {
  public:
    // Starts real processes through SpawnedSessions and keeps the ids of only those that started.
    platform::SpawnedSessions spawned;
    std::vector<int> processIds;

    platform::SessionResult startSession(const platform::SessionRequest& request) override {
        platform::SessionResult result = spawned.startSession(request);
        if (result.started) {
            processIds.push_back(result.processId);
        }
        return result;
    }
};

// Ends the presenters a test started, however the test ends: they wait for Space forever.
struct EndsPresenters {
    // Refers to the list in KeptSessions; declared after that object in the test, this is
    // destroyed first, so the list is still alive when the destructor runs.
    const std::vector<int>& processIds;
    ~EndsPresenters() {
        for (const int processId : processIds) {
            ::kill(processId, SIGTERM);
        }
    }
};

// Reads the trace file line by line; a file not created yet yields an empty list, so polling can
// begin before the presenter writes anything.
std::vector<std::string> traceLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace

class PresentProgramTest : public QObject {
    Q_OBJECT

  private slots:
    void presentStartsThePresenterOnTheShow();
};

void PresentProgramTest::presentStartsThePresenterOnTheShow() {
    test::EditorFixture fixture;
    KeptSessions sessions;
    const EndsPresenters ending{sessions.processIds};
    // The trace path is put in MARQUELLE_TRACE before PresentNow starts the presenter and removed
    // right after the call.
    const std::filesystem::path trace = fixture.folder / "trace.jsonl";
    ::setenv("MARQUELLE_TRACE", trace.c_str(), 1);
    // A show opened from another folder, its pictures named relative to it.
    const std::filesystem::path trip = fixture.folder / "trip";
    std::filesystem::create_directory(trip);
    Presentation presentation;
    // Two 32x24 single-colour bitmaps are written into trip, and the slides name them without a
    // folder, so loading them depends on the show's folder being passed to the presenter.
    for (const char* name : {"a.bmp", "b.bmp"}) {
        demo::writeFile((trip / name).string(),
                        demo::bitmapFile24(32, 24, [](auto, auto) { return 0x336699u; }));
        test::addDescribedSlide(presentation, name).imageFile = name;
    }
    presentation.fileName = (trip / "trip.PRS").string();
    presentation.untitled = 0;
    editor::EditorServices services{fixture.answers, sessions, fixture.devices};
    editor::SlideListPanel panel(presentation, services, nullptr);

    editor::PresentNow(presentation, &panel, 0, services);

    ::unsetenv("MARQUELLE_TRACE");
    QVERIFY2(fixture.answers.messages.empty(), qPrintable(fixture.messageTitles()));
    QCOMPARE(sessions.processIds.size(), std::size_t{1});
    // The presenter waits for Space before its first slide, which it has loaded by then.
    const auto loaded = [&trace] {
        for (const auto& event : test_support::parseTrace(traceLines(trace))) {
            if (event.name == "slide_loaded" || event.name == "image_missing") {
                return event.name;
            }
        }
        return std::string();
    };
    // Polls for up to 30 seconds; an image_missing result would mean the pictures were not found
    // relative to the show's folder.
    QTRY_VERIFY_WITH_TIMEOUT(!loaded().empty(), 30000);
    QCOMPARE(loaded(), std::string("slide_loaded"));
    const auto events = test_support::parseTrace(traceLines(trace));
    // The first event names the scratch file temp.tmp and both slides, not the show's own file.
    QCOMPARE(events.front().name, std::string("show_start"));
    QCOMPARE(events.front().text("file"), std::string("temp.tmp"));
    QCOMPARE(events.front().integer("slides"), std::int64_t{2});
}

QTEST_MAIN(PresentProgramTest)
#include "PresentProgramTest.moc"
