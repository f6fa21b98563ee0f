// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundExitPage.h"

#include "ui_SoundExitPage.h"


namespace marquelle::editor {

// The three fade-out spins write their fields straight into the working record, narrowed to 16
// bits. The ending radios write endWithImage as 1 or 0.
SoundExitPage::SoundExitPage(SettingsEdit& edit, QWidget* parent)
    : SettingsPage(edit, parent), mUi(std::make_unique<Ui::SoundExitPage>()) {
    mUi->setupUi(this);
    connectOkCancel(mUi->okButton, mUi->cancelButton);
    connect(mUi->fadeOutMinSpin, &SpinButton::valueChanged, this,
            [this](int value) { working().fadeOutMin = static_cast<std::int16_t>(value); });
    connect(mUi->fadeOutSecSpin, &SpinButton::valueChanged, this,
            [this](int value) { working().fadeOutSec = static_cast<std::int16_t>(value); });
    connect(mUi->fadeOutTenthsSpin, &SpinButton::valueChanged, this,
            [this](int value) { working().fadeOutTenths = static_cast<std::int16_t>(value); });
    connect(mUi->fadeOutCheck, &QCheckBox::clicked, this, &SoundExitPage::onFadeOut);
    connect(mUi->withImageRadio, &QRadioButton::clicked, this, [this] { onEndWithImage(1); });
    connect(mUi->afterImageRadio, &QRadioButton::clicked, this, [this] { onEndWithImage(0); });
}

SoundExitPage::~SoundExitPage() = default;

// The fade-out check and its group can be used only when the sound ends with the image. The
// fade-out times can be used only when it ends with the image and fade-out is on; for example,
// endWithImage 1 with fadeOut 0 enables the check but leaves the times greyed.
void SoundExitPage::load(Slide& record) {
    showDuration(mUi->fadeOutMinSpin, mUi->fadeOutSecSpin, mUi->fadeOutTenthsSpin,
                 record.fadeOutMin, record.fadeOutSec, record.fadeOutTenths);
    // Any nonzero endWithImage selects "with the image".
    const bool withImage = record.endWithImage != 0;
    (withImage ? mUi->withImageRadio : mUi->afterImageRadio)->setChecked(true);
    enableAll({mUi->fadeOutCheck, mUi->fadeOutGroup}, withImage);
    mUi->fadeOutCheck->setChecked(record.fadeOut != 0);
    enableFadeOutTimes(withImage && record.fadeOut != 0);
}

// Maps each Id to its widget; a value outside the enum gets nullptr.
QWidget* SoundExitPage::control(Id id) const {
    switch (id) {
    case Id::EndGroup:
        return mUi->endGroup;
    case Id::FadeOutGroup:
        return mUi->fadeOutGroup;
    case Id::WithTheImage:
        return mUi->withImageRadio;
    case Id::AfterTheImage:
        return mUi->afterImageRadio;
    case Id::FadeOut:
        return mUi->fadeOutCheck;
    case Id::FadeOutMinLabel:
        return mUi->fadeOutMinLabel;
    case Id::FadeOutSecLabel:
        return mUi->fadeOutSecLabel;
    case Id::FadeOutTenthsLabel:
        return mUi->fadeOutTenthsLabel;
    case Id::FadeOutMin:
        return mUi->fadeOutMinSpin;
    case Id::FadeOutSec:
        return mUi->fadeOutSecSpin;
    case Id::FadeOutTenths:
        return mUi->fadeOutTenthsSpin;
    case Id::Ok:
        return mUi->okButton;
    case Id::Cancel:
        return mUi->cancelButton;
    case Id::Heading:
        return mUi->headingLabel;
    }
    return nullptr;
}

void SoundExitPage::onEndWithImage(std::int16_t withImage) {
    working().endWithImage = withImage;
    enableAll({mUi->fadeOutCheck, mUi->fadeOutGroup}, withImage != 0);
    // The times follow the ending alone here, whatever "Fade Out Sound" says; a fresh load
    // puts them right again.
    enableFadeOutTimes(withImage != 0);
}

// Writes the flag as 1 or 0 and ties the times to the check. The check can only be clicked while
// the ending is "with the image", since it is disabled otherwise.
void SoundExitPage::onFadeOut(bool on) {
    working().fadeOut = on ? 1 : 0;
    enableFadeOutTimes(on);
}

// Covers the labels and spins but not the group frame, which follows the ending instead.
void SoundExitPage::enableFadeOutTimes(bool enabled) {
    enableAll({mUi->fadeOutMinLabel, mUi->fadeOutSecLabel, mUi->fadeOutTenthsLabel,
               mUi->fadeOutMinSpin, mUi->fadeOutSecSpin, mUi->fadeOutTenthsSpin},
              enabled);
}

// Copies the three time spins back into the working record with the same 16-bit narrowing as the
// change handlers; the flags are left to their click handlers.
void SoundExitPage::storeControlValues() {
    Slide& slide = working();
    slide.fadeOutMin = static_cast<std::int16_t>(mUi->fadeOutMinSpin->value());
    slide.fadeOutSec = static_cast<std::int16_t>(mUi->fadeOutSecSpin->value());
    slide.fadeOutTenths = static_cast<std::int16_t>(mUi->fadeOutTenthsSpin->value());
}

} // namespace marquelle::editor
