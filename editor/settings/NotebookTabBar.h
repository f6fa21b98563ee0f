// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSize>
#include <QTabBar>

namespace marquelle::editor {

// The notebook's one row of tabs: major tabs (a section's first page) are drawn in bold, and
// every tab takes the size set for its kind.
class NotebookTabBar final : public QTabBar {
    Q_OBJECT

  public:
    explicit NotebookTabBar(QWidget* parent = nullptr);

    void setMajor(int index, bool major);
    [[nodiscard]] bool isMajor(int index) const;
    void setTabDimensions(QSize major, QSize minor);
    [[nodiscard]] QSize majorTabSize() const { return mMajorSize; }
    [[nodiscard]] QSize minorTabSize() const { return mMinorSize; }

  protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QSize mMajorSize;
    QSize mMinorSize;
};

} // namespace marquelle::editor
