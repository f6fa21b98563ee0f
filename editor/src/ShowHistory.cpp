// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShowHistory.h"

#include "SlideList.h"
#include "SlideListPanel.h"
#include "marquelle/document/PresentationFile.h"

#include <QUndoCommand>

namespace marquelle::editor {
namespace {

// A big show's states are its text; a long session keeps this many steps.
constexpr int stepsKept = 200;

SlideListPanel* panelOf(const Presentation& presentation) {
    // panelWindow is a plain handle; qobject_cast yields null unless it really is a
    // SlideListPanel.
    return qobject_cast<SlideListPanel*>(static_cast<QWidget*>(presentation.panelWindow));
}

class ShowStep final : public QUndoCommand {
  public:
    ShowStep(ShowHistory& history, const QString& name, ShowState before, ShowState after)
        : QUndoCommand(name), mHistory(history), mBefore(std::move(before)),
          mAfter(std::move(after)) {}

    // The change is made already when the step is pushed.
    void redo() override {
        // QUndoStack::push calls redo at once; that first call is skipped, and only later redos
        // apply the after state.
        if (mDone) {
            mHistory.apply(mAfter);
        }
        mDone = true;
    }
    // Undo puts back the whole before state, not a difference.
    void undo() override { mHistory.apply(mBefore); }

  private:
    ShowHistory& mHistory;
    ShowState mBefore;
    ShowState mAfter;
    bool mDone = false;
};

} // namespace

ShowHistory::ShowHistory(Presentation& presentation) : mPresentation(presentation) {
    // Beyond 200 steps, the oldest ones are dropped.
    mStack.setUndoLimit(stepsKept);
    connect(&mStack, &QUndoStack::indexChanged, this,
            [this] { mPresentation.modified = mStack.isClean() ? 0 : 1; });
}

ShowState ShowHistory::state() const {
    ShowState state;
    state.text = presentationText(mPresentation);
    // Without a panel, cycle stays false and selectedSlide stays 0.
    if (const SlideListPanel* panel = panelOf(mPresentation)) {
        state.cycle = panel->cyclePresentation();
        state.selectedSlide = panel->selectedSlide();
    }
    return state;
}

void ShowHistory::record(const QString& name, const ShowState& before) {
    ShowState after = state();
    // Equality ignores selectedSlide, so a step that only moved the selection is not recorded.
    if (after == before) {
        return;
    }
    mStack.push(new ShowStep(*this, name, before, std::move(after)));
}

void ShowHistory::clear() {
    mStack.clear();
    emit cleared();
}

void ShowHistory::apply(const ShowState& state) {
    // The slide chain and count are emptied before the state's text is read back into the record.
    mPresentation.firstSlide.reset();
    mPresentation.slideCount = 0;
    readPresentationText(state.text, mPresentation);
    mPresentation.currentSlide = 0;
    if (SlideListPanel* panel = panelOf(mPresentation)) {
        // showCycle blocks the check box's signals, so putting the cycle back records no new step.
        panel->showCycle(state.cycle);
        panel->selectSlide(state.selectedSlide);
    }
    // The refill comes after selectSlide, because showEntries highlights the slide kept in
    // mSelectedSlide.
    FillSlideList(mPresentation, mPresentation.panelWindow);
}

} // namespace marquelle::editor
