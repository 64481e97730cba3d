/*
 * Builds the Edit menu, wires it and the find bar to the editor, and keeps both enabled to match
 * the editor's state. Commands that search or replace take the text and options from the find bar,
 * call the editor and report the result in the status bar. Three things share the search: the
 * menu, the bar and the search that runs as the text is typed, which is stopped before the others
 * act. busy_ locks the commands during long work; a replace-all asks for that lock through
 * busyRequested, and setBusy is where it is applied.
 */
#include "EditCommands.h"

#include "FindAsYouType.h"
#include "FindBar.h"
#include "GoToLineDialog.h"
#include "MenuItem.h"
#include "OutOfMemory.h"
#include "StatusNotes.h"
#include "TextEditor.h"
#include "Toolkit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QStatusBar>

#include <algorithm>
#include <limits>

namespace kelvane {

// Qt's parent links own what is made here: the find bar and the menu belong to the window, the
// typed search to this object, and this object to the window. The items must exist before the
// connections and before the last call to updateActions, which uses them all.
EditCommands::EditCommands(QMainWindow& window, TextEditor& editor)
    : QObject(&window), window_(window), editor_(editor), findBar_(new FindBar(&window)),
      incremental_(new FindAsYouType(editor, this))
{
    mnuEdit = new QMenu(tr("&Edit"), &window);
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    editUndo = addMenuItem(mnuEdit, "editUndo", tr("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    editRedo = addMenuItem(mnuEdit, "editRedo", tr("&Redo"), QKeySequence(Qt::CTRL | Qt::Key_Y));
    mnuEdit->addSeparator();
    editCut = addMenuItem(mnuEdit, "editCut", tr("Cu&t"), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    editCopy = addMenuItem(mnuEdit, "editCopy", tr("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    editPaste = addMenuItem(mnuEdit, "editPaste", tr("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    editDelete = addMenuItem(mnuEdit, "editDelete", tr("De&lete"));
    mnuEdit->addSeparator();
    // Ctrl+A belongs to the about box, so Select All has no shortcut.
    editSelectAll = addMenuItem(mnuEdit, "editSelectAll", tr("Select &All"));
    mnuEdit->addSeparator();
    editFind = addMenuItem(mnuEdit, "editFind", tr("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    editFindNext = addMenuItem(mnuEdit, "editFindNext", tr("Find &Next"), QKeySequence(Qt::Key_F3));
    editFindPrevious = addMenuItem(mnuEdit, "editFindPrevious", tr("Find Pre&vious"),
                                   QKeySequence(Qt::SHIFT | Qt::Key_F3));
    editReplace =
        addMenuItem(mnuEdit, "editReplace", tr("R&eplace..."), QKeySequence(Qt::CTRL | Qt::Key_H));
    editGoTo =
        addMenuItem(mnuEdit, "editGoTo", tr("&Go To Line..."), QKeySequence(Qt::CTRL | Qt::Key_G));

    // Each command runs within the memory there is: running out of it is a message, and the
    // editor and its buffer leave the document as it was.
    const auto run = [this](auto command) {
        // Wraps a command in a closure that takes no arguments, so the checked flag of triggered
        // is dropped. The command is captured by value because the closure is called long after
        // the constructor has returned.
        return [this, command] { runWithinMemory(&window_, command); };
    };
    const auto onEditor = [this, run](void (TextEditor::*command)()) {
        return run([this, command] { (editor_.*command)(); });
    };
    connect(editUndo, &QAction::triggered, this, onEditor(&TextEditor::undo));
    connect(editRedo, &QAction::triggered, this, onEditor(&TextEditor::redo));
    connect(editCut, &QAction::triggered, this, onEditor(&TextEditor::cut));
    connect(editCopy, &QAction::triggered, this, onEditor(&TextEditor::copy));
    connect(editPaste, &QAction::triggered, this, onEditor(&TextEditor::paste));
    connect(editDelete, &QAction::triggered, this, onEditor(&TextEditor::deleteSelection));
    connect(editSelectAll, &QAction::triggered, this, onEditor(&TextEditor::selectAll));
    connect(editFind, &QAction::triggered, this, run([this] { editFind_Click(); }));
    connect(editFindNext, &QAction::triggered, this, run([this] { findAgain(false); }));
    connect(editFindPrevious, &QAction::triggered, this, run([this] { findAgain(true); }));
    connect(editReplace, &QAction::triggered, this, &EditCommands::editReplace_Click);
    connect(editGoTo, &QAction::triggered, this, &EditCommands::editGoTo_Click);

    window.addToolBar(Qt::BottomToolBarArea, findBar_);
    // Not made with run, whose closures take no argument: the direction the signal carries has to
    // reach findAgain.
    connect(findBar_, &FindBar::findRequested, this,
            [this](bool backward) { runWithinMemory(&window_, [&] { findAgain(backward); }); });
    connect(findBar_, &FindBar::replaceRequested, this, run([this] { replaceOne(); }));
    connect(findBar_, &FindBar::replaceAllRequested, this, run([this] { replaceEverywhere(); }));
    // Input the editor takes itself (typing, its right-button menu) reports here, once the
    // event that ran out of memory is over.
    connect(
        &editor, &TextEditor::outOfMemory, this, [this] { reportOutOfMemory(&window_); },
        Qt::QueuedConnection);
    // Closing the bar also ends the typed search, and typing goes on in the document.
    connect(findBar_, &FindBar::closed, this, [this] {
        incremental_->clear();
        editor_.setFocus();
    });
    // The text and the options are read when the signal arrives, so a change of either one
    // searches with both as they are now.
    connect(findBar_, &FindBar::searchChanged, this,
            run([this] { incremental_->search(findBar_->needle(), findOptions()); }));
    connect(incremental_, &FindAsYouType::found, window_.statusBar(), &QStatusBar::clearMessage);
    connect(incremental_, &FindAsYouType::notFound, this,
            [this](const QString& needle) { noteNotFound(needle); });

    connect(&editor, &TextEditor::undoAvailable, this, &EditCommands::updateActions);
    connect(&editor, &TextEditor::redoAvailable, this, &EditCommands::updateActions);
    connect(&editor, &TextEditor::selectionChanged, this, &EditCommands::updateActions);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &EditCommands::updateActions);
    // Sets the first state, as no signal has come from the editor yet.
    updateActions();
}

TextEditor::FindOptions EditCommands::findOptions() const
{
    return {findBar_->caseSensitive(), findBar_->wholeWords()};
}

// busy_ is set before updateActions, which reads it. Only going busy stops the typed search;
// leaving the busy state does not start it again.
void EditCommands::setBusy(bool busy)
{
    busy_ = busy;
    if (busy)
        incremental_->stop();
    findBar_->setEnabled(!busy);
    updateActions();
}

void EditCommands::updateActions()
{
    // A read-only document can still be copied from and searched. With a selection in one, Copy is
    // enabled while Cut, Delete, Paste and Replace are not.
    const bool writable = !busy_ && !editor_.isReadOnly();
    const bool selection = !busy_ && editor_.hasSelection();
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    editUndo->setEnabled(writable && editor_.isUndoAvailable());
    editRedo->setEnabled(writable && editor_.isRedoAvailable());
    editCut->setEnabled(writable && selection);
    editCopy->setEnabled(selection);
    // The clipboard's data may be null, so it is tested before it is asked for text.
    editPaste->setEnabled(writable && clipboard && clipboard->hasText());
    editDelete->setEnabled(writable && selection);
    for (QAction* always : {editSelectAll, editFind, editFindNext, editFindPrevious, editGoTo})
        always->setEnabled(!busy_);
    editReplace->setEnabled(writable);
    findBar_->replaceOne->setEnabled(writable);
    findBar_->replaceAll->setEnabled(writable);
}

void EditCommands::editReplace_Click()
{
    // A selection within one line becomes the text to find. One that holds a line break is not
    // taken over, and the bar keeps the text it had. The editor hands out bytes, hence the decode.
    if (editor_.hasSelection() && editor_.selectedText().find_first_of("\r\n") == std::string::npos)
        findBar_->setNeedle(editor_.decode(editor_.selectedText()));
    findBar_->openReplace();
}

void EditCommands::editGoTo_Click()
{
    constexpr std::size_t most = std::numeric_limits<int>::max();
    const std::size_t current = editor_.lineOfPosition(editor_.cursorPosition()) + 1;
    // The dialog counts from 1 in int, the editor from 0 in size_t. Both numbers are capped at the
    // largest int before the cast, which could otherwise turn a huge count negative. A caret on
    // line index 41 is shown as 42, and an answer of 10 goes to index 9.
    GoToLineDialog dialog(static_cast<int>(std::min(current, most)),
                          static_cast<int>(std::min(editor_.lineCount(), most)), &window_);
    if (dialog.exec() == QDialog::Accepted)
        goToLine(static_cast<std::size_t>(dialog.line() - 1));
    editor_.setFocus();
}

void EditCommands::goToLine(std::size_t line)
{
    // Relies on the editor counting at least one line, even in an empty document: with a count of
    // 0 the subtraction would wrap and the limit would be lost.
    editor_.setCursorPosition(editor_.positionOfLine(std::min(line, editor_.lineCount() - 1)));
}

// Called before a replace touches the document, so a replacement that cannot be encoded changes
// nothing.
bool EditCommands::replacementFits()
{
    if (editor_.encode(findBar_->replacement()))
        return true;
    window_.statusBar()->showMessage(
        tr("Not replaced: it is not in Windows-1252; see View > UTF-8."));
    return false;
}

void EditCommands::replaceOne()
{
    // Tested here as well as in updateActions, because this is a public slot and can be called
    // while the menu item is disabled.
    if (busy_ || editor_.isReadOnly())
        return;
    if (findBar_->needle().isEmpty()) {
        findBar_->openReplace();
        return;
    }
    if (!replacementFits())
        return;
    incremental_->stop();
    // Reported as not found only when nothing was replaced and nothing is selected afterwards; in
    // the other cases an older note is cleared.
    if (!editor_.replaceSelection(findBar_->needle(), findBar_->replacement(), findOptions()) &&
        !editor_.hasSelection())
        noteNotFound(findBar_->needle());
    else
        window_.statusBar()->clearMessage();
}

std::size_t EditCommands::replaceEverywhere()
{
    if (busy_ || editor_.isReadOnly())
        return 0;
    if (findBar_->needle().isEmpty()) {
        findBar_->openReplace();
        return 0;
    }
    if (!replacementFits())
        return 0;
    std::size_t count = 0;
    // Locking the window takes the focus from the find bar; it gets it back afterwards.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    Q_EMIT busyRequested(true);
    try {
        // The callback lets the window handle events while the replacing goes on, so it keeps
        // repainting. The lock asked for just before is what keeps the user from editing the text
        // meanwhile.
        count = editor_.replaceAll(findBar_->needle(), findBar_->replacement(), findOptions(),
                                   [] { Toolkit::instance().processEvents(); });
    } catch (...) {
        // The window must be unlocked on failure too, or it would stay locked for good. The
        // exception then goes on to runWithinMemory, which reports it when memory ran out.
        Q_EMIT busyRequested(false);
        throw;
    }
    Q_EMIT busyRequested(false);
    // Events ran in between, so the widget may be gone; the QPointer is null then. This comes
    // after the unlocking because a disabled widget cannot take the focus.
    if (focus)
        focus->setFocus();
    if (count == 0)
        noteNotFound(findBar_->needle());
    else if (count == 1)
        window_.statusBar()->showMessage(tr("Replaced 1 occurrence."));
    else
        window_.statusBar()->showMessage(
            tr("Replaced %L1 occurrences.").arg(static_cast<qulonglong>(count)));
    // A count of 0 stands for no occurrence and also for a replace that was refused above.
    return count;
}

void EditCommands::editFind_Click()
{
    // The same rule as for Replace: a selection within one line is taken as the text to find.
    if (editor_.hasSelection() && editor_.selectedText().find_first_of("\r\n") == std::string::npos)
        findBar_->setNeedle(editor_.decode(editor_.selectedText()));
    findBar_->open();
}

bool EditCommands::findAgain(bool backward)
{
    const QString needle = findBar_->needle();
    if (needle.isEmpty()) {
        findBar_->open();
        return false;
    }
    // Find Next takes over from the search as the text was typed; the marks stay while the
    // bar shows.
    incremental_->stop();
    // With the bar closed, F3 still searches for its text but marks no other occurrences.
    if (findBar_->isVisible())
        editor_.setHighlight(needle, findOptions());
    // A text the character set cannot hold does not occur in the document.
    if (editor_.find(needle, backward, findOptions())) {
        window_.statusBar()->clearMessage();
        return true;
    }
    noteNotFound(needle);
    return false;
}

void EditCommands::noteNotFound(const QString& needle)
{
    // A long text would push "was not found" out of sight beside the caret's place.
    QStatusBar& bar = *window_.statusBar();
    // The sentence is passed with its %1 unfilled, so the searched text can be shortened to the
    // room there is while the words after it stay.
    bar.showMessage(
        fitSentence(bar.fontMetrics(), tr("\"%1\" was not found."), needle, noteRoom(bar)));
}

} // namespace kelvane
