// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindow.h"
#include "EditorSettings.h"

#include "AboutBox.h"
#include "AddPictures.h"
#include "ContactBox.h"
#include "Logo.h"
#include "PresentNow.h"
#include "PresentationMonitor.h"
#include "SlideListPanel.h"
#include "WindowPlacement.h"
#include "marquelle/document/DefaultsFile.h"
#include "marquelle/platform/DataFiles.h"
#include "marquelle/platform/Dialogs.h"
#include "marquelle/platform/TemplateScale.h"
#include "ui_MainWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QUndoStack>

#include <algorithm>
#include <filesystem>
#include <iostream>

namespace marquelle::editor {
namespace {

// Writes each message as one line on standard error, with the text's line breaks turned into
// spaces. It stands in for message boxes where none may be shown.
class StandardErrorMessages final : public MessageSink {
  public:
    void showMessage(const std::string& text, const std::string& title) override {
        std::string line = text;
        std::replace(line.begin(), line.end(), '\n', ' ');
        std::cerr << "marquelle: " << title << ": " << line << "\n";
    }
};

} // namespace

MainWindow::MainWindow(Presentation& presentation, EditorServices& services)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                               Qt::WindowCloseButtonHint),
      mUi(std::make_unique<Ui::MainWindow>()), mPresentation(presentation), mServices(services),
      mCommands(presentation, *this, services), mVideoExport(presentation, services, this) {
    mUi->setupUi(this);
    setWindowIcon(makeWindowIcon());
    // Resizes of the client area reach eventFilter, which keeps the slide list panel on the client
    // area's bottom edge.
    mUi->clientArea->installEventFilter(this);
    connect(mUi->actionNew, &QAction::triggered, this, &MainWindow::onNew);
    connect(mUi->actionOpen, &QAction::triggered, this, &MainWindow::onOpen);
    connect(mUi->actionClose, &QAction::triggered, this, &MainWindow::onClose);
    connect(mUi->actionDefaultSettings, &QAction::triggered, this, &MainWindow::onDefaultSettings);
    connect(mUi->actionSave, &QAction::triggered, this, &MainWindow::onSave);
    connect(mUi->actionSaveAs, &QAction::triggered, this, &MainWindow::onSaveAs);
    connect(mUi->actionExportVideo, &QAction::triggered, this, &MainWindow::onExportVideo);
    connect(mUi->actionExit, &QAction::triggered, this, &MainWindow::onExit);
    connect(mUi->actionHelp, &QAction::triggered, this, &MainWindow::onHelp);
    connect(mUi->actionAbout, &QAction::triggered, this, &MainWindow::ShowAbout);
    connect(mUi->actionContact, &QAction::triggered, this, &MainWindow::onContact);
    // After the File menu's own items, before the separator above Exit.
    const QList<QAction*> fileItems = mUi->fileMenu->actions();
    const auto exitAt = fileItems.indexOf(mUi->actionExit);
    // When Exit has an item above it, normally its separator, the monitor menu goes before that
    // item. When Exit is first or is not found (-1), it goes before Exit itself.
    mUi->fileMenu->insertMenu(exitAt > 0 ? fileItems.at(exitAt - 1) : mUi->actionExit,
                              makePresentationMonitorMenu(this));
    addShortcuts();
    // This runs last, once the menus and shortcuts exist.
    onCreate();
}

MainWindow::~MainWindow() {
    // frameWindow is cleared only while it still names this window, so a window registered there
    // later is not erased.
    if (mPresentation.frameWindow == static_cast<QWidget*>(this)) {
        mPresentation.frameWindow = nullptr;
    }
}

// The keys desktop programs have for these commands, shown in the menu beside them.
void MainWindow::addShortcuts() {
    mUi->actionNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    mUi->actionOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    mUi->actionSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    mUi->actionSaveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    mUi->actionExit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    auto* addPictures = new QAction(QStringLiteral("Add &Pictures..."), this);
    addPictures->setObjectName(QStringLiteral("actionAddPictures"));
    addPictures->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    connect(addPictures, &QAction::triggered, this,
            [this] { AddPictures(mPresentation, mServices, mCommands.history()); });

    mRecentMenu = new QMenu(QStringLiteral("Open &Recent"), this);
    mRecentMenu->setObjectName(QStringLiteral("recentMenu"));
    connect(mRecentMenu, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    // Filling the menu once here sets its enabled state before it is first opened; aboutToShow
    // refills it on every opening.
    fillRecentMenu();

    // The undo and redo actions from the stack enable, disable and rename themselves as the
    // history changes.
    QUndoStack& steps = mCommands.history().stack();
    QAction* undo = steps.createUndoAction(this, QStringLiteral("&Undo"));
    undo->setObjectName(QStringLiteral("actionUndo"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = steps.createRedoAction(this, QStringLiteral("&Redo"));
    redo->setObjectName(QStringLiteral("actionRedo"));
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    auto* timelineItem = new QAction(QStringLiteral("&Timeline..."), this);
    timelineItem->setObjectName(QStringLiteral("actionTimeline"));
    timelineItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(timelineItem, &QAction::triggered, this, [this] {
        TimelineWindow& window = timeline();
        window.show();
        window.raise();
        window.activateWindow();
    });

    // After the menu's own items, before Exit and its separator.
    const QList<QAction*> items = mUi->fileMenu->actions();
    const qsizetype exitAt = items.indexOf(mUi->actionExit);
    QAction* before =
        exitAt > 0 && items[exitAt - 1]->isSeparator() ? items[exitAt - 1] : mUi->actionExit;
    mUi->fileMenu->insertSeparator(before);
    mUi->fileMenu->insertActions(before,
                                 {mRecentMenu->menuAction(), addPictures, undo, redo, timelineItem});
}

void MainWindow::onCreate() {
    // This resets to an empty show, and sets frameWindow to this window, which the destructor
    // later clears.
    clearPresentation(mPresentation);
    mPresentation.untitled = 0;
    mPresentation.modified = 0;
    mPresentation.newSlidePending = 0;
    mPresentation.imageDir.clear();
    mPresentation.soundDir.clear();
    mPresentation.frameWindow = static_cast<QWidget*>(this);
    mCommands.readDefaultsAtStart();
}

void MainWindow::endWithoutQuestions() {
    // No box: one would wait for an answer that an ending session never gives.
    StandardErrorMessages messages;
    // The default settings are still written, but any message about them goes to standard error.
    mCommands.writeDefaultsAtEnd(messages);
    // Every event loop ends, a modal box's too; closing the windows would ask about the show.
    QCoreApplication::exit(0);
}

void MainWindow::placeAndShow(int screenWidth, int screenHeight) {
    const ScreenPlacement placement = mainWindowPlacement(screenWidth, screenHeight);
    showInFrame(*this, QRect(placement.x, topFromScreenTop(placement, screenHeight),
                             placement.width, placement.height));
    activateWindow();
}

QWidget* MainWindow::clientArea() const {
    return mUi->clientArea;
}

TimelineWindow& MainWindow::timeline() {
    // The window is made on the first call with this window as its parent, so it is destroyed with
    // it. Every later call returns the same window.
    if (mTimeline == nullptr) {
        mTimeline = new TimelineWindow(mPresentation, mCommands.history(), this);
    }
    return *mTimeline;
}

WindowHandle MainWindow::dialogOwner() {
    return static_cast<QWidget*>(this);
}

WindowHandle MainWindow::createPanel(Presentation& presentation) {
    // The panel is a child of the client area, so it is placed in it and destroyed with it.
    auto* panel =
        new SlideListPanel(presentation, mServices, mUi->clientArea, &mCommands.history());
    // Queued: the open dismisses the panel that reports the drop.
    connect(
        panel, &SlideListPanel::showFileDropped, this,
        [this](const std::string& path) { mCommands.openFile(path); }, Qt::QueuedConnection);
    platform::scaleTemplate(*panel, platform::templateScaleForPrimaryScreen());
    // This moves every panel in the client area, the new one included, to the bottom edge before
    // it is shown.
    keepPanelOnClientBottom();
    panel->show();
    panel->setFocus();
    return static_cast<QWidget*>(panel);
}

// A dismissed panel is never shown again, so it goes at once.
void MainWindow::dismissPanel(WindowHandle panel) {
    // Deleting the widget also removes it from the client area's children.
    delete static_cast<QWidget*>(panel);
}

// The last shows opened or saved, newest first, kept with the editor's settings (no part of a
// show nor of its defaults file).
namespace {

constexpr const char* recentKey = "recentShows";
// At most 8 shows are kept.
constexpr int recentKept = 8;

QStringList recentShows() {
    return editorSettings().value(QString::fromLatin1(recentKey)).toStringList();
}

} // namespace

void MainWindow::showFileUsed(const std::string& path) {
    std::error_code error;
    // The path is made absolute and normalised, so one show reached under two relative names gets
    // one entry. If absolute() fails, the path is kept as given.
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    const QString name = QFile::decodeName(
        QByteArray::fromStdString(error ? path : absolute.lexically_normal().string()));
    QStringList shows = recentShows();
    // A show already listed moves to the front: using b in [a, b, c] gives [b, a, c]. A ninth
    // distinct show drops the oldest entry.
    shows.removeAll(name);
    shows.prepend(name);
    while (shows.size() > recentKept) {
        shows.removeLast();
    }
    editorSettings().setValue(QString::fromLatin1(recentKey), shows);
    fillRecentMenu();
}

void MainWindow::fillRecentMenu() {
    mRecentMenu->clear();
    const QStringList shows = recentShows();
    for (qsizetype index = 0; index < shows.size(); ++index) {
        const QString show = shows[index];
        // Each entry is numbered from 1, and the "&" makes its digit the entry's shortcut key in
        // the menu.
        QAction* item = mRecentMenu->addAction(QStringLiteral("&%1 %2").arg(index + 1).arg(show));
        // The path is captured by value, so each item opens its own show even after the list is
        // rebuilt.
        connect(item, &QAction::triggered, this,
                [this, show] { mCommands.openFile(QFile::encodeName(show).toStdString()); });
    }
    mRecentMenu->setEnabled(!shows.isEmpty());
}

void MainWindow::setTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

void MainWindow::keepPanelOnClientBottom() {
    for (auto* panel : mUi->clientArea->findChildren<SlideListPanel*>()) {
        // The panel keeps its own height and sits at the client area's left edge, flush with its
        // bottom.
        panel->move(0, mUi->clientArea->height() - panel->height());
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mUi->clientArea && event->type() == QEvent::Resize) {
        keepPanelOnClientBottom();
    }
    // The base result is returned, so the resize still reaches the client area.
    return QMainWindow::eventFilter(watched, event);
}

// The settings window, minimised with this one, comes back with it.
void MainWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    auto* settings = static_cast<QWidget*>(mPresentation.settingsFrame);
    // This acts only on a state change that leaves this window not minimised, and only while the
    // settings window exists and is minimised.
    if (event->type() == QEvent::WindowStateChange && !isMinimized() && settings != nullptr &&
        settings->isMinimized()) {
        settings->showNormal();
        settings->raise();
        settings->activateWindow();
    }
}

// While the settings window edits a slide it disables this window; a close request from the
// desktop must not pull the presentation from under it.
void MainWindow::closeEvent(QCloseEvent* event) {
    // The checks run in order and stop at the first refusal. A disabled window refuses at once,
    // then the video export may refuse, and only then can the document commands ask about saving.
    // The export is cancelled only after the close has been agreed to.
    if (isEnabled() && mVideoExport.mayEnd() && mCommands.onCloseRequest()) {
        mVideoExport.cancelQuietly();
        event->accept();
    } else {
        event->ignore();
    }
}

void MainWindow::onNew() {
    mCommands.onNew();
}

void MainWindow::onOpen() {
    mCommands.onOpen();
}

void MainWindow::onClose() {
    mCommands.onClose();
}

void MainWindow::onDefaultSettings() {
    mCommands.onDefaultSettings();
}

void MainWindow::onSave() {
    mCommands.onSave();
}

void MainWindow::onExportVideo() {
    mVideoExport.start();
}

void MainWindow::onSaveAs() {
    mCommands.onSaveAs();
}

void MainWindow::onExit() {
    // close() goes through closeEvent, so Exit asks the same questions as the desktop's close
    // button.
    close();
}

void MainWindow::onHelp() {
    ShowHelp(static_cast<QWidget*>(this), mServices);
}

// "thanks.WAV" plays while the box is open and stops when it closes; the box works without it.
void MainWindow::ShowAbout() {
    // Device 0 means no sound was opened. It stays 0 when the file is not found, so close() is
    // then skipped.
    platform::DeviceId device = 0;
    const auto sound = platform::findDataFile("thanks.WAV");
    if (sound) {
        mServices.devices.openElement(sound->string(), true, true, device);
        mServices.devices.play(device, false);
    }
    AboutBox about(mUi->clientArea);
    // The sound plays during the modal box and is closed only after the box has been dismissed.
    about.exec();
    if (device != 0) {
        mServices.devices.close(device);
    }
}

void MainWindow::onContact() {
    ContactBox contact(mUi->clientArea);
    contact.exec();
}

} // namespace marquelle::editor
