// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

namespace marquelle::platform {

// The templates were drawn for a system font that grows on the 1024 and 1280 pixel wide
// screens, where the main window and the settings window grow by these factors too. Scaling
// the templates by the same factors keeps them filling those windows instead of sitting in a
// corner of them.
struct TemplateScale {
    double width = 1.0;
    double height = 1.0;

    bool operator==(const TemplateScale&) const = default;
};

TemplateScale templateScaleForScreen(int screenWidth);
TemplateScale templateScaleForPrimaryScreen();

// Scales `root` and every widget placed by position inside it (widgets under a layout follow
// their layout). Nothing happens at a scale of 1.
void scaleTemplate(QWidget& root, TemplateScale scale);

} // namespace marquelle::platform
