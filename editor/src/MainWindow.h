// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DocumentCommands.h"
#include "TimelineWindow.h"
#include "EditorServices.h"
#include "VideoExport.h"
#include "marquelle/document/Presentation.h"
#include "marquelle/platform/MediaDevices.h"

#include <QMainWindow>
#include <QMenu>

#include <memory>

namespace Ui {
class MainWindow;
}

namespace marquelle::editor {

// Menu 500: its submenus and commands.
enum class MainMenuId : int {
    FileMenu = 100,
    New = 101,
    Open = 102,
    Close = 103,
    DefaultSettings = 104,
    Save = 105,
    SaveAs = 106,
    Exit = 107,
    About = 108,
    Help = 109,
    Contact = 110,
    HelpMenu = 120,
    AboutMenu = 121,
};

// The editor's main window ("MyClass"): the menu, the title naming the document, and the
// client area that the slide list panel covers while a presentation is open.
class MainWindow final : public QMainWindow, public DocumentWindow {
    Q_OBJECT

  public:
    MainWindow(Presentation& presentation, EditorServices& services);
    ~MainWindow() override;

    // Ends the editor as Exit does but without a question: nothing is saved, the default
    // settings are written. For a request to end from outside (a termination signal).
    void endWithoutQuestions();

    // Sizes and centres the window for a screen of that size, and shows it.
    void placeAndShow(int screenWidth, int screenHeight);

    [[nodiscard]] DocumentCommands& commands() { return mCommands; }
    [[nodiscard]] VideoExport& videoExport() { return mVideoExport; }
    [[nodiscard]] QWidget* clientArea() const;
    // The timeline window, made when first asked for.
    TimelineWindow& timeline();

    WindowHandle dialogOwner() override;
    WindowHandle createPanel(Presentation& presentation) override;
    void dismissPanel(WindowHandle panel) override;
    void setTitle(const std::string& title) override;
    void showFileUsed(const std::string& path) override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void onCreate();
    void addShortcuts();
    void fillRecentMenu();
    void onNew();
    void onOpen();
    void onClose();
    void onDefaultSettings();
    void onSave();
    void onSaveAs();
    void onExportVideo();
    void onExit();
    void onHelp();
    void ShowAbout();
    void onContact();
    void keepPanelOnClientBottom();

    std::unique_ptr<Ui::MainWindow> mUi;
    Presentation& mPresentation;
    EditorServices& mServices;
    DocumentCommands mCommands;
    VideoExport mVideoExport;
    QMenu* mRecentMenu = nullptr;
    TimelineWindow* mTimeline = nullptr;
};

} // namespace marquelle::editor
