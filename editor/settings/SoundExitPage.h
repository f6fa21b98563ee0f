// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SettingsPage.h"

#include <memory>

namespace Ui {
class SoundExitPage;
}

namespace marquelle::editor {

// Page "Sound Exit": when the sound ends, and its fade-out.
class SoundExitPage final : public SettingsPage {
    Q_OBJECT

  public:
    // Names each control that control() returns; Ok, Cancel and Heading reuse the numbers of the
    // other pages.
    enum class Id {
        EndGroup = 2002,
        FadeOutGroup = 910,
        WithTheImage = 2000,
        AfterTheImage = 2001,
        FadeOut = 925,
        FadeOutMinLabel = 912,
        FadeOutSecLabel = 913,
        FadeOutTenthsLabel = 922,
        FadeOutMin = 920,
        FadeOutSec = 921,
        FadeOutTenths = 914,
        Ok = 501,
        Cancel = 502,
        Heading = 101,
    };

    SoundExitPage(SettingsEdit& edit, QWidget* parent);
    ~SoundExitPage() override;

    void load(Slide& record) override;
    [[nodiscard]] QWidget* control(Id id) const;

  protected:
    void storeControlValues() override;

  private:
    // Takes 1 for "with the image" and 0 for "after the image", the values kept in endWithImage.
    void onEndWithImage(std::int16_t withImage);
    void onFadeOut(bool on);
    // Enables or disables the fade-out labels and spins together.
    void enableFadeOutTimes(bool enabled);

    // The generated form, filled by setupUi in the constructor.
    std::unique_ptr<Ui::SoundExitPage> mUi;
};

} // namespace marquelle::editor
