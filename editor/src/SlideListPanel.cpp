// SPDX-License-Identifier: GPL-3.0-or-later
#include "SlideListPanel.h"

#include "AddPictures.h"
#include "PresentNow.h"
#include "SettingsWindow.h"
#include "SlideList.h"
#include "SlideOrder.h"
#include "marquelle/document/PresentationFile.h"
#include "marquelle/platform/Dialogs.h"
#include "ui_SlideListPanel.h"

#include <QDataStream>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QShortcut>
#include <QSignalBlocker>
#include <QUrl>

#include <algorithm>
#include <numeric>

namespace marquelle::editor {
namespace {

// What the list's model puts on the clipboard of a drag of its entries.
QString slidesFormat() {
    return QStringLiteral("application/x-qabstractitemmodeldatalist");
}

// The rows of the entries a drag carries, read from the model's own encoding.
QList<int> draggedRows(const QMimeData& data) {
    QByteArray encoded = data.data(slidesFormat());
    QDataStream stream(&encoded, QIODevice::ReadOnly);
    QList<int> rows;
    while (!stream.atEnd()) {
        int row = 0;
        int column = 0;
        QMap<int, QVariant> roles;
        stream >> row >> column >> roles;
        if (stream.status() != QDataStream::Ok) {
            break;
        }
        rows << row;
    }
    return rows;
}

} // namespace

SlideListPanel::SlideListPanel(Presentation& presentation, EditorServices& services,
                               QWidget* parent, ShowHistory* history)
    : QFrame(parent), mUi(std::make_unique<Ui::SlideListPanel>()), mPresentation(presentation),
      mServices(services), mHistory(history) {
    mUi->setupUi(this);
    connect(mUi->slideList, &QListWidget::itemSelectionChanged, this,
            &SlideListPanel::onListSelect);
    connect(mUi->slideList, &QListWidget::itemActivated, this, &SlideListPanel::onListEnter);
    // The list marks a current entry of its own (on focus, for one); it is shown like a
    // selection, so it becomes the selection that Enter, View, Remove and Start At act on.
    // Only when nothing is selected: a Ctrl+click makes its entry current before toggling it.
    connect(mUi->slideList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && mUi->slideList->selectedItems().isEmpty()) {
            mUi->slideList->item(row)->setSelected(true);
        }
    });
    connect(mUi->cycleCheckBox, &QCheckBox::toggled, this, &SlideListPanel::onCycleChanged);
    connect(mUi->addButton, &QPushButton::clicked, this, &SlideListPanel::onAdd);
    connect(mUi->viewButton, &QPushButton::clicked, this, &SlideListPanel::onView);
    connect(mUi->removeButton, &QPushButton::clicked, this, &SlideListPanel::onRemove);
    connect(mUi->presentButton, &QPushButton::clicked, this, &SlideListPanel::onPresent);
    connect(mUi->startAtButton, &QPushButton::clicked, this, &SlideListPanel::onStartAt);
    addShortcuts();
    acceptDrops();
    mUi->slideList->setIconSize(Thumbnails::size);
    connect(&mThumbnails, &Thumbnails::ready, this, [this](const QString& file) {
        const QIcon icon = mThumbnails.icon(file);
        for (const int row : mRowsOfPicture.value(file)) {
            if (QListWidgetItem* item = mUi->slideList->item(row)) {
                item->setIcon(icon);
            }
        }
    });
    onInitDialog();
}

// The record must not keep the handle of a panel that is gone.
SlideListPanel::~SlideListPanel() {
    if (mPresentation.panelWindow == static_cast<QWidget*>(this)) {
        mPresentation.panelWindow = nullptr;
    }
}

// Keys for the panel's buttons anywhere in the main window; Enter on the list opens the
// highlighted slide's settings as a double click does.
void SlideListPanel::addShortcuts() {
    const auto add = [this](const QKeySequence& keys, void (SlideListPanel::*handler)()) {
        new QShortcut(keys, this, this, handler, Qt::WindowShortcut);
    };
    add(QKeySequence(Qt::Key_F5), &SlideListPanel::onPresent);
    add(QKeySequence(Qt::SHIFT | Qt::Key_F5), &SlideListPanel::onStartAt);
    add(QKeySequence(Qt::Key_Insert), &SlideListPanel::onAdd);
    add(QKeySequence(Qt::Key_Delete), &SlideListPanel::onRemove);
}

// Pictures and shows dropped from a file manager, and slides dragged within the list. The
// list's own moves are not used: the show is changed and the list refilled from it.
void SlideListPanel::acceptDrops() {
    QListWidget* list = mUi->slideList;
    list->setDragEnabled(true);
    list->setAcceptDrops(true);
    list->viewport()->setAcceptDrops(true);
    list->setDragDropMode(QAbstractItemView::DragDrop);
    list->setDropIndicatorShown(true);
    // Several slides may be dragged at once; a plain click still selects one, and the current
    // one is what View, Remove and Start At act on.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->viewport()->installEventFilter(this);
}

std::int32_t SlideListPanel::dropIndex(const QPoint& position) const {
    const QListWidget* list = mUi->slideList;
    QListWidgetItem* item = list->itemAt(position);
    if (item == nullptr) {
        return mPresentation.slideCount;
    }
    const QRect rect = list->visualItemRect(item);
    const int row = list->row(item);
    return std::min(position.y() >= rect.center().y() ? row + 1 : row, mPresentation.slideCount);
}

bool SlideListPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != mUi->slideList->viewport() || !isEnabled()) {
        return QFrame::eventFilter(watched, event);
    }
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        return QFrame::eventFilter(watched, event);
    }
    auto* drop = static_cast<QDropEvent*>(event);
    const QMimeData* data = drop->mimeData();
    const bool files = data->hasUrls();
    const bool slides = data->hasFormat(slidesFormat());
    if (!files && !slides) {
        return QFrame::eventFilter(watched, event);
    }
    // A copy to the list's eyes, so that it never removes the dragged entry itself.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        const std::int32_t index = dropIndex(drop->position().toPoint());
        if (files) {
            dropFiles(data->urls(), index);
        } else {
            dropSlides(draggedRows(*data), index);
        }
    }
    return true;
}

void SlideListPanel::dropFiles(const QList<QUrl>& urls, std::int32_t index) {
    std::vector<std::string> pictures;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) {
            continue;
        }
        const std::string path = QFile::encodeName(url.toLocalFile()).toStdString();
        if (url.toLocalFile().endsWith(QStringLiteral(".PRS"), Qt::CaseInsensitive)) {
            emit showFileDropped(path);
            return;
        }
        if (path.size() <= PathString::capacity) {
            pictures.push_back(path);
        }
    }
    if (pictures.empty()) {
        return;
    }
    std::sort(pictures.begin(), pictures.end(), namedBefore);
    const std::optional<ShowState> before =
        mHistory != nullptr ? std::optional(mHistory->state()) : std::nullopt;
    const std::int32_t added = insertPictureSlides(mPresentation, pictures, index);
    if (added == 0) {
        return;
    }
    mPresentation.modified = 1;
    mSelectedSlide = index + added;
    FillSlideList(mPresentation, mPresentation.panelWindow);
    if (before) {
        mHistory->record(QStringLiteral("Add Pictures"), *before);
    }
}

// The dragged slides keep their order and stand together where dropped, as if each had been
// given its new number in the Order field: one step of undo.
void SlideListPanel::dropSlides(QList<int> rows, std::int32_t index) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const std::int32_t count = mPresentation.slideCount;
    if (rows.isEmpty() || rows.front() < 0 || rows.back() >= count) {
        return;
    }
    const auto rowsBefore = static_cast<std::int32_t>(
        std::count_if(rows.begin(), rows.end(), [index](int row) { return row < index; }));
    const std::int32_t first = std::clamp(index - rowsBefore, 0, count - 1) + 1;
    // The slides' numbers as they stand, followed through each move.
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    bool moved = false;
    const std::optional<ShowState> before =
        mHistory != nullptr ? std::optional(mHistory->state()) : std::nullopt;
    const auto moveTo = [&](int row, std::int32_t to) {
        const auto at = std::find(order.begin(), order.end(), row);
        const auto from = static_cast<std::int32_t>(at - order.begin()) + 1;
        if (from == to) {
            return;
        }
        moveSlide(mPresentation, from, to);
        order.erase(at);
        order.insert(order.begin() + (to - 1), row);
        moved = true;
    };
    // Those above the drop go one by one to the last place above it, which each leaves
    // unchanged; those below, the last first, to the first place below it.
    for (const int row : rows) {
        if (row < index) {
            moveTo(row, index);
        }
    }
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        if (*row >= index) {
            moveTo(*row, index + 1);
        }
    }
    if (!moved) {
        return;
    }
    renumberSlides(mPresentation);
    mPresentation.modified = 1;
    const auto current = static_cast<int>(rows.indexOf(mSelectedSlide - 1));
    mSelectedSlide = first + std::max(current, 0);
    FillSlideList(mPresentation, mPresentation.panelWindow);
    if (before) {
        mHistory->record(QStringLiteral("Move"), *before);
    }
}

void SlideListPanel::showEntries(const std::vector<std::string>& entries,
                                 const std::vector<std::string>& pictures) {
    // A refill is not a selection by the user: the last one stays what View opens.
    const QSignalBlocker blocker(mUi->slideList);
    mUi->slideList->clear();
    mRowsOfPicture.clear();
    for (std::size_t row = 0; row < entries.size(); ++row) {
        auto* item = new QListWidgetItem(QString::fromStdString(entries[row]));
        if (row < pictures.size()) {
            const QString picture = QFile::decodeName(QByteArray::fromStdString(pictures[row]));
            item->setIcon(mThumbnails.icon(picture));
            mRowsOfPicture[picture].append(static_cast<int>(row));
        }
        mUi->slideList->addItem(item);
    }
    highlight();
}

void SlideListPanel::selectSlide(std::int32_t number) {
    mSelectedSlide = number;
    const QSignalBlocker blocker(mUi->slideList);
    highlight();
}

void SlideListPanel::highlight() {
    const int row = mSelectedSlide - 1;
    if (row >= 0 && row < mUi->slideList->count()) {
        mUi->slideList->setCurrentRow(row);
    } else {
        mUi->slideList->setCurrentRow(-1);
    }
}

int SlideListPanel::selectedIndex() const {
    const QListWidget* list = mUi->slideList;
    if (const QListWidgetItem* current = list->currentItem();
        current != nullptr && current->isSelected()) {
        return list->currentRow();
    }
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.constFirst());
}

void SlideListPanel::onInitDialog() {
    mSelectedSlide = 0;
    mPresentation.panelWindow = static_cast<QWidget*>(this);
    FillSlideList(mPresentation, mPresentation.panelWindow);
    mUi->cycleCheckBox->setChecked(false);
    mCyclePresentation = false;
}

void SlideListPanel::onListSelect() {
    mSelectedSlide = selectedIndex() + 1;
}

void SlideListPanel::onListEnter() {
    mSelectedSlide = selectedIndex() + 1;
    noteBeforeSettings(QStringLiteral("Slide Settings"));
    mPresentation.currentSlide = mSelectedSlide;
    OpenSettingsWindow(mPresentation, mServices);
}

// The box's click reports like a selection, so it also takes the list's selection as it is.
void SlideListPanel::onCycleChanged(bool checked) {
    mSelectedSlide = selectedIndex() + 1;
    mCyclePresentation = checked;
    if (mHistory != nullptr) {
        ShowState before = mHistory->state();
        before.cycle = !checked;
        mHistory->record(QStringLiteral("Cycle Presentation"), before);
    }
}

void SlideListPanel::showCycle(bool cycle) {
    const QSignalBlocker blocker(mUi->cycleCheckBox);
    mUi->cycleCheckBox->setChecked(cycle);
    mCyclePresentation = cycle;
}

void SlideListPanel::settingsKept() {
    if (mHistory != nullptr && mBeforeSettings) {
        mHistory->record(mSettingsStep, *mBeforeSettings);
    }
    mBeforeSettings.reset();
}

void SlideListPanel::noteBeforeSettings(const QString& step) {
    if (mHistory != nullptr) {
        mBeforeSettings = mHistory->state();
        mSettingsStep = step;
    }
}

// The list shows the new slide only once the settings window keeps it.
void SlideListPanel::onAdd() {
    // A slide's number must fit its record and the file's count line.
    if (mPresentation.slideCount >= maximumSlideCount) {
        mServices.dialogs.messageBox(
            {"The Presentation already holds " + std::to_string(maximumSlideCount) +
                 " Slides, the most it can hold.\nRemove a Slide before adding another.",
             "Too Many Slides", platform::MessageButtons::Ok, platform::MessageIcon::Warning, 1,
             static_cast<QWidget*>(this)});
        return;
    }
    noteBeforeSettings(QStringLiteral("Add"));
    ++mPresentation.slideCount;
    mPresentation.currentSlide = mPresentation.slideCount;
    AddSlide(mPresentation);
    OpenSettingsWindow(mPresentation, mServices);
}

void SlideListPanel::onView() {
    noteBeforeSettings(QStringLiteral("Slide Settings"));
    mPresentation.currentSlide = mSelectedSlide;
    OpenSettingsWindow(mPresentation, mServices);
}

void SlideListPanel::viewSlide(std::int32_t number) {
    selectSlide(number);
    onView();
}

void SlideListPanel::onRemove() {
    if (selectedIndex() < 0) {
        return;
    }
    const std::optional<ShowState> before =
        mHistory != nullptr ? std::optional(mHistory->state()) : std::nullopt;
    if (RemoveSlide(mPresentation, mSelectedSlide, mServices.dialogs) == 0 && before) {
        mHistory->record(QStringLiteral("Remove"), *before);
    }
}

void SlideListPanel::onPresent() {
    PresentNow(mPresentation, static_cast<QWidget*>(this), 0, mServices);
}

void SlideListPanel::onStartAt() {
    PresentNow(mPresentation, static_cast<QWidget*>(this), 1, mServices);
}

} // namespace marquelle::editor
