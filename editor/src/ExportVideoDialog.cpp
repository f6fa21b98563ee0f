// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportVideoDialog.h"

#include "marquelle/platform/Dialogs.h"
#include "ui_ExportVideoDialog.h"

#include <QPushButton>

#include <array>
#include <filesystem>
#include <system_error>

namespace marquelle::editor {
namespace {

struct ScreenSize {
    int width;
    int height;
};

constexpr std::array<ScreenSize, 3> screenSizes{{{1280, 720}, {1920, 1080}, {3840, 2160}}};

} // namespace

// The combo box lists the sizes in the order of screenSizes. A proposal matching none of them
// leaves the first item current, which a combo box selects by itself when its first item is added.
ExportVideoDialog::ExportVideoDialog(const VideoExportChoice& proposal, platform::Dialogs& dialogs,
                                     QWidget* owner)
    : QDialog(owner), mUi(std::make_unique<Ui::ExportVideoDialog>()), mDialogs(dialogs) {
    mUi->setupUi(this);
    mUi->fileEdit->setText(QString::fromStdString(proposal.file));
    for (const ScreenSize& size : screenSizes) {
        mUi->sizeCombo->addItem(QStringLiteral("%1 x %2").arg(size.width).arg(size.height));
        if (size.width == proposal.width && size.height == proposal.height) {
            mUi->sizeCombo->setCurrentIndex(mUi->sizeCombo->count() - 1);
        }
    }
    mUi->waitSpin->setValue(proposal.waitSeconds);
    connect(mUi->browseButton, &QPushButton::clicked, this, &ExportVideoDialog::onBrowse);
    connect(mUi->buttonBox, &QDialogButtonBox::accepted, this, &ExportVideoDialog::onOk);
    connect(mUi->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ExportVideoDialog::~ExportVideoDialog() = default;

VideoExportChoice ExportVideoDialog::choice() const {
    // The combo index maps straight back into screenSizes. A current index of -1 (no item) is
    // raised to 0, so at() yields 1280 x 720 instead of throwing.
    const ScreenSize size =
        screenSizes.at(static_cast<std::size_t>(std::max(mUi->sizeCombo->currentIndex(), 0)));
    return {mUi->fileEdit->text().trimmed().toStdString(), size.width, size.height,
            mUi->waitSpin->value()};
}

void ExportVideoDialog::onBrowse() {
    platform::FileDialogRequest request{"Export Video", mUi->fileEdit->text().toStdString(),
                                        static_cast<QWidget*>(this), false};
    request.confirmReplace = true;
    const platform::FileDialogResult result = mDialogs.fileDialog(request);
    // A cancelled dialog, an empty name or the same file as before changes nothing, so an earlier
    // confirmation stays valid. A new file replaces the text and is remembered as confirmed, since
    // the dialog ran with confirmReplace set.
    if (result.shown && !result.fullFile.empty() && result.fullFile != request.fullFile) {
        mUi->fileEdit->setText(QString::fromStdString(result.fullFile));
        // The file dialog has asked about this one already.
        mReplaceConfirmed = result.fullFile;
    }
}

// An empty or all-blank name keeps the dialog open with no message.
void ExportVideoDialog::onOk() {
    const std::string file = mUi->fileEdit->text().trimmed().toStdString();
    if (file.empty()) {
        return;
    }
    std::error_code error;
    // A file confirmed in the file dialog is not asked about again; typing any other name brings
    // the question back. exists() is called with an error_code, so a failed check counts as no
    // file and no question.
    if (file != mReplaceConfirmed && std::filesystem::exists(file, error)) {
        const platform::MessageBoxRequest question{
            "\"" + file + "\" already exists.\nDo you want to replace it?", "Export Video",
            platform::MessageButtons::YesNo, platform::MessageIcon::Question, 2,
            static_cast<QWidget*>(this)};
        // Any answer but Yes keeps the dialog open with the chosen values.
        if (mDialogs.messageBox(question) != platform::MBID_YES) {
            return;
        }
    }
    accept();
}

} // namespace marquelle::editor
