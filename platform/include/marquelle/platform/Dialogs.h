// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/document/MessageSink.h"

#include <string>
#include <vector>

namespace marquelle::platform {

// Opaque window handle: the editor's back end stores a QWidget* here; tests any tag they like.
using WindowHandle = void*;

// What a message box offers. The first button of each set is the default unless told otherwise.
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageIcon { None, Error, Question, Warning, Information };

// The button a message box returns, with the window system's numbers. A question closed
// without an answer (Escape, the frame's close button) returns MBID_CANCEL, also when it has no
// Cancel button; an OK box returns MBID_OK.
enum MessageResult : int {
    MBID_ERROR = 0, // the box could not be shown
    MBID_OK = 1,
    MBID_CANCEL = 2,
    MBID_YES = 6,
    MBID_NO = 7,
};

struct MessageBoxRequest {
    std::string text;
    std::string title;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    int defaultButton = 1;        // 1-based position among `buttons`
    WindowHandle owner = nullptr; // nullptr: the desktop
    // Texts in place of the buttons' standard ones, in the order of `buttons`; the answers stay
    // those of the standard buttons.
    std::vector<std::string> buttonTexts{};
};

// The standard file dialog: `fullFile` is the initial full-file field ("/home/u/pics/*.BMP");
// after the dialog it holds the full path chosen, or the initial text unchanged on cancel.
struct FileDialogRequest {
    std::string title;
    std::string fullFile;
    WindowHandle owner = nullptr;
    // false: the user may also type the name of a file that does not exist yet (to save to).
    bool existingOnly = true;
    // Filters offered after the pattern of `fullFile`, each as "Name (*.A *.B)".
    std::vector<std::string> moreFilters{};
    // A file to write: choosing one that exists asks first whether to replace it.
    bool confirmReplace = false;
    // true: several existing files may be chosen at once, all of them in `files`.
    bool multiple = false;
};

struct FileDialogResult {
    bool shown = false; // false: the dialog could not be brought up
    std::string fullFile;
    std::vector<std::string> files{}; // with `multiple`: every file chosen (none on cancel)
};

enum class AlarmKind { Error, Warning, Note };

// Message boxes, the file dialog and the alarm: real Qt dialogs in the editor, a scripted
// responder in tests. Every document message (MessageSink) is an OK box without an icon.
class Dialogs : public MessageSink {
  public:
    virtual int messageBox(const MessageBoxRequest& request) = 0;
    virtual FileDialogResult fileDialog(const FileDialogRequest& request) = 0;
    virtual void alarm(AlarmKind kind) = 0;

    void showMessage(const std::string& text, const std::string& title) override;
};

} // namespace marquelle::platform
