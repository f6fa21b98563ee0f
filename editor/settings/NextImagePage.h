// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SettingsPage.h"

#include <memory>

namespace Ui {
class NextImagePage;
}

namespace marquelle::editor {

// Page "Next Image": what moves the show on to the next slide.
class NextImagePage final : public SettingsPage {
    Q_OBJECT

  public:
    enum class Id {
        MethodGroup = 117,
        TimeGroup = 454,
        KeyboardGroup = 460,
        MouseGroup = 470,
        TimeSet = 404,
        Keyboard = 405,
        Mouse = 406,
        EndOfSound = 407,
        AdvanceMinLabel = 451,
        AdvanceSecLabel = 452,
        AdvanceTenthsLabel = 453,
        AdvanceMin = 401,
        AdvanceSec = 402,
        AdvanceTenths = 403,
        AdvanceKey = 410,
        AdvanceButton = 411,
        Ok = 501,
        Cancel = 502,
        Heading = 102,
    };

    NextImagePage(SettingsEdit& edit, QWidget* parent);
    ~NextImagePage() override;

    void load(Slide& record) override;
    [[nodiscard]] QWidget* control(Id id) const;

    // "Use Sound" on the image page: without sound the show cannot wait for its end.
    void onUseSoundChanged(bool on);

  protected:
    void storeControlValues() override;

  private:
    void onAdvanceMin(int value);
    void onAdvanceSec(int value);
    void onAdvanceTenths(int value);
    void onMethod(std::int32_t method);
    void onAdvanceKey(int index);
    void onAdvanceButton(int index);
    void showMethodGroups(std::int32_t method);

    std::unique_ptr<Ui::NextImagePage> mUi;
};

} // namespace marquelle::editor
