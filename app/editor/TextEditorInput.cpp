// The input half of TextEditor: keys, input methods and the mouse. The window's shortcuts win
// over the keys here: the editor claims no Ctrl+letter key before the shortcuts see it.

#include "TextEditorPrivate.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <new>

#include <algorithm>

namespace kelvane {

namespace {

// Keys the editor takes before a shortcut could: text and the keys that move or delete.
bool claimsKey(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods =
        event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return mods == Qt::NoModifier || mods == Qt::ControlModifier;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return mods == Qt::NoModifier || mods == Qt::ControlModifier;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        return mods == Qt::NoModifier;
    default:
        break;
    }
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

bool TextEditor::event(QEvent* event)
{
    // Input may need more memory than there is (typing into a huge document): the buffer then
    // stays as it was, and nothing escapes into the event loop.
    try {
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (claimsKey(key))
                key->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            // Tab types a tab here rather than moving the focus; Ctrl+Tab still moves it.
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier && !d->readOnly) {
                keyPressEvent(key);
                return true;
            }
        }
        return QAbstractScrollArea::event(event);
    } catch (const std::bad_alloc&) {
        Q_EMIT outOfMemory();
        return true;
    }
}

bool TextEditor::viewportEvent(QEvent* event)
{
    // The mouse, a drop and the right-button menu come through the viewport.
    try {
        return QAbstractScrollArea::viewportEvent(event);
    } catch (const std::bad_alloc&) {
        Q_EMIT outOfMemory();
        return true;
    }
}

void TextEditor::keyPressEvent(QKeyEvent* event)
{
    // Reached only where no shortcut of the window took the key first.
    if (d->commandKey(event) || d->movementKey(event) || d->editingKey(event))
        return;
    // Ctrl with Alt is AltGr on some systems, which types characters.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool altGr = ctrl && (event->modifiers() & Qt::AltModifier);
    const QString text = event->text();
    if ((ctrl && !altGr) || text.isEmpty() || !text.at(0).isPrint()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    d->typeText(text);
}

bool TextEditor::Private::commandKey(QKeyEvent* event)
{
    static constexpr std::pair<QKeySequence::StandardKey, void (TextEditor::*)()> commands[] = {
        {QKeySequence::Copy, &TextEditor::copy},
        {QKeySequence::Cut, &TextEditor::cut},
        {QKeySequence::Paste, &TextEditor::paste},
        {QKeySequence::Undo, &TextEditor::undo},
        {QKeySequence::Redo, &TextEditor::redo},
        {QKeySequence::SelectAll, &TextEditor::selectAll}};
    for (const auto& [key, command] : commands) {
        if (event->matches(key)) {
            (q->*command)();
            return true;
        }
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Ctrl+Plus (with or without Shift, on the keypad too), Ctrl+Minus and Ctrl+0 zoom.
    if (ctrl && !(event->modifiers() & Qt::AltModifier)) {
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            q->zoomIn();
            return true;
        case Qt::Key_Minus:
            q->zoomOut();
            return true;
        case Qt::Key_0:
            q->resetZoom();
            return true;
        default:
            break;
        }
    }
    // Tab types a tab, so Ctrl+Tab and Ctrl+Shift+Tab move the focus on.
    if (ctrl && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        q->focusNextPrevChild(event->key() == Qt::Key_Tab && !shift);
        return true;
    }
    return false;
}

void TextEditor::Private::moveVertically(std::ptrdiff_t count, bool keepAnchor)
{
    // Up and down keep the column where they started.
    const RowRef from = rowAt(cursor, cursorAtRowEnd);
    if (!goalCell)
        goalCell = caretCell(from);
    const RowRef to = moveRows(from, count);
    bool atRowEnd = false;
    std::size_t pos = cursor;
    if (to.start != from.start || to.line != from.line) {
        pos = positionInRow(to, static_cast<qreal>(*goalCell), &atRowEnd);
    } else if (count < 0) {
        pos = rowStart(to);
    } else {
        pos = rowEnd(to);
        atRowEnd = pos != buffer.lineEnd(to.line);
    }
    const auto goal = goalCell;
    history.closeTyping();
    moveCursor(pos, keepAnchor, atRowEnd);
    goalCell = goal;
}

bool TextEditor::Private::movementKey(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const auto rows = static_cast<std::ptrdiff_t>(visibleRows());
    const auto go = [&](std::size_t pos, bool atRowEnd = false) {
        history.closeTyping();
        goalCell.reset();
        moveCursor(pos, shift, atRowEnd);
    };
    const bool selected = cursor != anchor;
    switch (event->key()) {
    case Qt::Key_Left:
        go(selected && !shift ? selectionStart() : ctrl ? wordBack(cursor) : stepBack(cursor));
        return true;
    case Qt::Key_Right:
        go(selected && !shift ? selectionEnd() : ctrl ? wordForward(cursor) : stepForward(cursor));
        return true;
    case Qt::Key_Up:
        ctrl ? scrollRows(-1) : moveVertically(-1, shift);
        return true;
    case Qt::Key_Down:
        ctrl ? scrollRows(1) : moveVertically(1, shift);
        return true;
    case Qt::Key_PageUp:
        scrollRows(-rows);
        moveVertically(-rows, shift);
        return true;
    case Qt::Key_PageDown:
        scrollRows(rows);
        moveVertically(rows, shift);
        return true;
    case Qt::Key_Home: {
        if (ctrl) {
            go(0);
            return true;
        }
        const RowRef r = rowAt(cursor, cursorAtRowEnd);
        // A second Home goes on from the start of a wrapped row to the start of its line.
        go(r.start == cursor && !cursorAtRowEnd ? buffer.lineStart(r.line) : r.start);
        return true;
    }
    case Qt::Key_End: {
        if (ctrl) {
            go(buffer.size());
            return true;
        }
        const RowRef r = rowAt(cursor, cursorAtRowEnd);
        const std::size_t lineEnd = buffer.lineEnd(r.line);
        if (r.end == cursor && cursorAtRowEnd)
            go(lineEnd);
        else
            go(r.end, r.end != lineEnd);
        return true;
    }
    default:
        return false;
    }
}

bool TextEditor::Private::editingKey(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool selected = cursor != anchor;
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (readOnly)
            return true;
        if (selected) {
            q->deleteSelection();
        } else if (cursor > 0) {
            // Backspace takes one character, so a mark typed after a letter goes alone.
            const std::size_t from = ctrl ? wordBack(cursor) : characterBack(cursor);
            history.closeTyping();
            edit(from, cursor - from, {}, false);
        }
        return true;
    case Qt::Key_Delete:
        if (readOnly)
            return true;
        if (selected) {
            q->deleteSelection();
        } else if (cursor < buffer.size()) {
            history.closeTyping();
            const std::size_t to = ctrl ? wordForward(cursor) : stepForward(cursor);
            edit(cursor, to - cursor, {}, false);
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        typeBytes(buffer.lineBreak());
        return true;
    case Qt::Key_Tab:
        typeBytes("\t");
        return true;
    default:
        return false;
    }
}

void TextEditor::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty())
        d->typeText(event->commitString());
    // The text being composed is shown at the caret until the input method commits it.
    d->preedit = d->readOnly ? QString() : event->preeditString();
    viewport()->update();
    event->accept();
}

QVariant TextEditor::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const RowRef r = d->rowAt(d->cursor, d->cursorAtRowEnd);
    switch (query) {
    case Qt::ImEnabled:
        return !d->readOnly;
    case Qt::ImHints:
        return QVariant(static_cast<int>(Qt::ImhMultiLine));
    case Qt::ImFont:
        return font();
    case Qt::ImCursorRectangle: {
        const int row = d->screenRow(r).value_or(0);
        const std::size_t cell = d->caretCell(r);
        return QRect(static_cast<int>(Private::margin + cell * d->cellWidth),
                     Private::margin + row * d->lineHeight, 1, d->lineHeight);
    }
    case Qt::ImSurroundingText:
        return textAt(r.start, r.end - r.start);
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return static_cast<int>(textAt(r.start, d->cursor - r.start).size());
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void TextEditor::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::MiddleButton) {
        // The X11 primary selection goes in where the pointer is, as in every X11 editor.
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!d->readOnly && clipboard->supportsSelection()) {
            bool atRowEnd = false;
            const std::size_t pos = d->positionAt(event->position().toPoint(), &atRowEnd);
            pasteAt(pos, clipboard->text(QClipboard::Selection));
        }
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    bool atRowEnd = false;
    const std::size_t pos = d->positionAt(event->position().toPoint(), &atRowEnd);
    d->history.closeTyping();
    d->goalCell.reset();
    const bool tripleClick =
        d->lastDoubleClick.isValid() &&
        d->lastDoubleClick.elapsed() < QApplication::doubleClickInterval() &&
        (event->position().toPoint() - d->lastDoubleClickPoint).manhattanLength() <
            QApplication::startDragDistance();
    if (tripleClick) {
        const auto [start, end] = d->lineAt(pos);
        d->moveCursor(start, false);
        d->moveCursor(end, true);
        d->lastDoubleClick.invalidate();
        return;
    }
    d->moveCursor(pos, event->modifiers() & Qt::ShiftModifier, atRowEnd);
    d->selectingByMouse = true;
}

void TextEditor::mouseMoveEvent(QMouseEvent* event)
{
    if (!d->selectingByMouse || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    // Dragging past the top or bottom scrolls one row at a time.
    if (point.y() < 0)
        d->scrollRows(-1);
    else if (point.y() > viewport()->height())
        d->scrollRows(1);
    bool atRowEnd = false;
    d->moveCursor(d->positionAt(point, &atRowEnd), true, atRowEnd);
}

void TextEditor::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        d->selectingByMouse = false;
}

void TextEditor::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    bool atRowEnd = false;
    const std::size_t pos = d->positionAt(event->position().toPoint(), &atRowEnd);
    const auto [start, end] = d->wordAt(pos);
    d->history.closeTyping();
    d->moveCursor(start, false);
    d->moveCursor(end, true);
    d->lastDoubleClick.start();
    d->lastDoubleClickPoint = event->position().toPoint();
}

void TextEditor::wheelEvent(QWheelEvent* event)
{
    // Ctrl and the wheel zoom as Ctrl+Plus and Ctrl+Minus do, a step for each notch (120);
    // a touchpad's smaller deltas add up to one.
    if (event->modifiers() & Qt::ControlModifier) {
        d->wheelZoom += event->angleDelta().y();
        const int notches = d->wheelZoom / 120;
        d->wheelZoom -= notches * 120;
        if (notches != 0)
            setZoom(zoom() + notches);
        event->accept();
        return;
    }
    const int steps = event->angleDelta().y() / 40;
    if (steps != 0)
        d->scrollRows(-steps);
    event->accept();
}

// Dropped text is inserted where it falls, as a paste. A drop that carries files is the
// window's: it opens the file.
static bool takesDrop(const QDropEvent* event, bool readOnly)
{
    const QMimeData* mime = event->mimeData();
    if (readOnly || !mime || !mime->hasText())
        return false;
    const QList<QUrl> urls = mime->urls();
    return std::none_of(urls.begin(), urls.end(),
                        [](const QUrl& url) { return url.isLocalFile(); });
}

void TextEditor::dragEnterEvent(QDragEnterEvent* event)
{
    if (takesDrop(event, d->readOnly))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TextEditor::dragMoveEvent(QDragMoveEvent* event)
{
    if (takesDrop(event, d->readOnly))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TextEditor::dropEvent(QDropEvent* event)
{
    if (!takesDrop(event, d->readOnly)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    bool atRowEnd = false;
    d->moveCursor(d->positionAt(event->position().toPoint(), &atRowEnd), false, atRowEnd);
    insertText(event->mimeData()->text());
    setFocus(Qt::MouseFocusReason);
}

} // namespace kelvane
