// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>

namespace marquelle::editor {

// The logo at start-up: a frameless window above the others, centred on the screen, that
// closes itself after five seconds. A box the user must answer is never covered: the logo is
// not shown while one is up, and goes when one comes.
class SplashWindow final : public QLabel {
    Q_OBJECT

  public:
    SplashWindow();

    // Shows the logo and starts its five seconds. Window thread only.
    void showLogo();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace marquelle::editor
