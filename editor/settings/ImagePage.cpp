// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImagePage.h"

#include "FieldText.h"
#include "NextImagePage.h"
#include "ui_ImagePage.h"

#include <QSignalBlocker>

#include <algorithm>

namespace marquelle::editor {

// Spin buttons write to the working slide when a spin ends, checks and radios when clicked, and
// Find goes through ChooseFile with this page as owner.
ImagePage::ImagePage(SettingsEdit& edit, QWidget* parent)
    : SettingsPage(edit, parent), mUi(std::make_unique<Ui::ImagePage>()) {
    mUi->setupUi(this);
    connectOkCancel(mUi->okButton, mUi->cancelButton);
    // Both text fields refuse edits beyond what their record fields hold.
    limitToRecord(mUi->imageFileEdit, PathString::capacity);
    limitToRecord(mUi->descriptionEdit, DescriptionString::capacity);
    connect(mUi->useSoundCheck, &QCheckBox::clicked, this, &ImagePage::onUseSound);
    connect(mUi->clearPreviousCheck, &QCheckBox::clicked, this, &ImagePage::onClearPrevious);
    connect(mUi->orderSpin, &SpinButton::spinEnded, this, &ImagePage::onOrderEndSpin);
    connect(mUi->delayImageCheck, &QCheckBox::clicked, this, &ImagePage::onDelayImage);
    connect(mUi->delayMinSpin, &SpinButton::spinEnded, this, &ImagePage::onDelayMinEndSpin);
    connect(mUi->delaySecSpin, &SpinButton::spinEnded, this, &ImagePage::onDelaySecEndSpin);
    connect(mUi->delayTenthsSpin, &SpinButton::spinEnded, this, &ImagePage::onDelayTenthsEndSpin);
    connect(mUi->fitToScreenCheck, &QCheckBox::clicked, this, &ImagePage::onFitToScreen);
    // The background value is 0 for black and 1 for white, as load reads it back.
    connect(mUi->blackRadio, &QRadioButton::clicked, this, [this] { onBackground(0); });
    connect(mUi->whiteRadio, &QRadioButton::clicked, this, [this] { onBackground(1); });
    connect(mUi->findButton, &QPushButton::clicked, this, &ImagePage::onFind);
}

ImagePage::~ImagePage() = default;

// Fills the controls from `record` without writing to the working slide. The order spin's signals
// are blocked while its range and value change, and setChecked does not emit the clicked signals
// connected above.
void ImagePage::load(Slide& record) {
    const QSignalBlocker orderBlocker(mUi->orderSpin);
    // Order 0 gets a spin fixed at 0 and disabled. Any other order gets the range 1 to the larger
    // of 1000 and the slide count: 12 slides give 1..1000, 1500 slides give 1..1500.
    const bool slideMode = record.order != 0;
    if (slideMode) {
        mUi->orderSpin->setRange(1, std::max(1000, edit().presentation->slideCount));
        mUi->orderSpin->setValue(record.order);
    } else {
        mUi->orderSpin->setRange(0, 0);
        mUi->orderSpin->setValue(0);
        mUi->orderSpin->setEnabled(false);
    }
    mUi->imageFileEdit->setText(fromField(record.imageFile.view()));
    mUi->descriptionEdit->setText(fromField(record.description.view()));
    // In defaults mode the image file, Find and the description are disabled, and onFind also
    // returns early.
    const bool defaultsMode = edit().defaultsMode();
    enableAll({mUi->imageFileEdit, mUi->findButton, mUi->descriptionEdit}, !defaultsMode);
    showDuration(mUi->delayMinSpin, mUi->delaySecSpin, mUi->delayTenthsSpin, record.delayMin,
                 record.delaySec, record.delayTenths);
    mUi->delayImageCheck->setChecked(record.delayImage != 0);
    // The duration spins are enabled only when the delay check is set.
    enableDelay(record.delayImage != 0);
    mUi->useSoundCheck->setChecked(record.useSound != 0);
    mUi->fitToScreenCheck->setChecked(record.fitToScreen != 0);
    mUi->clearPreviousCheck->setChecked(record.clearPrevious != 0);
    (record.background != 0 ? mUi->whiteRadio : mUi->blackRadio)->setChecked(true);
}

// Maps each Id to its widget from the generated form. An id not listed gives null.
QWidget* ImagePage::control(Id id) const {
    switch (id) {
    case Id::OptionsGroup:
        return mUi->optionsGroup;
    case Id::DelayGroup:
        return mUi->delayGroup;
    case Id::BackgroundGroup:
        return mUi->backgroundGroup;
    case Id::OrderLabel:
        return mUi->orderLabel;
    case Id::Order:
        return mUi->orderSpin;
    case Id::FitToScreen:
        return mUi->fitToScreenCheck;
    case Id::ClearPrevious:
        return mUi->clearPreviousCheck;
    case Id::UseSound:
        return mUi->useSoundCheck;
    case Id::ImageFileLabel:
        return mUi->imageFileLabel;
    case Id::ImageFile:
        return mUi->imageFileEdit;
    case Id::Find:
        return mUi->findButton;
    case Id::DescriptionLabel:
        return mUi->descriptionLabel;
    case Id::Description:
        return mUi->descriptionEdit;
    case Id::DelayImage:
        return mUi->delayImageCheck;
    case Id::DelayMinLabel:
        return mUi->delayMinLabel;
    case Id::DelaySecLabel:
        return mUi->delaySecLabel;
    case Id::DelayTenthsLabel:
        return mUi->delayTenthsLabel;
    case Id::DelayMin:
        return mUi->delayMinSpin;
    case Id::DelaySec:
        return mUi->delaySecSpin;
    case Id::DelayTenths:
        return mUi->delayTenthsSpin;
    case Id::Black:
        return mUi->blackRadio;
    case Id::White:
        return mUi->whiteRadio;
    case Id::Ok:
        return mUi->okButton;
    case Id::Cancel:
        return mUi->cancelButton;
    case Id::Heading:
        return mUi->headingLabel;
    }
    return nullptr;
}

QString ImagePage::imageFileText() const {
    return mUi->imageFileEdit->text();
}

QString ImagePage::descriptionText() const {
    return mUi->descriptionEdit->text();
}

// Called by ChooseFile through FileChooserOwner with the full chosen path.
void ImagePage::showChosenFile(const std::string& text) {
    mUi->imageFileEdit->setText(fromField(text));
}

// Besides storing the flag, tells the next-image page, when pageWindows[1] holds one, so it can
// follow the change at once.
void ImagePage::onUseSound(bool on) {
    working().useSound = on ? 1 : 0;
    auto* nextImage =
        qobject_cast<NextImagePage*>(static_cast<QWidget*>(edit().presentation->pageWindows[1]));
    if (nextImage != nullptr) {
        nextImage->onUseSoundChanged(on);
    }
}

void ImagePage::onClearPrevious(bool on) {
    working().clearPrevious = on ? 1 : 0;
}

// The range is narrowed to 1..slideCount before the value is read and stored as the 16-bit order.
void ImagePage::onOrderEndSpin() {
    // The list may be shorter than the 1000 the spin button starts with.
    mUi->orderSpin->setRange(1, edit().presentation->slideCount);
    working().order = static_cast<std::int16_t>(mUi->orderSpin->value());
}

void ImagePage::onDelayImage(bool on) {
    working().delayImage = on ? 1 : 0;
    enableDelay(on);
}

// Each duration spin stores its value, cast to 16 bits, only when its spin ends.
void ImagePage::onDelayMinEndSpin() {
    working().delayMin = static_cast<std::int16_t>(mUi->delayMinSpin->value());
}

void ImagePage::onDelaySecEndSpin() {
    working().delaySec = static_cast<std::int16_t>(mUi->delaySecSpin->value());
}

void ImagePage::onDelayTenthsEndSpin() {
    working().delayTenths = static_cast<std::int16_t>(mUi->delayTenthsSpin->value());
}

void ImagePage::onFitToScreen(bool on) {
    working().fitToScreen = on ? 1 : 0;
}

// Stores 0 or 1, as passed by the black and white radio handlers.
void ImagePage::onBackground(std::int32_t colour) {
    working().background = colour;
}

// Passes the working slide, so a choice updates imageDir, the slide's imageFile and, through
// showChosenFile, this page's file field.
void ImagePage::onFind() {
    if (edit().defaultsMode()) {
        return;
    }
    ChooseFile(*edit().presentation, &working(), *this, ImageFileKind, edit().services.dialogs);
}

// Enables or disables the three duration spins and their labels together.
void ImagePage::enableDelay(bool enabled) {
    enableAll({mUi->delayMinLabel, mUi->delaySecLabel, mUi->delayTenthsLabel, mUi->delayMinSpin,
               mUi->delaySecSpin, mUi->delayTenthsSpin},
              enabled);
}

// Reads the spins directly, whatever their spinEnded handlers stored. In slide mode the order is
// clamped to 1..max(slideCount, 1): 40 with 12 slides becomes 12, and any value with no slides
// becomes 1.
void ImagePage::storeControlValues() {
    Slide& slide = working();
    if (!edit().defaultsMode()) {
        // The list may be shorter than the spin button's range.
        slide.order = static_cast<std::int16_t>(
            std::clamp(mUi->orderSpin->value(), 1, std::max(edit().presentation->slideCount, 1)));
    }
    // The duration parts are stored from the spins even when the delay check is off.
    slide.delayMin = static_cast<std::int16_t>(mUi->delayMinSpin->value());
    slide.delaySec = static_cast<std::int16_t>(mUi->delaySecSpin->value());
    slide.delayTenths = static_cast<std::int16_t>(mUi->delayTenthsSpin->value());
}

} // namespace marquelle::editor
