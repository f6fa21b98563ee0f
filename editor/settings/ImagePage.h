// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ChooseFile.h"
#include "SettingsPage.h"

#include <memory>

namespace Ui {
class ImagePage;
}

namespace marquelle::editor {

// Page "Image": the slide's place in the list, its picture, description and how it is shown.
class ImagePage final : public SettingsPage, public FileChooserOwner {
    Q_OBJECT

  public:
    // Keys for control(). The numbers are not in order, and Ok and Cancel repeat NextImagePage's
    // 501 and 502, so an Id only has meaning for this page. SettingsWindow::keepFieldsNotInUse
    // asks for DelayMin, DelaySec and DelayTenths.
    enum class Id {
        OptionsGroup = 106,
        DelayGroup = 102,
        BackgroundGroup = 382,
        OrderLabel = 105,
        Order = 308,
        FitToScreen = 370,
        ClearPrevious = 305,
        UseSound = 303,
        ImageFileLabel = 101,
        ImageFile = 301,
        Find = 302,
        DescriptionLabel = 111,
        Description = 307,
        DelayImage = 351,
        DelayMinLabel = 352,
        DelaySecLabel = 353,
        DelayTenthsLabel = 354,
        DelayMin = 361,
        DelaySec = 362,
        DelayTenths = 363,
        Black = 380,
        White = 381,
        Ok = 501,
        Cancel = 502,
        Heading = 103,
    };

    ImagePage(SettingsEdit& edit, QWidget* parent);
    ~ImagePage() override;

    // Called by LoadSettingsPage while SettingsWindow::createPage builds this page, with the slide
    // that the window edits.
    void load(Slide& record) override;
    [[nodiscard]] QWidget* control(Id id) const;
    // Read at OK by SettingsWindow::readTextFields, which cuts the text to the capacity of the
    // slide's field.
    [[nodiscard]] QString imageFileText() const;
    [[nodiscard]] QString descriptionText() const;

    platform::WindowHandle dialogOwner() override { return this; }
    void showChosenFile(const std::string& text) override;

  protected:
    // Runs from SettingsPage::storeShownValues after every SpinButton on the page has taken its
    // typed text.
    void storeControlValues() override;

  private:
    void onUseSound(bool on);
    void onClearPrevious(bool on);
    void onOrderEndSpin();
    void onDelayImage(bool on);
    void onDelayMinEndSpin();
    void onDelaySecEndSpin();
    void onDelayTenthsEndSpin();
    void onFitToScreen(bool on);
    void onBackground(std::int32_t colour);
    void onFind();
    void enableDelay(bool enabled);

    std::unique_ptr<Ui::ImagePage> mUi;
};

} // namespace marquelle::editor
