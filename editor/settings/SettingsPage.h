#pragma once

#include "SettingsEdit.h"

#include <QWidget>

#include <initializer_list>

class QPushButton;

namespace marquelle::editor {

// What the five pages of the settings window share: the edit they write into, and OK and
// Cancel, which every page carries and which close the whole window.
class SettingsPage : public QWidget {
    Q_OBJECT

  public:
    SettingsPage(SettingsEdit& edit, QWidget* parent);

    // Fills the controls from `record` and sets their enabled states.
    virtual void load(Slide& record) = 0;

  signals:
    void okPressed();
    void cancelPressed();

  protected:
    SettingsEdit& edit() { return mEdit; }
    Slide& working() { return mEdit.working; }
    void connectOkCancel(QPushButton* ok, QPushButton* cancel);
    static void enableAll(std::initializer_list<QWidget*> controls, bool enabled);
    // Enter anywhere on the page presses OK, the page's default button.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    SettingsEdit& mEdit;
    QPushButton* mOk = nullptr;
};

} // namespace marquelle::editor
