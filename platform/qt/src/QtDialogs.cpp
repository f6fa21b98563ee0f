// SPDX-License-Identifier: GPL-3.0-or-later
#include "marquelle/platform/QtDialogs.h"
#include "marquelle/platform/WholeTitle.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeView>
#include <QWidget>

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

// Some boxes say everything in their title: the box is made wide enough for it.
void keepTitleWhole(QMessageBox& box) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        grid->addItem(
            new QSpacerItem(widthForWholeTitle(box), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
            grid->rowCount(), 0, 1, grid->columnCount());
    }
}

// "*.*" means every file, also one without a dot in its name.
QString patternFilter(const std::string& pattern) {
    const QString text = QString::fromStdString(pattern);
    return pattern == "*.*" ? text + QStringLiteral(" (*)") : text;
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
                    QString::fromStdString(request.text), QMessageBox::NoButton,
                    ownerWidget(request.owner));
    box.setWindowModality(Qt::ApplicationModal);
    const std::vector<ButtonChoice> choices = buttonsOf(request.buttons);
    for (const ButtonChoice& choice : choices) {
        box.addButton(choice.button);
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
    dialog.setFileMode(request.existingOnly ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {true, request.fullFile};
    }
    return {true, dialog.selectedFiles().constFirst().toStdString()};
}

void QtDialogs::alarm(AlarmKind) {
    QApplication::beep();
}

} // namespace marquelle::platform
