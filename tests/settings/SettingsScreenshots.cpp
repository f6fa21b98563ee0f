// SPDX-License-Identifier: GPL-3.0-or-later
// Takes a picture of each page of the settings window, opened on a sample slide, for the help
// document: settings_screenshots FOLDER. Run it under a real X server (xvfb-run).

#include "SettingsFixture.h"

#include "NotebookTabBar.h"
#include "SettingsNotebook.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>

using namespace marquelle;

// Fills slide 2 of a three-slide presentation with non-default values on every page, so that no
// screenshot shows an empty form. It then opens the settings window on that slide and saves one
// PNG for each of the five notebook pages. It exits with 2 on a wrong argument count and with 1 if
// any file fails to save.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: settings_screenshots FOLDER\n");
        return 2;
    }
    Presentation presentation;
    settings_test::addSlides(presentation, 3);
    Slide& slide = *slideAt(presentation, 2);
    slide.imageFile = "/home/user/pictures/harbour.bmp";
    slide.description = "The harbour at dawn";
    slide.fitToScreen = 1;
    slide.useSound = 1;
    slide.delayImage = 1;
    slide.delaySec = 2;
    slide.advanceMethod = Keyboard;
    slide.advanceKey = 1;
    slide.soundType = 1;
    slide.soundFile = "/home/user/sounds/gulls.wav";
    slide.volume = 70;
    slide.cdTrack = 1;
    slide.fadeIn = 1;
    slide.fadeInSec = 2;
    slide.startAtImage = 1;
    slide.endWithImage = 1;
    slide.fadeOut = 1;
    slide.fadeOutSec = 1;
    slide.fadeOutTenths = 5;

    settings_test::SettingsServices services;
    editor::SettingsWindow* window =
        settings_test::openSettings(presentation, services.services, 2);
    const char* names[] = {"settings-image.png", "settings-next-image.png", "settings-sound.png",
                           "settings-sound-entry.png", "settings-sound-exit.png"};
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    int failures = 0;
    // The names follow the tab order (Image, Next Image, Sound, Sound Entry, Sound Exit), so index
    // selects both the page and its file.
    for (int index = 0; index < 5; ++index) {
        window->notebook()->setCurrentIndex(index);
        // Lets the page switch be laid out and painted before grab() renders the window.
        QApplication::processEvents();
        const QString path = folder.filePath(QString::fromLatin1(names[index]));
        // A failed save is counted, but the loop goes on so that the other pages are still
        // written.
        if (!window->grab().save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            ++failures;
        }
    }
    delete window;
    return failures == 0 ? 0 : 1;
}
