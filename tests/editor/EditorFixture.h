// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CurrentDirectoryGuard.h"
#include "EditorServices.h"
#include "RecordingSessions.h"
#include "ScriptedDialogs.h"
#include "TemporaryDirectory.h"
#include "marquelle/document/Presentation.h"
#include "marquelle/document/PresentationFile.h"
#include "marquelle/platform/RecordingMediaDevices.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>

namespace marquelle::test {

// A fresh current folder and the editor's services for one test: scripted dialogs, recorded
// sessions and sound devices that only record.
struct EditorFixture {
    testing::TemporaryDirectory folder;
    testing::CurrentDirectoryGuard current{folder.path()};
    ScriptedDialogs answers;
    RecordingSessions sessions;
    platform::RecordingMediaDevices devices{platform::MediaScript{}};
    editor::EditorServices services{answers, sessions, devices};

    // "@/" at the start of a scripted path stands for this test's folder.
    [[nodiscard]] std::string inFolder(const QString& path) const {
        std::string text = path.toStdString();
        if (text.rfind("@/", 0) == 0) {
            text = (folder.path() / text.substr(2)).string();
        }
        return text;
    }

    void scriptFiles(const QStringList& paths) {
        for (const QString& path : paths) {
            answers.fileAnswers.push_back(inFolder(path));
        }
    }

    [[nodiscard]] QString messageTitles() const {
        QStringList titles;
        for (const auto& message : answers.messages) {
            titles << QString::fromStdString(message.title);
        }
        return titles.join('|');
    }
};

// Appends a slide described as given, numbered in list order.
inline Slide& addDescribedSlide(Presentation& presentation, const std::string& description) {
    Slide& slide = appendSlide(presentation);
    slide.order = static_cast<std::int16_t>(presentation.slideCount);
    slide.description = description;
    return slide;
}

// The number of slides a presentation file holds, or -1 when it cannot be read.
inline int slidesInFile(const std::filesystem::path& path) {
    Presentation read;
    read.fileName = path.string();
    ScriptedDialogs quiet;
    if (readPresentation(read, quiet) != 0) {
        return -1;
    }
    return read.slideCount;
}

} // namespace marquelle::test
