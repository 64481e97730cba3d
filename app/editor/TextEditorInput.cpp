// The input half of TextEditor: keys, input methods and the mouse. The window's shortcuts win
// over the keys here: the editor claims no Ctrl+letter key before the shortcuts see it.

#include "QtCodePage.h"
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
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const auto rows = static_cast<std::ptrdiff_t>(d->visibleRows());

    // Up and down keep the column where they started.
    auto vertical = [&](std::ptrdiff_t count) {
        const RowRef from = d->rowAt(d->cursor, d->cursorAtRowEnd);
        if (!d->goalCell)
            d->goalCell = d->caretCell(from);
        const RowRef to = d->moveRows(from, count);
        bool atRowEnd = false;
        std::size_t pos = d->cursor;
        if (to.start != from.start || to.line != from.line)
            pos = d->positionInRow(to, *d->goalCell, &atRowEnd);
        else if (count < 0)
            pos = d->rowStart(to);
        else {
            pos = d->rowEnd(to);
            atRowEnd = pos != d->buffer.lineEnd(to.line);
        }
        const auto goal = d->goalCell;
        d->history.closeTyping();
        d->moveCursor(pos, shift, atRowEnd);
        d->goalCell = goal;
    };
    auto go = [&](std::size_t pos, bool atRowEnd = false) {
        d->history.closeTyping();
        d->goalCell.reset();
        d->moveCursor(pos, shift, atRowEnd);
    };

    // Reached only where no shortcut of the window took the key first.
    static constexpr std::pair<QKeySequence::StandardKey, void (TextEditor::*)()> commands[] = {
        {QKeySequence::Copy, &TextEditor::copy},
        {QKeySequence::Cut, &TextEditor::cut},
        {QKeySequence::Paste, &TextEditor::paste},
        {QKeySequence::Undo, &TextEditor::undo},
        {QKeySequence::Redo, &TextEditor::redo},
        {QKeySequence::SelectAll, &TextEditor::selectAll}};
    for (const auto& [key, command] : commands) {
        if (event->matches(key)) {
            (this->*command)();
            return;
        }
    }

    // Ctrl+Plus (with or without Shift, on the keypad too), Ctrl+Minus and Ctrl+0 zoom.
    if (ctrl && !(event->modifiers() & Qt::AltModifier)) {
        switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            zoomIn();
            return;
        case Qt::Key_Minus:
            zoomOut();
            return;
        case Qt::Key_0:
            resetZoom();
            return;
        default:
            break;
        }
    }

    // Tab types a tab, so Ctrl+Tab and Ctrl+Shift+Tab move the focus on.
    if (ctrl && (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)) {
        focusNextPrevChild(event->key() == Qt::Key_Tab && !shift);
        return;
    }

    switch (event->key()) {
    case Qt::Key_Left:
        if (hasSelection() && !shift)
            go(d->selectionStart());
        else
            go(ctrl ? d->wordBack(d->cursor) : d->stepBack(d->cursor));
        return;
    case Qt::Key_Right:
        if (hasSelection() && !shift)
            go(d->selectionEnd());
        else
            go(ctrl ? d->wordForward(d->cursor) : d->stepForward(d->cursor));
        return;
    case Qt::Key_Up:
        if (ctrl)
            d->scrollRows(-1);
        else
            vertical(-1);
        return;
    case Qt::Key_Down:
        if (ctrl)
            d->scrollRows(1);
        else
            vertical(1);
        return;
    case Qt::Key_PageUp:
        d->scrollRows(-rows);
        vertical(-rows);
        return;
    case Qt::Key_PageDown:
        d->scrollRows(rows);
        vertical(rows);
        return;
    case Qt::Key_Home: {
        if (ctrl) {
            go(0);
            return;
        }
        const RowRef r = d->rowAt(d->cursor, d->cursorAtRowEnd);
        const std::size_t rowStart = d->rowStart(r);
        // A second Home goes on from the start of a wrapped row to the start of its line.
        go(rowStart == d->cursor && !d->cursorAtRowEnd ? d->buffer.lineStart(r.line) : rowStart);
        return;
    }
    case Qt::Key_End: {
        if (ctrl) {
            go(d->buffer.size());
            return;
        }
        const RowRef r = d->rowAt(d->cursor, d->cursorAtRowEnd);
        const std::size_t rowEnd = d->rowEnd(r);
        const std::size_t lineEnd = d->buffer.lineEnd(r.line);
        if (rowEnd == d->cursor && d->cursorAtRowEnd)
            go(lineEnd);
        else
            go(rowEnd, rowEnd != lineEnd);
        return;
    }
    case Qt::Key_Backspace:
        if (d->readOnly)
            return;
        if (hasSelection())
            deleteSelection();
        else if (d->cursor > 0) {
            const std::size_t from = ctrl ? d->wordBack(d->cursor) : d->stepBack(d->cursor);
            d->history.closeTyping();
            d->edit(from, d->cursor - from, {}, false);
        }
        return;
    case Qt::Key_Delete:
        if (d->readOnly)
            return;
        if (hasSelection())
            deleteSelection();
        else if (d->cursor < d->buffer.size()) {
            d->history.closeTyping();
            const std::size_t to = ctrl ? d->wordForward(d->cursor) : d->stepForward(d->cursor);
            d->edit(d->cursor, to - d->cursor, {}, false);
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        d->typeBytes("\r\n");
        return;
    case Qt::Key_Tab:
        d->typeBytes("\t");
        return;
    default:
        break;
    }

    // Ctrl with Alt is AltGr on some systems, which types characters.
    const bool altGr = ctrl && (event->modifiers() & Qt::AltModifier);
    const QString text = event->text();
    if ((ctrl && !altGr) || text.isEmpty() || !text.at(0).isPrint()) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    d->typeText(text);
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
    case Qt::ImSurroundingText: {
        const std::size_t start = d->rowStart(r);
        return toQString(d->buffer.text(start, d->rowEnd(r) - start));
    }
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
        return static_cast<int>(d->cursor - d->rowStart(r));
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
    insertPasted(event->mimeData()->text());
    setFocus(Qt::MouseFocusReason);
}

} // namespace kelvane
