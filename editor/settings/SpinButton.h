// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSpinBox>
#include <QStringList>

namespace marquelle::editor {

// A spin button as the settings pages use it: numeric, or showing text items whose index is its
// value. It reports the end of a spin (the arrow or key let go, the wheel turned) apart from
// every change of value, since some fields count a value only once a spin has ended.
class SpinButton : public QSpinBox {
    Q_OBJECT

  public:
    explicit SpinButton(QWidget* parent = nullptr);

    // Shows `items` in place of numbers; the value is the index of the item shown.
    void setItems(const QStringList& items);
    // Without typing the value can only be spun.
    void setTypingAllowed(bool allowed);

  signals:
    void spinEnded();

  public:
    void stepBy(int steps) override;

  protected:
    QString textFromValue(int value) const override;
    int valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& position) const override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

  private:
    void endSpinIfStepped();

    QStringList mItems;
    bool mStepped = false;
};

} // namespace marquelle::editor

// uic names the class without its namespace.
using marquelle::editor::SpinButton;
