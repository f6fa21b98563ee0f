// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "marquelle/document/Presentation.h"

#include <QObject>
#include <QUndoStack>

#include <cstdint>
#include <string>

namespace marquelle::editor {

// The show as Undo and Redo put it back: its slides in the file's layout, the Cycle check box and
// the slide highlighted in the list.
struct ShowState {
    std::string text;
    bool cycle = false;
    std::int32_t selectedSlide = 0;

    bool operator==(const ShowState& other) const {
        return text == other.text && cycle == other.cycle;
    }
};

// The undo history of the open show. Every change (add, add pictures, remove, a move, the
// settings window's OK on a slide, the Cycle check box) becomes one step, recorded as the show
// before and after it; a step taken back or made again puts that state back through the
// presentation reader, as opening the file would. `modified` follows the history: back at the
// state last saved, the show is unmodified. Saving keeps the history; a new, opened or closed
// show starts an empty one.
class ShowHistory final : public QObject {
    Q_OBJECT

  public:
    explicit ShowHistory(Presentation& presentation);

    [[nodiscard]] QUndoStack& stack() { return mStack; }
    [[nodiscard]] ShowState state() const;
    // One step from `before` to the show as it is now; nothing when nothing changed.
    void record(const QString& name, const ShowState& before);
    // An empty history for a show just made, opened or closed.
    void clear();
    void markSaved() { mStack.setClean(); }
    void apply(const ShowState& state);

  signals:
    // Another show (or none) took the history's place.
    void cleared();

  private:
    Presentation& mPresentation;
    QUndoStack mStack;
};

} // namespace marquelle::editor
