// The editing half of TextEditor::Private: edits with their history and notifications, and the
// caret steps over bytes, words and lines.

#include "CodePage.h"
#include "QtCodePage.h"
#include "TextEditorPrivate.h"

#include <QAccessible>
#include <QChar>
#include <QWidget>

#include <limits>

namespace kelvane {

void TextEditor::Private::edit(std::size_t pos, std::size_t len, std::string_view bytes,
                               bool typing)
{
    if (len == 0 && bytes.empty())
        return;
    const bool couldUndo = history.canUndo();
    const bool couldRedo = history.canRedo();
    const bool hadSelection = cursor != anchor;
    const std::size_t removed = std::min(len, buffer.size() - std::min(pos, buffer.size()));
    const std::string removedText = QAccessible::isActive()
                                        ? buffer.text(pos, std::min(removed, announcedBytes))
                                        : std::string();
    history.replace(buffer, pos, len, bytes, typing);
    layout.edited(buffer, pos, removed, bytes.size());
    noteEdit(pos, removed, bytes.size());
    ++version;
    // The view keeps its place in the text: an edit above the first row moves that row with it.
    if (pos < top)
        top = pos + len <= top ? top - len + bytes.size() : pos;
    announceTextChange(pos, removedText, bytes.substr(0, announcedBytes));
    settleAfterChange(pos + bytes.size(), hadSelection);
    announceNewStep(couldUndo, couldRedo);
    Q_EMIT q->changed();
}

void TextEditor::Private::announceTextChange(std::size_t pos, std::string_view removed,
                                             std::string_view inserted)
{
    if (!QAccessible::isActive())
        return;
    const int at = static_cast<int>(std::min<std::size_t>(pos, std::numeric_limits<int>::max()));
    if (removed.empty()) {
        QAccessibleTextInsertEvent event(q, at, toQString(std::string(inserted)));
        QAccessible::updateAccessibility(&event);
    } else if (inserted.empty()) {
        QAccessibleTextRemoveEvent event(q, at, toQString(std::string(removed)));
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextUpdateEvent event(q, at, toQString(std::string(removed)),
                                         toQString(std::string(inserted)));
        QAccessible::updateAccessibility(&event);
    }
}

void TextEditor::Private::announceCaret()
{
    if (!QAccessible::isActive())
        return;
    const auto clamp = [](std::size_t v) {
        return static_cast<int>(std::min<std::size_t>(v, std::numeric_limits<int>::max()));
    };
    if (cursor != anchor) {
        QAccessibleTextSelectionEvent selection(q, clamp(selectionStart()), clamp(selectionEnd()));
        selection.setCursorPosition(clamp(cursor));
        QAccessible::updateAccessibility(&selection);
    }
    QAccessibleTextCursorEvent event(q, clamp(cursor));
    QAccessible::updateAccessibility(&event);
}

void TextEditor::Private::typeBytes(std::string_view bytes)
{
    if (readOnly || bytes.empty())
        return;
    const bool replacesSelection = cursor != anchor;
    if (replacesSelection)
        history.closeTyping();
    edit(selectionStart(), selectionEnd() - selectionStart(), bytes, true);
}

void TextEditor::Private::typeText(const QString& text)
{
    if (readOnly)
        return;
    std::string bytes;
    bool refused = false;
    for (char32_t c : text.toUcs4()) {
        if (auto b = codepage::from_unicode(c))
            bytes += static_cast<char>(*b);
        else
            refused = true;
    }
    typeBytes(bytes);
    if (refused)
        refuse(TextEditor::tr("A character that the code page cannot hold was not typed."));
}

std::string TextEditor::Private::textToAnnounce(std::pair<std::size_t, std::size_t> range) const
{
    if (!QAccessible::isActive())
        return {};
    return buffer.text(range.first, std::min(range.second - range.first, announcedBytes));
}

void TextEditor::Private::afterUndoRedo(std::size_t sizeBefore,
                                        std::pair<std::size_t, std::size_t> range,
                                        const std::string& taken, bool wasUndo, bool wasRedo)
{
    const std::size_t inserted = range.second - range.first;
    layout.edited(buffer, range.first, inserted + sizeBefore - buffer.size(), inserted);
    noteEdit(range.first, inserted + sizeBefore - buffer.size(), inserted);
    ++version;
    if (QAccessible::isActive())
        announceTextChange(range.first, taken,
                           buffer.text(range.first, std::min(inserted, announcedBytes)));
    settleAfterChange(range.second, cursor != anchor);
    emitHistory(wasUndo, wasRedo);
    Q_EMIT q->changed();
}

void TextEditor::Private::settleAfterChange(std::size_t caret, bool hadSelection)
{
    // Taking out what stood between a lone CR and a lone LF makes them a line break: the caret
    // goes before it, as it never stands between its CR and LF.
    if (caret > 0 && buffer.isBreakAt(caret - 1))
        --caret;
    cursor = anchor = caret;
    cursorAtRowEnd = false;
    goalCell.reset();
    setTop(std::min(top, buffer.size()));
    ensureCaretVisible();
    restartBlink();
    if (hadSelection)
        Q_EMIT q->selectionChanged();
    announceCaret();
    Q_EMIT q->cursorPositionChanged();
}

void TextEditor::Private::announceNewStep(bool couldUndo, bool couldRedo)
{
    // A new step can always be undone, and it ends whatever could be redone.
    if (!couldUndo)
        Q_EMIT q->undoAvailable(true);
    if (couldRedo)
        Q_EMIT q->redoAvailable(false);
}

void TextEditor::Private::emitHistory(bool wasUndo, bool wasRedo)
{
    // An undo makes redo available and may use up the undo steps; a redo the other way round.
    if (wasUndo) {
        if (!history.canUndo())
            Q_EMIT q->undoAvailable(false);
        if (history.canRedo())
            Q_EMIT q->redoAvailable(true);
    }
    if (wasRedo) {
        if (history.canUndo())
            Q_EMIT q->undoAvailable(true);
        if (!history.canRedo())
            Q_EMIT q->redoAvailable(false);
    }
}

void TextEditor::Private::moveCursor(std::size_t pos, bool keepAnchor, bool atRowEnd)
{
    pos = std::min(pos, buffer.size());
    // The caret never stands between the CR and the LF of a line break.
    if (pos > 0 && buffer.isBreakAt(pos - 1))
        --pos;
    const bool hadSelection = cursor != anchor;
    const std::size_t oldAnchor = anchor;
    const std::size_t oldCursor = cursor;
    cursor = pos;
    if (!keepAnchor)
        anchor = pos;
    cursorAtRowEnd = atRowEnd;
    ensureCaretVisible();
    restartBlink();
    scheduleRepaint();
    if ((hadSelection || cursor != anchor) && (oldAnchor != anchor || oldCursor != cursor)) {
        if (cursor != anchor)
            claimPrimarySelection();
        else
            keepLastSelection(std::min(oldAnchor, oldCursor), std::max(oldAnchor, oldCursor));
        Q_EMIT q->selectionChanged();
    }
    if (oldCursor != cursor || oldAnchor != anchor)
        announceCaret();
    if (oldCursor != cursor)
        Q_EMIT q->cursorPositionChanged();
}

std::size_t TextEditor::Private::stepBack(std::size_t pos) const
{
    if (pos == 0)
        return 0;
    return pos >= 2 && buffer.isBreakAt(pos - 2) ? pos - 2 : pos - 1;
}

std::size_t TextEditor::Private::stepForward(std::size_t pos) const
{
    if (pos >= buffer.size())
        return buffer.size();
    return buffer.isBreakAt(pos) ? pos + 2 : pos + 1;
}

bool TextEditor::Private::isWordByte(char c) const
{
    return wordBytes[static_cast<unsigned char>(c)];
}

namespace {

// Word steps and word selection look at most this far: an encrypted document is one word of
// millions of digits, and a keystroke must not scan it whole. Such a word is crossed in steps.
constexpr std::size_t wordScanLimit = std::size_t(1) << 16;

} // namespace

std::size_t TextEditor::Private::wordBack(std::size_t pos) const
{
    // A line break is a step of its own; otherwise back over blanks and punctuation, then over
    // the word before them, stopping at the start of the line.
    if (pos >= 2 && buffer.isBreakAt(pos - 2))
        return pos - 2;
    const std::size_t limit = pos > wordScanLimit ? pos - wordScanLimit : 0;
    while (pos > limit && !isWordByte(buffer.at(pos - 1)) &&
           !(pos >= 2 && buffer.isBreakAt(pos - 2)))
        --pos;
    while (pos > limit && isWordByte(buffer.at(pos - 1)))
        --pos;
    return pos;
}

std::size_t TextEditor::Private::wordForward(std::size_t pos) const
{
    if (pos < buffer.size() && buffer.isBreakAt(pos))
        return pos + 2;
    const std::size_t limit = std::min(buffer.size(), pos + wordScanLimit);
    while (pos < limit && isWordByte(buffer.at(pos)))
        ++pos;
    while (pos < limit && !isWordByte(buffer.at(pos)) && !buffer.isBreakAt(pos))
        ++pos;
    return pos;
}

std::pair<std::size_t, std::size_t> TextEditor::Private::wordAt(std::size_t pos) const
{
    const std::size_t size = buffer.size();
    if (pos >= size || !isWordByte(buffer.at(pos))) {
        if (pos > 0 && isWordByte(buffer.at(pos - 1)))
            --pos;
        else
            return {pos, stepForward(pos)};
    }
    const std::size_t first = pos > wordScanLimit ? pos - wordScanLimit : 0;
    const std::size_t last = std::min(size, pos + wordScanLimit);
    std::size_t start = pos;
    std::size_t end = pos;
    while (start > first && isWordByte(buffer.at(start - 1)))
        --start;
    while (end < last && isWordByte(buffer.at(end)))
        ++end;
    return {start, end};
}

std::pair<std::size_t, std::size_t> TextEditor::Private::lineAt(std::size_t pos) const
{
    const std::size_t line = buffer.lineOf(pos);
    const std::size_t end = buffer.lineEnd(line);
    return {buffer.lineStart(line), end < buffer.size() ? end + 2 : end};
}

void TextEditor::Private::refuse(const QString& why)
{
    Q_EMIT q->notice(why);
}

} // namespace kelvane
