// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SettingsPage.h"

#include <memory>

namespace Ui {
class SoundEntryPage;
}

namespace marquelle::editor {

// Page "Sound Entry": when the sound starts, and its fade-in.
class SoundEntryPage final : public SettingsPage {
    Q_OBJECT

  public:
    // Names each control that control() hands out; Ok, Cancel and Heading carry the same numbers
    // as in the other pages' Id enums.
    enum class Id {
        StartGroup = 107,
        FadeInGroup = 117,
        StartDelayGroup = 701,
        AtImageDisplay = 790,
        AfterTimeDelay = 791,
        FadeIn = 720,
        FadeInMinLabel = 721,
        FadeInSecLabel = 722,
        FadeInTenthsLabel = 723,
        FadeInMin = 731,
        FadeInSec = 732,
        FadeInTenths = 733,
        StartDelayMinLabel = 702,
        StartDelaySecLabel = 703,
        StartDelayTenthsLabel = 704,
        StartDelayMin = 710,
        StartDelaySec = 712,
        StartDelayTenths = 713,
        Ok = 501,
        Cancel = 502,
        Heading = 101,
    };

    SoundEntryPage(SettingsEdit& edit, QWidget* parent);
    ~SoundEntryPage() override;

    void load(Slide& record) override;
    [[nodiscard]] QWidget* control(Id id) const;

  protected:
    void storeControlValues() override;

  private:
    // Takes 1 for starting with the image and 0 for starting after the delay, the values kept in
    // startAtImage.
    void onStartAtImage(std::int32_t atImage);
    void onFadeIn(bool on);
    void enableDelay(bool enabled);
    void enableFadeIn(bool enabled);

    // The generated form, built by setupUi in the constructor; every widget the page uses is
    // reached through it.
    std::unique_ptr<Ui::SoundEntryPage> mUi;
};

} // namespace marquelle::editor
