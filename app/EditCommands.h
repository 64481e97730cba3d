#pragma once
// The Edit menu: undo, redo, the clipboard, select all and find, each calling the editor.
// Its items are enabled as far as the editor can carry them out (Undo when there is a step to
// undo, Cut and Copy when there is a selection, ...), and all are disabled while busy.

#include <QObject>

class QAction;
class QMainWindow;
class QMenu;

namespace kelvane {

class FindBar;
class TextEditor;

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

    FindBar& findBar() { return *findBar_; }
    void setBusy(bool busy);

public Q_SLOTS:
    void editFind_Click();
    /// Searches for the find bar's text from the caret; opens the bar when it has none.
    /// True when found; otherwise the status line says it was not found.
    bool findAgain(bool backward);
    void updateActions();

private:
    QMainWindow& window_;
    TextEditor& editor_;
    FindBar* findBar_;
    bool busy_ = false;
};

} // namespace kelvane
