// SPDX-License-Identifier: GPL-3.0-or-later
#include "SoundPage.h"

#include "FieldText.h"
#include "PreviewSound.h"
#include "ui_SoundPage.h"

#include <QSignalBlocker>

namespace marquelle::editor {

// Most controls write straight into the working record as they change. The seconds spin of the
// start position accepts steps but no typing.
SoundPage::SoundPage(SettingsEdit& edit, QWidget* parent)
    : SettingsPage(edit, parent), mUi(std::make_unique<Ui::SoundPage>()) {
    mUi->setupUi(this);
    mUi->fromSecSpin->setTypingAllowed(false);
    connectOkCancel(mUi->okButton, mUi->cancelButton);
    // Ties the file name field to PathString::capacity, the capacity of the record's path type.
    limitToRecord(mUi->soundFileEdit, PathString::capacity);
    // Without tracking the dial reports a value once it is let go, not while it turns.
    connect(mUi->volumeDial, &QDial::valueChanged, this, &SoundPage::onVolumeChanged);
    // The number beside the dial follows it while it turns.
    connect(mUi->volumeDial, &QDial::sliderMoved, this, &SoundPage::showVolume);
    // Also connected on valueChanged, so the number follows changes from keys and from setValue,
    // not only from dragging.
    connect(mUi->volumeDial, &QDial::valueChanged, this, &SoundPage::showVolume);
    // The radios pass 1 for a wave or MIDI file and 0 for a compact disc, the values kept in
    // soundType.
    connect(mUi->waveOrMidiRadio, &QRadioButton::clicked, this, [this] { onSoundType(1); });
    connect(mUi->compactDiscRadio, &QRadioButton::clicked, this, [this] { onSoundType(0); });
    connect(mUi->cdTrackSpin, &SpinButton::valueChanged, this, &SoundPage::onCdTrack);
    connect(mUi->fromMinSpin, &SpinButton::valueChanged, this, &SoundPage::onFromMin);
    connect(mUi->fromSecSpin, &SpinButton::valueChanged, this, &SoundPage::onFromSec);
    connect(mUi->fromTenthsSpin, &SpinButton::valueChanged, this, &SoundPage::onFromTenths);
    connect(mUi->findButton, &QPushButton::clicked, this, &SoundPage::onFind);
    connect(mUi->previewButton, &QPushButton::clicked, this, &SoundPage::onPreviewSound);
}

SoundPage::~SoundPage() = default;

void SoundPage::load(Slide& record) {
    // Blocking these two keeps the setValue calls below from running onVolumeChanged and
    // onCdTrack, which would write into the working record while it is only being shown. The
    // blockers lift when load returns.
    const QSignalBlocker volumeBlocker(mUi->volumeDial);
    const QSignalBlocker trackBlocker(mUi->cdTrackSpin);
    mUi->soundFileEdit->setText(fromField(record.soundFile.view()));
    // Each range is set before its value, so setValue clamps against it: a volume of 150 shows as
    // 100, and a cdTrack of 0 shows as 1.
    mUi->volumeDial->setRange(0, 100);
    mUi->volumeDial->setValue(record.volume);
    // Called by hand because the blocker also silences the valueChanged link to showVolume.
    showVolume(mUi->volumeDial->value());
    mUi->cdTrackSpin->setRange(1, 999);
    mUi->cdTrackSpin->setValue(record.cdTrack);
    // A start position of 10 tenths is allowed here and counts as a whole second.
    showDuration(mUi->fromMinSpin, mUi->fromSecSpin, mUi->fromTenthsSpin, record.fromMin,
                 record.fromSec, record.fromTenths, 10);
    // Any nonzero soundType counts as a file and becomes 1; zero is the compact disc.
    const std::int32_t type = record.soundType != 0 ? 1 : 0;
    (type != 0 ? mUi->waveOrMidiRadio : mUi->compactDiscRadio)->setChecked(true);
    showSoundType(type);
}

QWidget* SoundPage::control(Id id) const {
    switch (id) {
    case Id::SoundTypeGroup:
        return mUi->soundTypeGroup;
    case Id::WaveOrMidi:
        return mUi->waveOrMidiRadio;
    case Id::CompactDisc:
        return mUi->compactDiscRadio;
    case Id::Volume:
        return mUi->volumeDial;
    case Id::SoundFileLabel:
        return mUi->soundFileLabel;
    case Id::SoundFile:
        return mUi->soundFileEdit;
    case Id::Find:
        return mUi->findButton;
    case Id::CdTrackLabel:
        return mUi->cdTrackLabel;
    case Id::CdTrack:
        return mUi->cdTrackSpin;
    case Id::FromMinLabel:
        return mUi->fromMinLabel;
    case Id::FromSecLabel:
        return mUi->fromSecLabel;
    case Id::FromTenthsLabel:
        return mUi->fromTenthsLabel;
    case Id::FromMin:
        return mUi->fromMinSpin;
    case Id::FromSec:
        return mUi->fromSecSpin;
    case Id::FromTenths:
        return mUi->fromTenthsSpin;
    case Id::PreviewSound:
        return mUi->previewButton;
    case Id::Ok:
        return mUi->okButton;
    case Id::Cancel:
        return mUi->cancelButton;
    case Id::Heading:
        return mUi->headingLabel;
    }
    return nullptr;
}

bool SoundPage::waveOrMidiSelected() const {
    return mUi->waveOrMidiRadio->isChecked();
}

QString SoundPage::soundFileText() const {
    return mUi->soundFileEdit->text();
}

void SoundPage::showChosenFile(const std::string& text) {
    mUi->soundFileEdit->setText(fromField(text));
}

// Keeps the low 16 bits of the dial's value. Within the dial's 0 to 100 range that is the value
// itself, so 75 stores 75.
void SoundPage::onVolumeChanged(int value) {
    working().volume = value & 0xFFFF;
}

void SoundPage::showVolume(int value) {
    mUi->volumeValueLabel->setText(QString::number(value));
}

void SoundPage::onSoundType(std::int32_t type) {
    working().soundType = type;
    showSoundType(type);
}

void SoundPage::onCdTrack(int value) {
    working().cdTrack = value;
}

void SoundPage::onFromMin(int value) {
    working().fromMin = value;
}

void SoundPage::onFromSec(int value) {
    working().fromSec = value;
}

void SoundPage::onFromTenths(int value) {
    working().fromTenths = value;
}

// Find does nothing while the defaults template is being edited. Otherwise ChooseFile gets this
// page as owner and the working record as the slide to fill.
void SoundPage::onFind() {
    if (edit().defaultsMode()) {
        return;
    }
    ChooseFile(*edit().presentation, &working(), *this, SoundFileKind, edit().services.dialogs);
}

void SoundPage::onPreviewSound() {
    PreviewSound(*edit().presentation, working(), edit().services);
}

// A file type enables the name field and Find, while a compact disc enables the track and
// start-position controls; exactly one of the two sets can be used at a time.
void SoundPage::showSoundType(std::int32_t type) {
    const bool file = type != 0;
    enableAll({mUi->soundFileLabel, mUi->soundFileEdit, mUi->findButton}, file);
    enableAll({mUi->cdTrackLabel, mUi->cdTrackSpin, mUi->fromMinLabel, mUi->fromMinSpin,
               mUi->fromSecLabel, mUi->fromSecSpin, mUi->fromTenthsLabel, mUi->fromTenthsSpin},
              !file);
}

// Reads the dial and spins back into the working record; the file name and sound type are not
// touched here.
void SoundPage::storeControlValues() {
    Slide& slide = working();
    slide.volume = mUi->volumeDial->value();
    slide.cdTrack = mUi->cdTrackSpin->value();
    slide.fromMin = mUi->fromMinSpin->value();
    slide.fromSec = mUi->fromSecSpin->value();
    slide.fromTenths = mUi->fromTenthsSpin->value();
}

} // namespace marquelle::editor
