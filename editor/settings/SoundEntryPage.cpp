// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundEntryPage.h"

#include "ui_SoundEntryPage.h"


namespace marquelle::editor {

// Each time spin writes its field of the working record as soon as its value changes. The two
// start radios write startAtImage as 1 or 0, so the page keeps no copy of its own between these
// writes.
SoundEntryPage::SoundEntryPage(SettingsEdit& edit, QWidget* parent)
    : SettingsPage(edit, parent), mUi(std::make_unique<Ui::SoundEntryPage>()) {
    mUi->setupUi(this);
    connectOkCancel(mUi->okButton, mUi->cancelButton);
    connect(mUi->startDelayMinSpin, &SpinButton::valueChanged, this,
            [this](int value) { working().startDelayMin = value; });
    connect(mUi->startDelaySecSpin, &SpinButton::valueChanged, this,
            [this](int value) { working().startDelaySec = value; });
    connect(mUi->startDelayTenthsSpin, &SpinButton::valueChanged, this,
            [this](int value) { working().startDelayTenths = value; });
    connect(mUi->fadeInCheck, &QCheckBox::clicked, this, &SoundEntryPage::onFadeIn);
    connect(mUi->fadeInMinSpin, &SpinButton::valueChanged, this,
            [this](int value) { working().fadeInMin = value; });
    connect(mUi->fadeInSecSpin, &SpinButton::valueChanged, this,
            [this](int value) { working().fadeInSec = value; });
    connect(mUi->fadeInTenthsSpin, &SpinButton::valueChanged, this,
            [this](int value) { working().fadeInTenths = value; });
    connect(mUi->atImageDisplayRadio, &QRadioButton::clicked, this, [this] { onStartAtImage(1); });
    connect(mUi->afterTimeDelayRadio, &QRadioButton::clicked, this, [this] { onStartAtImage(0); });
}

SoundEntryPage::~SoundEntryPage() = default;

// Shows a record's times and flags, and sets which controls can be used: the delay spins only when
// the sound does not start at the image, and the fade-in spins only when fade-in is on. For
// example, startAtImage 1 with fadeIn 0 checks "at image display" and disables both the delay
// block and the fade-in times.
void SoundEntryPage::load(Slide& record) {
    showDuration(mUi->startDelayMinSpin, mUi->startDelaySecSpin, mUi->startDelayTenthsSpin,
                 record.startDelayMin, record.startDelaySec, record.startDelayTenths);
    showDuration(mUi->fadeInMinSpin, mUi->fadeInSecSpin, mUi->fadeInTenthsSpin, record.fadeInMin,
                 record.fadeInSec, record.fadeInTenths);
    // Any nonzero startAtImage counts as starting with the image.
    const bool atImage = record.startAtImage != 0;
    (atImage ? mUi->atImageDisplayRadio : mUi->afterTimeDelayRadio)->setChecked(true);
    enableDelay(!atImage);
    mUi->fadeInCheck->setChecked(record.fadeIn != 0);
    enableFadeIn(record.fadeIn != 0);
}

// Maps each Id to its widget from the generated form; a value outside the enum gets nullptr.
QWidget* SoundEntryPage::control(Id id) const {
    switch (id) {
    case Id::StartGroup:
        return mUi->startGroup;
    case Id::FadeInGroup:
        return mUi->fadeInGroup;
    case Id::StartDelayGroup:
        return mUi->startDelayGroup;
    case Id::AtImageDisplay:
        return mUi->atImageDisplayRadio;
    case Id::AfterTimeDelay:
        return mUi->afterTimeDelayRadio;
    case Id::FadeIn:
        return mUi->fadeInCheck;
    case Id::FadeInMinLabel:
        return mUi->fadeInMinLabel;
    case Id::FadeInSecLabel:
        return mUi->fadeInSecLabel;
    case Id::FadeInTenthsLabel:
        return mUi->fadeInTenthsLabel;
    case Id::FadeInMin:
        return mUi->fadeInMinSpin;
    case Id::FadeInSec:
        return mUi->fadeInSecSpin;
    case Id::FadeInTenths:
        return mUi->fadeInTenthsSpin;
    case Id::StartDelayMinLabel:
        return mUi->startDelayMinLabel;
    case Id::StartDelaySecLabel:
        return mUi->startDelaySecLabel;
    case Id::StartDelayTenthsLabel:
        return mUi->startDelayTenthsLabel;
    case Id::StartDelayMin:
        return mUi->startDelayMinSpin;
    case Id::StartDelaySec:
        return mUi->startDelaySecSpin;
    case Id::StartDelayTenths:
        return mUi->startDelayTenthsSpin;
    case Id::Ok:
        return mUi->okButton;
    case Id::Cancel:
        return mUi->cancelButton;
    case Id::Heading:
        return mUi->headingLabel;
    }
    return nullptr;
}

// Called with 1 from the "at image display" radio and with 0 from "after time delay"; the delay
// times can be used only for 0.
void SoundEntryPage::onStartAtImage(std::int32_t atImage) {
    working().startAtImage = atImage;
    enableDelay(atImage == 0);
}

// Stores the check as 1 or 0 and lets the fade-in times be used only while it is checked; the
// check itself always stays enabled.
void SoundEntryPage::onFadeIn(bool on) {
    working().fadeIn = on ? 1 : 0;
    enableFadeIn(on);
}

// The group frame is disabled along with its labels and spins, so the whole delay block greys out
// together.
void SoundEntryPage::enableDelay(bool enabled) {
    enableAll({mUi->startDelayGroup, mUi->startDelayMinLabel, mUi->startDelaySecLabel,
               mUi->startDelayTenthsLabel, mUi->startDelayMinSpin, mUi->startDelaySecSpin,
               mUi->startDelayTenthsSpin},
              enabled);
}

void SoundEntryPage::enableFadeIn(bool enabled) {
    enableAll({mUi->fadeInMinLabel, mUi->fadeInSecLabel, mUi->fadeInTenthsLabel, mUi->fadeInMinSpin,
               mUi->fadeInSecSpin, mUi->fadeInTenthsSpin},
              enabled);
}

// Copies the six time spins into the working record. The start and fade-in flags are not read here
// because their click handlers have already written them.
void SoundEntryPage::storeControlValues() {
    Slide& slide = working();
    slide.startDelayMin = mUi->startDelayMinSpin->value();
    slide.startDelaySec = mUi->startDelaySecSpin->value();
    slide.startDelayTenths = mUi->startDelayTenthsSpin->value();
    slide.fadeInMin = mUi->fadeInMinSpin->value();
    slide.fadeInSec = mUi->fadeInSecSpin->value();
    slide.fadeInTenths = mUi->fadeInTenthsSpin->value();
}

} // namespace marquelle::editor
