// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "EditorServices.h"
#include "ShowHistory.h"
#include "Thumbnails.h"
#include "marquelle/document/Presentation.h"

#include <QFrame>
#include <QHash>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui {
class SlideListPanel;
}

namespace marquelle::editor {

// Control ids of the slide list panel's template.
enum class SlideListPanelId : int {
    Panel = 6,
    TitleLabel = 7,
    AddViewRemoveShade = 8,
    VersionLabel = 9,
    PresentShade = 10,
    SlideList = 101,
    AddButton = 102,
    StartAtButton = 103,
    PresentButton = 104,
    ViewButton = 105,
    RemoveButton = 106,
    CycleCheckBox = 123,
};

// The working surface while a presentation is open: the slides in order, Add, View, Remove,
// Present!, Start At and "Cycle Presentation". Laid over the main window's client area; its
// handle is the presentation's `panelWindow` while it lives.
class SlideListPanel final : public QFrame {
    Q_OBJECT

  public:
    // `history`, when given, takes each change made from the panel as a step of undo.
    SlideListPanel(Presentation& presentation, EditorServices& services, QWidget* parent,
                   ShowHistory* history = nullptr);
    ~SlideListPanel() override;

    // Replaces the list's entries; the slide last selected stays highlighted (and is where the
    // keys start when the list takes the focus), none when there is none.
    // Each entry shows a small picture of its slide's picture file (`pictures`, entry by entry),
    // as soon as it is made.
    void showEntries(const std::vector<std::string>& entries,
                     const std::vector<std::string>& pictures = {});
    // Highlights the slide at this 1-based position as the one View, Remove and Start At act
    // on: the slide the user has just worked on.
    void selectSlide(std::int32_t number);
    // Selects the slide and opens the settings window on it, as View does.
    void viewSlide(std::int32_t number);
    // 0-based index of the selected entry, -1 when none.
    [[nodiscard]] int selectedIndex() const;
    [[nodiscard]] std::int32_t selectedSlide() const { return mSelectedSlide; }
    void forgetSelectedSlide() { mSelectedSlide = 0; }
    [[nodiscard]] bool cyclePresentation() const { return mCyclePresentation; }
    // Shows the Cycle check box so, as undo puts it back: no step of its own.
    void showCycle(bool cycle);
    // The settings window kept its slide (OK): a step of undo from the show as it was when the
    // window opened.
    void settingsKept();

  signals:
    // A show file was dropped on the list: to be opened as File > Open opens it.
    void showFileDropped(const std::string& path);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void highlight();
    void addShortcuts();
    void noteBeforeSettings(const QString& step);
    void acceptDrops();
    // Where a drop at `position` (in the list's viewport) goes: the number of slides before it.
    [[nodiscard]] std::int32_t dropIndex(const QPoint& position) const;
    void dropFiles(const QList<QUrl>& urls, std::int32_t index);
    void dropSlides(QList<int> rows, std::int32_t index);
    void onInitDialog();
    void onListSelect();
    void onListEnter();
    void onCycleChanged(bool checked);
    void onAdd();
    void onView();
    void onRemove();
    void onPresent();
    void onStartAt();

    std::unique_ptr<Ui::SlideListPanel> mUi;
    Presentation& mPresentation;
    EditorServices& mServices;
    std::int32_t mSelectedSlide = 0;
    bool mCyclePresentation = false;
    ShowHistory* mHistory;
    Thumbnails mThumbnails;
    QHash<QString, QList<int>> mRowsOfPicture;
    std::optional<ShowState> mBeforeSettings;
    QString mSettingsStep;
};

} // namespace marquelle::editor
