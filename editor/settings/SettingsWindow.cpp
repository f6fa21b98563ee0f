// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingsWindow.h"

#include "FieldText.h"
#include "ImagePage.h"
#include "LoadSettingsPage.h"
#include "NextImagePage.h"
#include "NotebookTabBar.h"
#include "SettingsNotebook.h"
#include "SlideList.h"
#include "SlideListPanel.h"
#include "SlideOrder.h"
#include "SoundEntryPage.h"
#include "SoundExitPage.h"
#include "SoundPage.h"
#include "WindowPlacement.h"
#include "marquelle/platform/BareTitleBar.h"
#include "marquelle/platform/TemplateScale.h"

#include "marquelle/document/DefaultsFile.h"
#include "marquelle/platform/Dialogs.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <array>

namespace marquelle::editor {
namespace {

struct PageTab {
    const char* text;
    bool major;
};

// The order matches the page slots 0 to 4 and the page ids 1001 to 1005. Image and Sound begin
// their sections, so they are major.
constexpr std::array<PageTab, 5> pageTabs{{
    {"Image", true},
    {"Next Image", false},
    {"Sound", true},
    {"Sound Entry", false},
    {"Sound Exit", false},
}};

// Tabs are as wide as their longest text and six characters more.
constexpr int majorTabCharacters = 5 + 6;
// Example: with an average character width of 7 px, major tabs are 77 px wide and minor tabs 119
// px.
constexpr int minorTabCharacters = 11 + 6;

// The notebook's offset from the window's edge, and the most that resizeEvent leaves around it.
constexpr int notebookMargin = 5;

void enableWindow(WindowHandle window, bool enabled) {
    if (window != nullptr) {
        static_cast<QWidget*>(window)->setEnabled(enabled);
    }
}

// Gives null when the slot is empty or holds another page class, so callers skip that page.
template <typename Page> Page* pageAt(Presentation& presentation, std::size_t index) {
    return qobject_cast<Page*>(static_cast<QWidget*>(presentation.pageWindows[index]));
}

} // namespace

// Returns 0 in both cases. When no slide is found, nothing is disabled and no window opens. The
// window frees itself through deleteLater in closeWindow.
int OpenSettingsWindow(Presentation& presentation, EditorServices& services) {
    if (findSlide(presentation) == nullptr) {
        return 0;
    }
    // The main frame and the slide panel stay disabled until closeWindow enables them again.
    enableWindow(presentation.frameWindow, false);
    enableWindow(presentation.panelWindow, false);
    // The constructor creates all five pages, and each one moves pageBeingCreated along, so it is
    // reset once they all exist.
    auto* window = new SettingsWindow(presentation, services);
    window->showOnDesktop();
    presentation.pageBeingCreated = 0;
    return 0;
}

// The result is 1 even when there is no notebook.
int InsertSettingsPages(Presentation& presentation, int averageCharWidth, int maxBaselineExtent) {
    auto* notebook =
        qobject_cast<SettingsNotebook*>(static_cast<QWidget*>(presentation.notebookWindow));
    if (notebook == nullptr) {
        return 1;
    }
    for (std::size_t index = 0; index < pageTabs.size(); ++index) {
        auto* page = static_cast<QWidget*>(presentation.pageWindows[index]);
        // A page already in the notebook keeps its tab; only the tab sizes are set again.
        if (page != nullptr && notebook->indexOf(page) < 0) {
            notebook->addPage(page, QString::fromLatin1(pageTabs[index].text),
                              pageTabs[index].major);
        }
    }
    // Example: a font 16 px high gives tabs 32 px high.
    const int tabHeight = 2 * maxBaselineExtent;
    notebook->notebookTabBar()->setTabDimensions(
        QSize(averageCharWidth * majorTabCharacters, tabHeight),
        QSize(averageCharWidth * minorTabCharacters, tabHeight));
    return 1;
}

SettingsWindowSizes settingsWindowSizes(int desktopWidth) {
    const QSize frame(495, 478);
    const QSize notebook(485, 450);
    // Only these two widths are scaled; every other width keeps the base sizes.
    if (desktopWidth != 1024 && desktopWidth != 1280) {
        return {frame, notebook};
    }
    // The casts truncate. At 1024 the frame is 653 by 584 and the notebook 643 by 552.
    return {QSize(static_cast<int>(frame.width() * 1.32), static_cast<int>(frame.height() * 1.223)),
            QSize(static_cast<int>(notebook.width() * 1.327),
                  static_cast<int>(notebook.height() * 1.227))};
}

// A dialog whose title bar has neither minimise, maximise nor close: OK and Cancel end it.
SettingsWindow::SettingsWindow(Presentation& presentation, EditorServices& services)
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      mPresentation(presentation), mEdit(services), mNotebook(new SettingsNotebook(this)) {
    setObjectName(QStringLiteral("settingsWindow"));
    setWindowTitle(QStringLiteral("Presentation Settings"));
    // Both handles must be set before the pages are created, because InsertSettingsPages finds the
    // notebook through notebookWindow.
    presentation.settingsFrame = static_cast<QWidget*>(this);
    presentation.notebookWindow = static_cast<QWidget*>(mNotebook);
    createPage(0, new ImagePage(mEdit, this));
    createPage(1, new NextImagePage(mEdit, this));
    createPage(2, new SoundPage(mEdit, this));
    createPage(3, new SoundEntryPage(mEdit, this));
    createPage(4, new SoundExitPage(mEdit, this));
    const QFontMetrics metrics(font());
    InsertSettingsPages(presentation, metrics.averageCharWidth(), metrics.height());
    if (mEdit.target != nullptr) {
        // The record as it was before any field was shown, for keepFieldsNotInUse.
        mRecordAtOpen = *mEdit.target;
    }
    // What the controls show can differ from the record, e.g. a value beyond a spin's range.
    // mShownAtOpen holds the shown values, so that OK can tell which fields the user left alone.
    storeShownValues();
    mShownAtOpen = mEdit.working;
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::createPage(int index, SettingsPage* page) {
    // The page is scaled before anything is loaded into it.
    platform::scaleTemplate(*page, platform::templateScaleForPrimaryScreen());
    // LoadSettingsPage takes this as the page id: index 0 gives 1001, the Image page.
    mPresentation.pageBeingCreated = static_cast<std::int16_t>(ImagePageId + index);
    mPresentation.pageWindows[static_cast<std::size_t>(index)] = static_cast<QWidget*>(page);
    initPage(page);
    connect(page, &SettingsPage::okPressed, this, &SettingsWindow::onOk);
    connect(page, &SettingsPage::cancelPressed, this, &SettingsWindow::onCancel);
}

void SettingsWindow::initPage(SettingsPage* page) {
    const Slide cleared;
    // The working copy is cleared and refilled from the target for each page. A change that a
    // page's load makes to the record, such as NextImagePage mending the advance method, therefore
    // reaches the working copy when the next page is created.
    copySettings(mEdit.working, cleared);
    mEdit.presentation = &mPresentation;
    // findSlide is not checked for null here; OpenSettingsWindow checks it before building the
    // window.
    mEdit.target = findSlide(mPresentation);
    copySettings(mEdit.working, *mEdit.target);
    LoadSettingsPage(*mEdit.target, page, mPresentation.pageBeingCreated);
    // The order at opening, against which onOk tells whether the slide must move.
    mEdit.startOrder = mEdit.target->order;
}

void SettingsWindow::showOnDesktop() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen->geometry();
    const SettingsWindowSizes sizes = settingsWindowSizes(desktop.width());
    mNotebook->setGeometry(notebookMargin, notebookMargin, sizes.notebook.width(),
                           sizes.notebook.height());
    // It belongs to the main window: the window manager keeps it above that window, which a
    // click on the disabled main window would otherwise bring to the front.
    winId();
    if (auto* owner = static_cast<QWidget*>(mPresentation.frameWindow)) {
        windowHandle()->setTransientParent(owner->window()->windowHandle());
    }
    platform::askForBareTitleBar(*this);
    // The window is placed at the primary screen's bottom-left. Example: a screen 768 high with
    // its top at 0 and a frame 584 high gives y = 767 + 1 - 584 = 184.
    showInFrame(*this, QRect(desktop.left(), desktop.bottom() + 1 - sizes.frame.height(),
                             sizes.frame.width(), sizes.frame.height()));
    activateWindow();
    focusFirstField();
}

// The notebook keeps its size; the client area around it is what the window manager's title bar
// leaves of the frame.
void SettingsWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize free = size() - mNotebook->size();
    // The spare space is split in two and clamped to 0 to 5. Example: a window 500 wide around a
    // notebook 485 wide leaves 15; half is 7, which is clamped to 5.
    mNotebook->move(std::clamp(free.width() / 2, 0, notebookMargin),
                    std::clamp(free.height() / 2, 0, notebookMargin));
}

// Some window managers offer minimise whatever the window asks for. The main window waits,
// disabled, for this one, so it goes to the task bar along with it; restoring the main window
// brings this one back.
void SettingsWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    auto* owner = static_cast<QWidget*>(mPresentation.frameWindow);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && owner != nullptr &&
        !owner->isMinimized()) {
        owner->showMinimized();
    }
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    // Ignoring every close request means only OK and Cancel end the window, through closeWindow.
    event->ignore();
}

void SettingsWindow::storeShownValues() {
    // Goes through all five slots; an empty slot is skipped.
    for (void* handle : mPresentation.pageWindows) {
        if (auto* page = qobject_cast<SettingsPage*>(static_cast<QWidget*>(handle))) {
            page->storeShownValues();
        }
    }
}

// A field that the user left as shown and whose control is disabled does not count for the
// slide's settings: it keeps the record's value, also one that its control could only show
// within its range. A View and OK without a change then leaves the record as it was.
void SettingsWindow::keepFieldsNotInUse() {
    // A field is restored only when all three hold: it has a control, the control is disabled, and
    // its value is as shown at opening. The generic member pointer lets one lambda serve fields of
    // different types.
    const auto keep = [this](auto SlideSettings::*field, const QWidget* control) {
        if (control != nullptr && !control->isEnabled() &&
            mEdit.working.*field == mShownAtOpen.*field) {
            mEdit.working.*field = mRecordAtOpen.*field;
        }
    };
    if (auto* page = pageAt<ImagePage>(mPresentation, 0)) {
        using Id = ImagePage::Id;
        keep(&SlideSettings::delayMin, page->control(Id::DelayMin));
        keep(&SlideSettings::delaySec, page->control(Id::DelaySec));
        keep(&SlideSettings::delayTenths, page->control(Id::DelayTenths));
    }
    if (auto* page = pageAt<NextImagePage>(mPresentation, 1)) {
        using Id = NextImagePage::Id;
        keep(&SlideSettings::advanceMin, page->control(Id::AdvanceMin));
        keep(&SlideSettings::advanceSec, page->control(Id::AdvanceSec));
        keep(&SlideSettings::advanceTenths, page->control(Id::AdvanceTenths));
        keep(&SlideSettings::advanceKey, page->control(Id::AdvanceKey));
        keep(&SlideSettings::advanceButton, page->control(Id::AdvanceButton));
    }
    if (auto* page = pageAt<SoundPage>(mPresentation, 2)) {
        using Id = SoundPage::Id;
        keep(&SlideSettings::volume, page->control(Id::Volume));
        keep(&SlideSettings::cdTrack, page->control(Id::CdTrack));
        keep(&SlideSettings::fromMin, page->control(Id::FromMin));
        keep(&SlideSettings::fromSec, page->control(Id::FromSec));
        keep(&SlideSettings::fromTenths, page->control(Id::FromTenths));
    }
    if (auto* page = pageAt<SoundEntryPage>(mPresentation, 3)) {
        using Id = SoundEntryPage::Id;
        keep(&SlideSettings::startDelayMin, page->control(Id::StartDelayMin));
        keep(&SlideSettings::startDelaySec, page->control(Id::StartDelaySec));
        keep(&SlideSettings::startDelayTenths, page->control(Id::StartDelayTenths));
        keep(&SlideSettings::fadeInMin, page->control(Id::FadeInMin));
        keep(&SlideSettings::fadeInSec, page->control(Id::FadeInSec));
        keep(&SlideSettings::fadeInTenths, page->control(Id::FadeInTenths));
    }
    if (auto* page = pageAt<SoundExitPage>(mPresentation, 4)) {
        using Id = SoundExitPage::Id;
        keep(&SlideSettings::fadeOutMin, page->control(Id::FadeOutMin));
        keep(&SlideSettings::fadeOutSec, page->control(Id::FadeOutSec));
        keep(&SlideSettings::fadeOutTenths, page->control(Id::FadeOutTenths));
    }
}

// The first field of the page shown takes the keys, so that typing starts there and Enter
// presses OK, the page's default button.
void SettingsWindow::focusFirstField() {
    QWidget* page = mNotebook->currentWidget();
    if (page == nullptr) {
        return;
    }
    // The chain is walked from the page until it comes round to the page again. Only descendants
    // that are enabled and take Tab focus qualify, so with none the focus stays where it was.
    for (QWidget* widget = page->nextInFocusChain(); widget != page;
         widget = widget->nextInFocusChain()) {
        if (page->isAncestorOf(widget) && widget->isEnabled() &&
            (widget->focusPolicy() & Qt::TabFocus) != 0) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void SettingsWindow::onOk() {
    // The order matters: typed text is taken first, then the text fields, and only then are the
    // unused fields judged against their final values. The result is copied into the target last.
    storeShownValues();
    readTextFields();
    keepFieldsNotInUse();
    copySettings(*mEdit.target, mEdit.working);
    if (mEdit.working.order != mEdit.startOrder) {
        // The slide moves from its order at opening to the new order, and the list is numbered
        // again.
        moveSlide(mPresentation, mEdit.startOrder, mEdit.working.order);
        renumberSlides(mPresentation);
    }
    if (auto* panel =
            qobject_cast<SlideListPanel*>(static_cast<QWidget*>(mPresentation.panelWindow));
        panel != nullptr && !mEdit.defaultsMode()) {
        panel->selectSlide(mEdit.working.order);
    }
    // The list is refilled after the selection is set and before the window closes.
    FillSlideList(mPresentation, mPresentation.panelWindow);
    if (mEdit.defaultsMode()) {
        writeDefaults(mPresentation, mEdit.services.dialogs);
    }
    // The defaults are no part of a presentation: with none open there is nothing to save.
    if (!mEdit.defaultsMode() || mPresentation.panelWindow != nullptr) {
        mPresentation.modified = 1;
    }
    mPresentation.newSlidePending = 0;
    if (auto* panel =
            qobject_cast<SlideListPanel*>(static_cast<QWidget*>(mPresentation.panelWindow));
        panel != nullptr && !mEdit.defaultsMode()) {
        panel->settingsKept();
    }
    closeWindow();
}

void SettingsWindow::onCancel() {
    // A slide added only for this window is removed when the window is cancelled. currentSlide
    // names that slide.
    if (mPresentation.newSlidePending == 1) {
        RemoveSlide(mPresentation, mPresentation.currentSlide, mEdit.services.dialogs);
    }
    mPresentation.newSlidePending = 0;
    closeWindow();
}

void SettingsWindow::readTextFields() {
    if (auto* image = pageAt<ImagePage>(mPresentation, 0)) {
        // Text beyond the field's capacity is cut off.
        mEdit.working.imageFile = fieldText(image->imageFileText(), PathString::capacity);
        mEdit.working.description =
            fieldText(image->descriptionText(), DescriptionString::capacity);
    }
    if (auto* sound = pageAt<SoundPage>(mPresentation, 2)) {
        mEdit.working.soundFile = fieldText(sound->soundFileText(), PathString::capacity);
    }
}

void SettingsWindow::closeWindow() {
    // The panel is enabled before the frame; enableWindow skips a null handle.
    enableWindow(mPresentation.panelWindow, true);
    enableWindow(mPresentation.frameWindow, true);
    hide();
    mPresentation.settingsFrame = nullptr;
    mPresentation.notebookWindow = nullptr;
    // Clearing the handles means that later lookups, such as pageAt and PreviewSound, find no
    // page.
    mPresentation.pageWindows.fill(nullptr);
    // This runs from a button's signal. deleteLater waits until the signal has returned, so the
    // sender is not destroyed while it is still emitting.
    deleteLater();
}

} // namespace marquelle::editor
