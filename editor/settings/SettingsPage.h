// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SettingsEdit.h"

#include <QWidget>

#include <cstdint>
#include <initializer_list>

class QPushButton;

namespace marquelle::editor {

class SpinButton;

// What the five pages of the settings window share: the edit they write into, and OK and
// Cancel, which every page carries and which close the whole window.
class SettingsPage : public QWidget {
    Q_OBJECT

  public:
    SettingsPage(SettingsEdit& edit, QWidget* parent);

    // Fills the controls from `record` and sets their enabled states.
    virtual void load(Slide& record) = 0;
    // Takes the value of every numeric control as it shows it into the working copy: a value
    // the control cannot show has been shown as the nearest one it can, and a value typed but
    // not yet taken counts as well, so what is seen is what OK keeps.
    void storeShownValues();

  signals:
    void okPressed();
    void cancelPressed();

  protected:
    virtual void storeControlValues() = 0;
    SettingsEdit& edit() { return mEdit; }
    Slide& working() { return mEdit.working; }
    void connectOkCancel(QPushButton* ok, QPushButton* cancel);
    static void enableAll(std::initializer_list<QWidget*> controls, bool enabled);
    // Shows a minutes / seconds / tenths triple, 0 to 60, 0 to 60 and 0 to `tenthsMaximum`,
    // without taking it for a change by the user.
    static void showDuration(SpinButton* minutes, SpinButton* seconds, SpinButton* tenths,
                             std::int32_t minutesValue, std::int32_t secondsValue,
                             std::int32_t tenthsValue, int tenthsMaximum = 9);
    // Enter anywhere on the page presses OK, the page's default button.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    SettingsEdit& mEdit;
    QPushButton* mOk = nullptr;
};

} // namespace marquelle::editor
