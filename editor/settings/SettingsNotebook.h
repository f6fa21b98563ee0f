// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTabWidget>

namespace marquelle::editor {

class NotebookTabBar;

// The settings window's notebook: the five pages behind one row of major and minor tabs.
class SettingsNotebook final : public QTabWidget {
    Q_OBJECT

  public:
    enum class Id { Notebook = 500 };

    explicit SettingsNotebook(QWidget* parent);

    void addPage(QWidget* page, const QString& tabText, bool major);
    [[nodiscard]] NotebookTabBar* notebookTabBar() const { return mTabBar; }

  private:
    NotebookTabBar* mTabBar;
};

} // namespace marquelle::editor
