// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ChooseFile.h"
#include "EditorServices.h"
#include "ShowHistory.h"
#include "marquelle/document/Presentation.h"
#include "marquelle/platform/Dialogs.h"

#include <cstdint>
#include <optional>
#include <string>

namespace marquelle::editor {

// What the document commands need of the main window: the slide list panels it shows over its
// client area, and its title. As the owner of a file chooser it is the main client window, and
// a chosen presentation file's name becomes its title.
class DocumentWindow : public FileChooserOwner {
  public:
    virtual WindowHandle createPanel(Presentation& presentation) = 0;
    virtual void dismissPanel(WindowHandle panel) = 0;
    virtual void setTitle(const std::string& title) = 0;

    void showChosenFile(const std::string& text) override { setTitle(text); }
    // A show file was read or written: the window may remember it among the recent ones.
    virtual void showFileUsed(const std::string& /*path*/) {}
};

// The File menu and the close request: New, Open, Close, Default Settings, Save, Save As and
// the questions they ask. A save that writes nothing stops the command that asked for it, so
// no unsaved work is dropped.
class DocumentCommands {
  public:
    DocumentCommands(Presentation& presentation, DocumentWindow& window, EditorServices& services);

    // 0 to go on, 1 when the command that asks must stop (Cancel, or the save wrote nothing).
    int AskToSave();

    // 0 when done, 1 when abandoned.
    int onNew();
    int onOpen();
    // Open with the file already named (the command line's FILE): the same questions, checks
    // and messages, without the file dialog.
    int openFile(const std::string& path);
    void onClose();
    void onDefaultSettings();
    void onSave();
    void onSaveAs();
    // true when the editor may end.
    bool onCloseRequest();

    // Reads the default settings as the editor starts, and notes what the file held.
    void readDefaultsAtStart();
    // Writes the default settings when this editor changed them since it read them, or when
    // there is no file: another editor's file in the same folder keeps its bytes otherwise.
    void writeDefaultsAtEnd(MessageSink& messages);

    [[nodiscard]] WindowHandle activePanel() const { return mActivePanel; }
    [[nodiscard]] ShowHistory& history() { return mHistory; }

  private:
    // What tells a file's version apart: where it lies, its size and its modification time.
    struct FileStamp {
        std::string path;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static std::optional<FileStamp> stampOf(const std::string& path);

    // Saves as savePresentation does, first asking before it replaces a show that another
    // program changed since this editor read or wrote it.
    int save();
    bool mayReplace(const std::string& path);
    // No show open: the state after Close.
    void becomeClosed();
    void dismissActivePanel();
    void readChosenPresentation();
    // "Marquelle - " and the name of the file the show is saved to, or "Marquelle" for none.
    void showFileInTitle();
    int askSaveQuestion(const std::string& text, const std::string& title, bool withCancel,
                        platform::MessageIcon icon);

    Presentation& mPresentation;
    DocumentWindow& mWindow;
    EditorServices& mServices;
    WindowHandle mActivePanel = nullptr;
    std::optional<std::string> mDefaultsRead;
    std::optional<FileStamp> mKnownFile;
    ShowHistory mHistory;
};

} // namespace marquelle::editor
