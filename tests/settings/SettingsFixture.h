// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Opens the settings window on a small presentation and reaches its pages and controls.

#include "ImagePage.h"
#include "NextImagePage.h"
#include "ScriptedDialogs.h"
#include "SettingsWindow.h"
#include "SoundEntryPage.h"
#include "SoundExitPage.h"
#include "SoundPage.h"

#include "marquelle/document/Presentation.h"
#include "marquelle/platform/RecordingMediaDevices.h"
#include "marquelle/platform/Sessions.h"

#include <QCoreApplication>
#include <QTest>

#include <initializer_list>
#include <string>

namespace marquelle::settings_test {

// The settings window starts no program.
class NoSessions final : public platform::Sessions {
  public:
    platform::SessionResult startSession(const platform::SessionRequest&) override {
        return {false, "not in this test"};
    }
};

// The editor's services for the settings window: scripted dialogs and recording sound devices
// (silent unless a test gives them a script).
struct SettingsServices {
    explicit SettingsServices(platform::MediaScript script = {}) : devices(std::move(script)) {}

    test::ScriptedDialogs dialogs;
    NoSessions sessions;
    platform::RecordingMediaDevices devices;
    editor::EditorServices services{dialogs, sessions, devices};
};

// `count` slides numbered from 1, described "Slide 1", "Slide 2"...
inline void addSlides(Presentation& presentation, int count) {
    for (int position = 1; position <= count; ++position) {
        Slide& slide = appendSlide(presentation);
        slide.order = static_cast<std::int16_t>(position);
        slide.description = "Slide " + std::to_string(position);
    }
}

// The open settings window, or null.
inline editor::SettingsWindow* settingsWindow(Presentation& presentation) {
    return qobject_cast<editor::SettingsWindow*>(static_cast<QWidget*>(presentation.settingsFrame));
}

inline editor::SettingsWindow* openSettings(Presentation& presentation,
                                            editor::EditorServices& services, std::int32_t slide) {
    presentation.currentSlide = slide;
    editor::OpenSettingsWindow(presentation, services);
    return settingsWindow(presentation);
}

template <typename Page> Page* page(Presentation& presentation) {
    constexpr std::size_t index = std::is_same_v<Page, editor::ImagePage>        ? 0
                                  : std::is_same_v<Page, editor::NextImagePage>  ? 1
                                  : std::is_same_v<Page, editor::SoundPage>      ? 2
                                  : std::is_same_v<Page, editor::SoundEntryPage> ? 3
                                                                                 : 4;
    return qobject_cast<Page*>(static_cast<QWidget*>(presentation.pageWindows[index]));
}

template <typename Page> QWidget* control(Presentation& presentation, typename Page::Id id) {
    return page<Page>(presentation)->control(id);
}

inline void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Presses OK or Cancel on `Page` and lets the closed window go.
template <typename Page> void press(Presentation& presentation, typename Page::Id button) {
    click(control<Page>(presentation, button));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Replaces what a spin button or field shows by typing `text`, as a user would.
inline void typeInto(QWidget* widget, const QString& text) {
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) {
        QTest::keyClick(widget, Qt::Key_Delete);
    }
    QTest::keyClicks(widget, text);
}

// Spins with the arrow keys: `steps` presses of Up (or Down when negative).
inline void spin(QWidget* widget, int steps) {
    for (int step = 0; step < std::abs(steps); ++step) {
        QTest::keyClick(widget, steps > 0 ? Qt::Key_Up : Qt::Key_Down);
    }
}

// The ids among `ids` whose enabled state is not `enabled`, for a readable failure.
template <typename Page>
QString wrongStates(Presentation& presentation, std::initializer_list<typename Page::Id> ids,
                    bool enabled) {
    QString wrong;
    for (const auto id : ids) {
        if (control<Page>(presentation, id)->isEnabled() != enabled) {
            wrong += QString::number(static_cast<int>(id)) + QLatin1Char(' ');
        }
    }
    return wrong;
}

} // namespace marquelle::settings_test
