#pragma once
// The Edit menu: undo, redo, the clipboard, select all and find, each calling the editor.
// Its items are enabled as far as the editor can carry them out (Undo when there is a step to
// undo, Cut and Copy when there is a selection, ...), and all are disabled while busy.

#include "TextEditor.h"

#include <QObject>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

class QAction;
class QMainWindow;
class QMenu;

namespace kelvane {

class FindAsYouType;
class FindBar;

class EditCommands : public QObject {
    Q_OBJECT
public:
    EditCommands(QMainWindow& window, TextEditor& editor);

    QMenu* mnuEdit;
    QAction* editUndo;
    QAction* editRedo;
    QAction* editCut;
    QAction* editCopy;
    QAction* editPaste;
    QAction* editDelete;
    QAction* editSelectAll;
    QAction* editFind;
    QAction* editFindNext;
    QAction* editFindPrevious;
    QAction* editReplace;
    QAction* editGoTo;

    FindBar& findBar() { return *findBar_; }
    FindAsYouType& findAsYouType() { return *incremental_; }
    void setBusy(bool busy);

public Q_SLOTS:
    void editFind_Click();
    /// Searches for the find bar's text from the caret; opens the bar when it has none.
    /// True when found; otherwise the status line says it was not found.
    bool findAgain(bool backward);
    void updateActions();
    void editReplace_Click();
    void editGoTo_Click();
    /// Replaces the selection when it is the find bar's text, then finds the next one.
    void replaceOne();
    /// Replaces every occurrence as one undo step, the window busy meanwhile; returns how many.
    std::size_t replaceEverywhere();
    /// Puts the caret at the start of line `line` (from 0; past the last, the last).
    void goToLine(std::size_t line);

Q_SIGNALS:
    /// Asks the window to lock the document and the menus while a long edit runs, and to
    /// unlock them after it.
    void busyRequested(bool busy);

private:
    /// The find bar's case and whole-word options.
    TextEditor::FindOptions findOptions() const;
    /// Says in the status line that `needle` was not found, in as much of it as the line shows.
    void noteNotFound(const QString& needle);

    QMainWindow& window_;
    TextEditor& editor_;
    FindBar* findBar_;
    FindAsYouType* incremental_;
    // Whether the document's character set holds the replacement; else a note in the status bar.
    bool replacementFits();

    bool busy_ = false;
};

} // namespace kelvane
