#include "EditCommands.h"

#include "FindBar.h"
#include "MenuItem.h"
#include "QtCodePage.h"
#include "TextEditor.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>

namespace kelvane {

EditCommands::EditCommands(QMainWindow& window, TextEditor& editor)
    : QObject(&window), window_(window), editor_(editor), findBar_(new FindBar(&window))
{
    mnuEdit = new QMenu(QStringLiteral("&Edit"), &window);
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    editUndo = addMenuItem(mnuEdit, "editUndo", QStringLiteral("&Undo"),
                           QKeySequence(Qt::CTRL | Qt::Key_Z));
    editRedo = addMenuItem(mnuEdit, "editRedo", QStringLiteral("&Redo"),
                           QKeySequence(Qt::CTRL | Qt::Key_Y));
    mnuEdit->addSeparator();
    editCut = addMenuItem(mnuEdit, "editCut", QStringLiteral("Cu&t"),
                          QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    editCopy = addMenuItem(mnuEdit, "editCopy", QStringLiteral("&Copy"),
                           QKeySequence(Qt::CTRL | Qt::Key_C));
    editPaste = addMenuItem(mnuEdit, "editPaste", QStringLiteral("&Paste"),
                            QKeySequence(Qt::CTRL | Qt::Key_V));
    editDelete = addMenuItem(mnuEdit, "editDelete", QStringLiteral("De&lete"));
    mnuEdit->addSeparator();
    // Ctrl+A belongs to the about box, so Select All has no shortcut.
    editSelectAll = addMenuItem(mnuEdit, "editSelectAll", QStringLiteral("Select &All"));
    mnuEdit->addSeparator();
    editFind = addMenuItem(mnuEdit, "editFind", QStringLiteral("&Find..."),
                           QKeySequence(Qt::CTRL | Qt::Key_F));
    editFindNext = addMenuItem(mnuEdit, "editFindNext", QStringLiteral("Find &Next"),
                               QKeySequence(Qt::Key_F3));
    editFindPrevious = addMenuItem(mnuEdit, "editFindPrevious", QStringLiteral("Find Pre&vious"),
                                   QKeySequence(Qt::SHIFT | Qt::Key_F3));

    connect(editUndo, &QAction::triggered, &editor, &TextEditor::undo);
    connect(editRedo, &QAction::triggered, &editor, &TextEditor::redo);
    connect(editCut, &QAction::triggered, &editor, &TextEditor::cut);
    connect(editCopy, &QAction::triggered, &editor, &TextEditor::copy);
    connect(editPaste, &QAction::triggered, &editor, &TextEditor::paste);
    connect(editDelete, &QAction::triggered, &editor, &TextEditor::deleteSelection);
    connect(editSelectAll, &QAction::triggered, &editor, &TextEditor::selectAll);
    connect(editFind, &QAction::triggered, this, &EditCommands::editFind_Click);
    connect(editFindNext, &QAction::triggered, this, [this] { findAgain(false); });
    connect(editFindPrevious, &QAction::triggered, this, [this] { findAgain(true); });

    window.addToolBar(Qt::BottomToolBarArea, findBar_);
    connect(findBar_, &FindBar::findRequested, this, &EditCommands::findAgain);
    connect(findBar_, &FindBar::closed, this, [this] { editor_.setFocus(); });

    connect(&editor, &TextEditor::undoAvailable, this, &EditCommands::updateActions);
    connect(&editor, &TextEditor::redoAvailable, this, &EditCommands::updateActions);
    connect(&editor, &TextEditor::selectionChanged, this, &EditCommands::updateActions);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &EditCommands::updateActions);
    updateActions();
}

void EditCommands::setBusy(bool busy)
{
    busy_ = busy;
    findBar_->setEnabled(!busy);
    updateActions();
}

void EditCommands::updateActions()
{
    const bool writable = !busy_ && !editor_.isReadOnly();
    const bool selection = !busy_ && editor_.hasSelection();
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    editUndo->setEnabled(writable && editor_.isUndoAvailable());
    editRedo->setEnabled(writable && editor_.isRedoAvailable());
    editCut->setEnabled(writable && selection);
    editCopy->setEnabled(selection);
    editPaste->setEnabled(writable && clipboard && clipboard->hasText());
    editDelete->setEnabled(writable && selection);
    for (QAction* always : {editSelectAll, editFind, editFindNext, editFindPrevious})
        always->setEnabled(!busy_);
}

void EditCommands::editFind_Click()
{
    if (editor_.hasSelection() && editor_.selectedText().find_first_of("\r\n") == std::string::npos)
        findBar_->setNeedle(toQString(editor_.selectedText()));
    findBar_->open();
}

bool EditCommands::findAgain(bool backward)
{
    const QString needle = findBar_->needle();
    if (needle.isEmpty()) {
        findBar_->open();
        return false;
    }
    // A text the code page cannot hold cannot occur in the document.
    const std::optional<std::string> bytes = toBytes(needle);
    if (bytes && editor_.find(*bytes, backward, findBar_->caseSensitive())) {
        window_.statusBar()->clearMessage();
        return true;
    }
    window_.statusBar()->showMessage(QStringLiteral("\"%1\" was not found.").arg(needle));
    return false;
}

} // namespace kelvane
