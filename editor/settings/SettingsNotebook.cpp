// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsNotebook.h"

#include "NotebookTabBar.h"

namespace marquelle::editor {

SettingsNotebook::SettingsNotebook(QWidget* parent)
    : QTabWidget(parent), mTabBar(new NotebookTabBar(this)) {
    setObjectName(QStringLiteral("notebook"));
    setTabBar(mTabBar);
    setDocumentMode(false);
}

void SettingsNotebook::addPage(QWidget* page, const QString& tabText, bool major) {
    // Pages take the background of an entry field, as the notebook's page colour says.
    page->setBackgroundRole(QPalette::Base);
    page->setAutoFillBackground(true);
    const int index = addTab(page, tabText);
    mTabBar->setMajor(index, major);
}

} // namespace marquelle::editor
