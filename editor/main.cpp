// SPDX-License-Identifier: GPL-3.0-or-later
// marquelle: the editor. Everything but the choice of back ends lives in marquelle_editor.
#include "EditorStart.h"
#include "MainWindow.h"
#include "SplashWindow.h"
#include "StartupSound.h"
#include "SystemServices.h"
#include "TerminationSignals.h"
#include "marquelle/document/Presentation.h"

#include <QApplication>
#include <QScreen>

int main(int argumentCount, char** arguments) {
    using namespace marquelle;
    const editor::StartRequest start = editor::prepareStart(argumentCount, arguments);
    if (start.exitStatus) {
        return *start.exitStatus;
    }
    // The sound comes first so that the logo is not held up by the window system's start.
    editor::SystemServices system;

    const auto application = editor::openDisplay(argumentCount, arguments);
    QApplication::setApplicationName("Marquelle");
    QApplication::setDesktopFileName("io.github.marquelle.Marquelle");

    editor::SplashWindow splash;
    const editor::StartupSound startupSound(&system.services().devices,
                                            [&splash] { splash.showLogo(); });

    Presentation presentation;
    editor::MainWindow mainWindow(presentation, system.services());
    const editor::TerminationSignals termination(
        [&mainWindow] { mainWindow.endWithoutQuestions(); });
    const QRect screen = QGuiApplication::primaryScreen() != nullptr
                             ? QGuiApplication::primaryScreen()->geometry()
                             : QRect(0, 0, 640, 480);
    mainWindow.placeAndShow(screen.width(), screen.height());
    if (start.file) {
        mainWindow.commands().openFile(start.file->string());
    }
    return QApplication::exec();
}
