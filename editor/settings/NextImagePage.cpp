// SPDX-License-Identifier: GPL-3.0-or-later
#include "NextImagePage.h"

#include "ui_NextImagePage.h"

#include <QSignalBlocker>

namespace marquelle::editor {

NextImagePage::NextImagePage(SettingsEdit& edit, QWidget* parent)
    : SettingsPage(edit, parent), mUi(std::make_unique<Ui::NextImagePage>()) {
    // setupUi must come first: it creates every widget that the connections below refer to.
    mUi->setupUi(this);
    // The page keeps the OK button so that Enter can press it (see SettingsPage::keyPressEvent).
    connectOkCancel(mUi->okButton, mUi->cancelButton);
    connect(mUi->advanceMinSpin, &SpinButton::valueChanged, this, &NextImagePage::onAdvanceMin);
    connect(mUi->advanceSecSpin, &SpinButton::valueChanged, this, &NextImagePage::onAdvanceSec);
    connect(mUi->advanceTenthsSpin, &SpinButton::valueChanged, this,
            &NextImagePage::onAdvanceTenths);
    // Only a click by the user emits clicked, so the setChecked in load or onUseSoundChanged never
    // reaches onMethod.
    connect(mUi->timeSetRadio, &QRadioButton::clicked, this, [this] { onMethod(TimeSet); });
    connect(mUi->keyboardRadio, &QRadioButton::clicked, this, [this] { onMethod(Keyboard); });
    connect(mUi->mouseRadio, &QRadioButton::clicked, this, [this] { onMethod(Mouse); });
    connect(mUi->endOfSoundRadio, &QRadioButton::clicked, this, [this] { onMethod(EndOfSound); });
    connect(mUi->advanceKeySpin, &SpinButton::valueChanged, this, &NextImagePage::onAdvanceKey);
    connect(mUi->advanceButtonSpin, &SpinButton::valueChanged, this,
            &NextImagePage::onAdvanceButton);
}

NextImagePage::~NextImagePage() = default;

void NextImagePage::load(Slide& record) {
    // Setting the items and value of these spins would otherwise run onAdvanceKey and
    // onAdvanceButton and write into the working copy. showDuration blocks the duration spins
    // itself.
    const QSignalBlocker keyBlocker(mUi->advanceKeySpin);
    const QSignalBlocker buttonBlocker(mUi->advanceButtonSpin);
    showDuration(mUi->advanceMinSpin, mUi->advanceSecSpin, mUi->advanceTenthsSpin,
                 record.advanceMin, record.advanceSec, record.advanceTenths);
    // The items come before the value, which is the index of the item shown: 0 is SpaceBar and 1
    // is Enter.
    mUi->advanceKeySpin->setItems({QStringLiteral("SpaceBar"), QStringLiteral("Enter")});
    mUi->advanceKeySpin->setValue(record.advanceKey);
    mUi->advanceButtonSpin->setItems(
        {QStringLiteral("Left Button"), QStringLiteral("Right Button")});
    mUi->advanceButtonSpin->setValue(record.advanceButton);
    // A slide without sound cannot wait for its end; the record itself is mended, so the
    // change holds even if the window is cancelled.
    if (record.useSound == 0 && record.advanceMethod == EndOfSound) {
        record.advanceMethod = Keyboard;
    }
    QRadioButton* const methods[] = {mUi->timeSetRadio, mUi->keyboardRadio, mUi->mouseRadio,
                                     mUi->endOfSoundRadio};
    // The method is used as the index into `methods`, so this relies on TimeSet to EndOfSound
    // being 0 to 3 in that order. Any other value leaves every radio unchecked and the enabled
    // states as they were.
    if (record.advanceMethod >= TimeSet && record.advanceMethod <= EndOfSound) {
        methods[record.advanceMethod]->setChecked(true);
        showMethodGroups(record.advanceMethod);
    }
}

// A null result tells SettingsWindow::keepFieldsNotInUse that the field has no control to judge.
QWidget* NextImagePage::control(Id id) const {
    switch (id) {
    case Id::MethodGroup:
        return mUi->methodGroup;
    case Id::TimeGroup:
        return mUi->timeGroup;
    case Id::KeyboardGroup:
        return mUi->keyboardGroup;
    case Id::MouseGroup:
        return mUi->mouseGroup;
    case Id::TimeSet:
        return mUi->timeSetRadio;
    case Id::Keyboard:
        return mUi->keyboardRadio;
    case Id::Mouse:
        return mUi->mouseRadio;
    case Id::EndOfSound:
        return mUi->endOfSoundRadio;
    case Id::AdvanceMinLabel:
        return mUi->advanceMinLabel;
    case Id::AdvanceSecLabel:
        return mUi->advanceSecLabel;
    case Id::AdvanceTenthsLabel:
        return mUi->advanceTenthsLabel;
    case Id::AdvanceMin:
        return mUi->advanceMinSpin;
    case Id::AdvanceSec:
        return mUi->advanceSecSpin;
    case Id::AdvanceTenths:
        return mUi->advanceTenthsSpin;
    case Id::AdvanceKey:
        return mUi->advanceKeySpin;
    case Id::AdvanceButton:
        return mUi->advanceButtonSpin;
    case Id::Ok:
        return mUi->okButton;
    case Id::Cancel:
        return mUi->cancelButton;
    case Id::Heading:
        return mUi->headingLabel;
    }
    return nullptr;
}

// Unlike load, this changes only the working copy, so Cancel drops the change. setChecked does not
// emit clicked, so onMethod does not run, and the key spin is enabled here directly.
void NextImagePage::onUseSoundChanged(bool on) {
    mUi->endOfSoundRadio->setEnabled(on);
    if (!on && working().advanceMethod == EndOfSound) {
        working().advanceMethod = Keyboard;
        mUi->keyboardRadio->setChecked(true);
        mUi->advanceKeySpin->setEnabled(true);
    }
}

void NextImagePage::onAdvanceMin(int value) {
    working().advanceMin = value;
}

void NextImagePage::onAdvanceSec(int value) {
    working().advanceSec = value;
}

void NextImagePage::onAdvanceTenths(int value) {
    working().advanceTenths = value;
}

void NextImagePage::onMethod(std::int32_t method) {
    working().advanceMethod = method;
    showMethodGroups(method);
}

void NextImagePage::onAdvanceKey(int index) {
    // The field is 8 bits wide. With two items the index is 0 or 1.
    working().advanceKey = static_cast<std::int8_t>(index);
}

void NextImagePage::onAdvanceButton(int index) {
    working().advanceButton = index;
}

// Each method enables only its own controls, and EndOfSound enables none. A disabled field that is
// unchanged since opening keeps the record's value at OK (see SettingsWindow::keepFieldsNotInUse).
void NextImagePage::showMethodGroups(std::int32_t method) {
    const bool time = method == TimeSet;
    enableAll({mUi->timeGroup, mUi->advanceMinLabel, mUi->advanceSecLabel, mUi->advanceTenthsLabel,
               mUi->advanceMinSpin, mUi->advanceSecSpin, mUi->advanceTenthsSpin},
              time);
    mUi->keyboardGroup->setEnabled(method == Keyboard);
    mUi->advanceKeySpin->setEnabled(method == Keyboard);
    mUi->mouseGroup->setEnabled(method == Mouse);
    mUi->advanceButtonSpin->setEnabled(method == Mouse);
}

// The advance method is not read here: the radio clicks have already written it through onMethod.
void NextImagePage::storeControlValues() {
    Slide& slide = working();
    slide.advanceMin = mUi->advanceMinSpin->value();
    slide.advanceSec = mUi->advanceSecSpin->value();
    slide.advanceTenths = mUi->advanceTenthsSpin->value();
    slide.advanceKey = static_cast<std::int8_t>(mUi->advanceKeySpin->value());
    slide.advanceButton = mUi->advanceButtonSpin->value();
}

} // namespace marquelle::editor
