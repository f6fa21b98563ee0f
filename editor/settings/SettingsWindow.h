// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SettingsEdit.h"

#include "marquelle/document/Presentation.h"

#include <QSize>
#include <QWidget>

class QCloseEvent;

namespace marquelle::editor {

class SettingsNotebook;
class SettingsPage;

// Opens the "Presentation Settings" window on slide `currentSlide` (0: the defaults template)
// and returns at once, always 0; `frameWindow` and `panelWindow` are disabled until OK or
// Cancel closes it.
int OpenSettingsWindow(Presentation& presentation, EditorServices& services);

// Hands the five pages in `pageWindows` to the notebook with their tabs, sized from the frame's
// font: major tabs (averageCharWidth x 11) by (2 x maxBaselineExtent), minor tabs
// (averageCharWidth x 17) by the same. Always 1.
int InsertSettingsPages(Presentation& presentation, int averageCharWidth, int maxBaselineExtent);

// The window's outer size and the notebook's, which depend on the desktop's width only.
struct SettingsWindowSizes {
    QSize frame;
    QSize notebook;
};
SettingsWindowSizes settingsWindowSizes(int desktopWidth);

// The settings window: a frame with no close button holding the notebook of the five pages.
// OK and Cancel on any page are the only ways out.
class SettingsWindow final : public QWidget {
    Q_OBJECT

  public:
    SettingsWindow(Presentation& presentation, EditorServices& services);
    ~SettingsWindow() override;

    [[nodiscard]] SettingsEdit& edit() { return mEdit; }
    [[nodiscard]] SettingsNotebook* notebook() const { return mNotebook; }
    // Sizes the window for the desktop and shows it at the desktop's lower left corner.
    void showOnDesktop();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void createPage(int index, SettingsPage* page);
    void initPage(SettingsPage* page);
    void storeShownValues();
    void onOk();
    void onCancel();
    void readTextFields();
    void keepFieldsNotInUse();
    void focusFirstField();
    void closeWindow();

    Presentation& mPresentation;
    SettingsEdit mEdit;
    SettingsNotebook* mNotebook;
    // The record as it was when the window opened, and as its controls showed it then.
    SlideSettings mRecordAtOpen;
    SlideSettings mShownAtOpen;
};

} // namespace marquelle::editor
