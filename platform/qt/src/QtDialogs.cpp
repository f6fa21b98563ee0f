// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/QtDialogs.h"
#include "marquelle/platform/WholeTitle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace marquelle::platform {
namespace {

QWidget* ownerWidget(WindowHandle owner) {
    return static_cast<QWidget*>(owner);
}

QMessageBox::Icon iconOf(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int result;
};

std::vector<ButtonChoice> buttonsOf(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::Ok:
        return {{QMessageBox::Ok, MBID_OK}};
    case MessageButtons::YesNo:
        return {{QMessageBox::Yes, MBID_YES}, {QMessageBox::No, MBID_NO}};
    case MessageButtons::YesNoCancel:
        return {{QMessageBox::Yes, MBID_YES},
                {QMessageBox::No, MBID_NO},
                {QMessageBox::Cancel, MBID_CANCEL}};
    }
    return {{QMessageBox::Ok, MBID_OK}};
}

// A wildcard pattern becomes the dialog's filter; the window system's patterns match names
// regardless of case.
bool isPattern(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

// The width a box may take: its screen's, less room for the frame.
int widestBox(const QWidget& box) {
    constexpr int frameRoom = 40;
    const QScreen* screen =
        box.screen() != nullptr ? box.screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry().width() - frameRoom : 600;
}

// Some boxes say everything in their title: the box is made wide enough for it, up to the
// width of the screen.
void keepTitleWhole(QMessageBox& box) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const int width = std::min(widthForWholeTitle(box), widestBox(box));
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
}

// A long file name has no space to wrap at: it may break after each '/' and within any run of
// characters too long for a line, so that the box stays within the screen.
QString wrappable(const QString& text) {
    constexpr int longestRun = 40;
    const QChar breakHere(0x200B); // zero width space
    QString result;
    result.reserve(text.size() + text.size() / 8);
    int run = 0;
    for (const QChar character : text) {
        result += character;
        run = character.isSpace() ? 0 : run + 1;
        if (run > 0 && (character == u'/' || run >= longestRun)) {
            result += breakHere;
            run = 0;
        }
    }
    return result;
}

// "*.*" means every file, also one without a dot in its name.
QString patternFilter(const std::string& pattern) {
    const QString text = QString::fromStdString(pattern);
    return pattern == "*.*" ? text + QStringLiteral(" (*)") : text;
}

// Names in `folder` that are not UTF-8: Qt cannot name such a file, so its dialog leaves it
// out. They are shown as decoded, with a replacement character for each byte that is not.
QStringList namesNotInUtf8(const QString& folder) {
    QStringList names;
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(folder.toStdString()), error)) {
        const std::string name = entry.path().filename().string();
        const QString decoded = QString::fromUtf8(name);
        if (decoded.toUtf8().toStdString() != name) {
            names << decoded;
        }
    }
    names.sort();
    return names;
}

// Says under the file list which files of the folder shown it cannot list, rather than leaving
// them out without a word.
void noteNamesNotInUtf8(QFileDialog& dialog) {
    auto* note = new QLabel(&dialog);
    note->setObjectName(QStringLiteral("namesNotInUtf8Label"));
    note->setWordWrap(true);
    note->hide();
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        grid->addWidget(note, grid->rowCount(), 0, 1, grid->columnCount());
    }
    const auto update = [note](const QString& folder) {
        const QStringList names = namesNotInUtf8(folder);
        note->setText(QStringLiteral("Not listed here, since their names are not in UTF-8 "
                                     "(rename them to open them): ") +
                      names.join(QStringLiteral(", ")));
        note->setVisible(!names.isEmpty());
    };
    QObject::connect(&dialog, &QFileDialog::directoryEntered, note, update);
    update(dialog.directory().absolutePath());
}

} // namespace

FullFileParts splitFullFile(const std::string& fullFile) {
    const std::size_t slash = fullFile.rfind('/');
    if (slash == std::string::npos) {
        return {"", fullFile};
    }
    return {fullFile.substr(0, slash + 1), fullFile.substr(slash + 1)};
}

int QtDialogs::messageBox(const MessageBoxRequest& request) {
    QMessageBox box(iconOf(request.icon), QString::fromStdString(request.title),
                    wrappable(QString::fromStdString(request.text)), QMessageBox::NoButton,
                    ownerWidget(request.owner));
    box.setWindowModality(Qt::ApplicationModal);
    const std::vector<ButtonChoice> choices = buttonsOf(request.buttons);
    for (std::size_t index = 0; index < choices.size(); ++index) {
        QPushButton* button = box.addButton(choices[index].button);
        if (index < request.buttonTexts.size()) {
            button->setText(QString::fromStdString(request.buttonTexts[index]));
        }
    }
    const auto defaultIndex = static_cast<std::size_t>(request.defaultButton - 1);
    if (defaultIndex < choices.size()) {
        box.setDefaultButton(choices[defaultIndex].button);
    }
    // A question closed without an answer (Escape, the frame's close button) counts as Cancel,
    // also where the box offers none, so that no work is dropped or written on a guess. Qt would
    // take No for it; a hidden button stands for the dismissal instead.
    QAbstractButton* dismissal = nullptr;
    if (request.buttons == MessageButtons::YesNo) {
        dismissal = box.addButton(QString(), QMessageBox::RejectRole);
        dismissal->hide();
        box.setEscapeButton(dismissal);
    } else {
        box.setEscapeButton(box.button(choices.back().button));
    }
    keepTitleWhole(box);
    box.exec();
    const QAbstractButton* clicked = box.clickedButton();
    for (const ButtonChoice& choice : choices) {
        if (clicked == box.button(choice.button)) {
            return choice.result;
        }
    }
    return request.buttons == MessageButtons::Ok ? MBID_OK : MBID_CANCEL;
}

FileDialogResult QtDialogs::fileDialog(const FileDialogRequest& request) {
    const FullFileParts parts = splitFullFile(request.fullFile);
    QFileDialog dialog(ownerWidget(request.owner), QString::fromStdString(request.title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (request.confirmReplace) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    } else {
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
    }
    dialog.setFileMode(request.multiple       ? QFileDialog::ExistingFiles
                       : request.existingOnly ? QFileDialog::ExistingFile
                                              : QFileDialog::AnyFile);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    // The size, type and date columns show whole; the name takes what is left.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(820, 460)));
    if (auto* details = dialog.findChild<QTreeView*>()) {
        details->header()->setStretchLastSection(false);
        details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    const QString folder =
        parts.folder.empty() ? QDir::currentPath() : QString::fromStdString(parts.folder);
    dialog.setDirectory(folder);
    if (isPattern(parts.name)) {
        QStringList filters{patternFilter(parts.name)};
        for (const std::string& filter : request.moreFilters) {
            filters << QString::fromStdString(filter);
        }
        dialog.setNameFilters(filters);
    } else if (!parts.name.empty()) {
        dialog.selectFile(QString::fromStdString(parts.name));
    }
    noteNamesNotInUtf8(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {true, request.fullFile};
    }
    FileDialogResult result{true, dialog.selectedFiles().constFirst().toStdString()};
    if (request.multiple) {
        for (const QString& file : dialog.selectedFiles()) {
            result.files.push_back(QFile::encodeName(file).toStdString());
        }
    }
    return result;
}

void QtDialogs::alarm(AlarmKind) {
    QApplication::beep();
}

} // namespace marquelle::platform
